#include "shelfwise/panes/tree_lines.h"

#include <algorithm>
#include <utility>

namespace shelfwise {
namespace {

// Positions beyond 9 levels are shown as a number instead of the drawing.
constexpr int kDrawnLevels = 9;
constexpr size_t kKeptOfDeepLine = 14;

unsigned char OrderByte(char c) {
  return c == '\\' ? static_cast<unsigned char>(' ') : static_cast<unsigned char>(c);
}

}  // namespace

std::string_view PathComponent(std::string_view path, int k) {
  size_t start = 0;
  for (int seen = 0; seen < k; ++seen) {
    size_t slash = path.find('\\', start);
    if (slash == std::string_view::npos) return {};
    start = slash + 1;
  }
  size_t end = path.find('\\', start);
  return path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string_view LastComponent(std::string_view path) {
  size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int PathDepth(std::string_view path) {
  if (path.size() <= 3) return 0;  // "C:\"
  return static_cast<int>(std::count(path.begin(), path.end(), '\\'));
}

bool TreeOrderLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = OrderByte(a[i]);
    unsigned char y = OrderByte(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

void SortTree(std::vector<std::string>& paths) {
  if (paths.size() < 3) return;
  auto less = [](const std::string& a, const std::string& b) { return TreeOrderLess(a, b); };
  if (std::is_sorted(paths.begin() + 1, paths.end(), less)) return;
  std::stable_sort(paths.begin() + 1, paths.end(), less);
}

std::vector<std::string> DrawTreeLines(const std::vector<std::string>& paths) {
  std::vector<std::string> lines(paths.size());
  if (paths.empty()) return lines;
  lines[0] = paths[0];
  lines[0].resize(std::max(lines[0].size(), kTreeLineWidth), ' ');
  const std::string corner = {kTreeCorner, kTreeDash};

  // The lines are drawn at full length and cut at the end, so that a mark
  // set between siblings never falls beyond a line that was cut too early.
  int level = 1;
  for (size_t i = 1; i < paths.size(); ++i) {
    const std::string_view name = LastComponent(paths[i]);
    if (i == 1) {
      lines[i] = corner + std::string(name);
      continue;
    }
    if (PathComponent(paths[i], level) == PathComponent(paths[i - 1], level)) {
      // A child of the entry before.
      lines[i] = std::string(2 * static_cast<size_t>(level), ' ') + corner + std::string(name);
    } else {
      while (level > 0 && PathComponent(paths[i], level) != PathComponent(paths[i - 1], level)) {
        --level;
      }
      const size_t pos = 2 * static_cast<size_t>(level);
      lines[i] = std::string(pos, ' ') + corner + std::string(name);
      // Up to the previous sibling: a bar on every line between, and the
      // sibling's corner becomes a tee. The root line is never touched.
      for (size_t j = i - 1; j >= 1; --j) {
        std::string& line = lines[j];
        if (pos < line.size() && line[pos] == kTreeCorner) {
          line[pos] = kTreeTee;
          if (pos + 1 < line.size()) line[pos + 1] = kTreeDash;
          break;
        }
        if (pos < line.size()) line[pos] = kTreeBar;
        if (pos + 1 < line.size()) line[pos + 1] = ' ';
      }
    }
    ++level;
  }

  for (size_t i = 1; i < paths.size(); ++i) {
    const int depth = PathDepth(paths[i]);
    if (depth > kDrawnLevels) {
      lines[i] = lines[i].substr(0, kKeptOfDeepLine) + std::to_string(depth) + "> " +
                 std::string(LastComponent(paths[i]));
    }
    if (lines[i].size() > kTreeLineWidth) lines[i].resize(kTreeLineWidth);
  }
  return lines;
}

void FillTree(std::vector<std::string> paths, DriveTreeRecord& tree) {
  SortTree(paths);
  tree.TreeLines = DrawTreeLines(paths);
  tree.TreePaths = std::move(paths);
}

}  // namespace shelfwise
