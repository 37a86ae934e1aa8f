#include "shelfwise/panes/tree_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace shelfwise {
namespace {

// Positions beyond 9 levels are shown as a number instead of the drawing.
constexpr int kDrawnLevels = 9;
constexpr size_t kKeptOfDeepLine = 14;

unsigned char OrderByte(char c) {
  return c == '\\' ? static_cast<unsigned char>(' ') : static_cast<unsigned char>(c);
}

// The first position from `i` on, below `n`, where the bytes of a and b
// differ; n when there is none. Paths next to each other in a tree share
// long starts, so eight bytes are compared at a time.
size_t FirstDifference(std::string_view a, std::string_view b, size_t i, size_t n) {
  for (; i + 8 <= n; i += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x == y) continue;
    if constexpr (std::endian::native == std::endian::little) {
      return i + static_cast<size_t>(std::countr_zero(x ^ y)) / 8;
    } else {
      return i + static_cast<size_t>(std::countl_zero(x ^ y)) / 8;
    }
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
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
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = FirstDifference(a, b, 0, n); i < n; i = FirstDifference(a, b, i + 1, n)) {
    // A backslash and a blank differ as bytes but not as keys.
    const unsigned char x = OrderByte(a[i]);
    const unsigned char y = OrderByte(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

namespace {

// Paths are fetched this many entries ahead of their turn: in a list that
// has been reordered they lie all over the heap.
constexpr size_t kAhead = 16;

bool IsInTreeOrder(const std::vector<std::string>& paths) {
  for (size_t i = 2; i < paths.size(); ++i) {
    if (i + kAhead < paths.size()) __builtin_prefetch(paths[i + kAhead].data());
    if (TreeOrderLess(paths[i], paths[i - 1])) return false;
  }
  return true;
}

// Up to the first 8 bytes of a name, big-endian, so that comparing two of
// these numbers compares the names' starts as unsigned bytes.
uint64_t NamePrefix(std::string_view name) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i) {
    v = v << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  }
  return v;
}

// Entries by the hash of their path: an open-addressing table.
class HashIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  explicit HashIndex(size_t n) : slots_(std::bit_ceil(2 * n + 2), Slot{0, kNone}) {}

  // False when an entry with the same hash is there already.
  bool Insert(uint64_t hash, uint32_t entry) {
    size_t pos = hash & (slots_.size() - 1);
    for (; slots_[pos].entry != kNone; pos = (pos + 1) & (slots_.size() - 1)) {
      if (slots_[pos].hash == hash) return false;
    }
    slots_[pos] = Slot{hash, entry};
    return true;
  }

  uint32_t Find(uint64_t hash) const {
    for (size_t pos = hash & (slots_.size() - 1); slots_[pos].entry != kNone;
         pos = (pos + 1) & (slots_.size() - 1)) {
      if (slots_[pos].hash == hash) return slots_[pos].entry;
    }
    return kNone;
  }

 private:
  struct Slot {
    uint64_t hash;
    uint32_t entry;
  };
  std::vector<Slot> slots_;
};

// Tree order from the tree itself: every entry under its parent, siblings in
// name order, read out depth first. This is the order of the blank-for-
// backslash keys whenever every entry's parent is in the list and no name
// holds a blank or a control character (a blank sorts below every name
// character, so a parent comes before its children and a name before the
// names it is the start of). Linear but for the sorting of each directory's
// names, and it reads every path only twice, which matters for a shuffled
// list of paths all over the heap. Parents are found by the hash of their
// path; the result is checked to be in tree order, so a clash of hashes can
// never give a wrong order. False, with `paths` unchanged, when the list is
// not such a tree.
bool SortByParents(std::vector<std::string>& paths) {
  const size_t n = paths.size();
  if (n >= HashIndex::kNone) return false;
  const std::hash<std::string_view> hash;
  std::vector<uint64_t> parent_hash(n, 0);
  std::vector<uint64_t> prefix(n, 0);
  std::vector<uint32_t> name_at(n, 0);  // where the last component begins
  std::vector<uint64_t> own_hash(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(paths[i + kAhead].data());
    const std::string_view path = paths[i];
    own_hash[i] = hash(path);
    if (i == 0) continue;
    for (char c : path) {
      if (static_cast<unsigned char>(c) <= ' ') return false;
    }
    const size_t slash = path.rfind('\\');
    if (slash == std::string_view::npos || slash + 1 == path.size()) return false;
    parent_hash[i] = hash(path.substr(0, slash == 2 ? 3 : slash));
    name_at[i] = static_cast<uint32_t>(slash + 1);
    prefix[i] = NamePrefix(path.substr(slash + 1));
  }
  HashIndex index(n);
  for (size_t i = 0; i < n; ++i) {
    if (!index.Insert(own_hash[i], static_cast<uint32_t>(i))) return false;
  }
  // Each entry's parent, then the children of every entry side by side.
  std::vector<uint32_t> parent(n, 0);
  std::vector<uint32_t> first_child(n + 1, 0);
  for (size_t i = 1; i < n; ++i) {
    const uint32_t up = index.Find(parent_hash[i]);
    if (up == HashIndex::kNone || up == i) return false;
    parent[i] = up;
    ++first_child[up + 1];
  }
  for (size_t i = 0; i < n; ++i) first_child[i + 1] += first_child[i];
  std::vector<uint32_t> children(n > 0 ? n - 1 : 0);
  std::vector<uint32_t> fill(first_child.begin(), first_child.end() - 1);
  for (size_t i = 1; i < n; ++i) children[fill[parent[i]]++] = static_cast<uint32_t>(i);
  auto name_less = [&](uint32_t a, uint32_t b) {
    if (prefix[a] != prefix[b]) return prefix[a] < prefix[b];
    return std::string_view(paths[a]).substr(name_at[a]) <
           std::string_view(paths[b]).substr(name_at[b]);
  };
  for (size_t p = 0; p < n; ++p) {
    if (first_child[p + 1] - first_child[p] < 2) continue;
    std::sort(children.begin() + first_child[p], children.begin() + first_child[p + 1], name_less);
  }
  // Depth first from the root; an entry unreachable from it (a loop of
  // parents cannot occur, a second root can) leaves the list as it was.
  std::vector<uint32_t> order;
  order.reserve(n);
  std::vector<uint32_t> stack = {0};
  while (!stack.empty()) {
    const uint32_t e = stack.back();
    stack.pop_back();
    order.push_back(e);
    for (uint32_t k = first_child[e + 1]; k-- > first_child[e];) stack.push_back(children[k]);
  }
  if (order.size() != n) return false;
  std::vector<std::string> sorted;
  sorted.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    if (k + kAhead < n) __builtin_prefetch(&paths[order[k + kAhead]]);
    sorted.push_back(std::move(paths[order[k]]));
  }
  paths = std::move(sorted);
  if (IsInTreeOrder(paths)) return true;
  // Only a clash of hashes gets here: put the list back.
  std::vector<std::string> original(n);
  for (size_t k = 0; k < n; ++k) original[order[k]] = std::move(paths[k]);
  paths = std::move(original);
  return false;
}

// The start of every component of a path (component k begins at starts[k]).
void ComponentStarts(std::string_view path, std::vector<size_t>& starts) {
  starts.clear();
  starts.push_back(0);
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\') starts.push_back(i + 1);
  }
}

std::string_view Component(std::string_view path, const std::vector<size_t>& starts, int k) {
  const size_t at = static_cast<size_t>(k);
  if (at >= starts.size()) return {};
  const size_t end = at + 1 < starts.size() ? starts[at + 1] - 1 : path.size();
  return path.substr(starts[at], end - starts[at]);
}

std::string BranchLine(size_t indent, std::string_view name) {
  std::string line;
  line.reserve(indent + 2 + name.size());
  line.append(indent, ' ');
  line += kTreeCorner;
  line += kTreeDash;
  line.append(name);
  return line;
}

}  // namespace

void SortTree(std::vector<std::string>& paths) {
  if (paths.size() < 3) return;
  if (IsInTreeOrder(paths) || SortByParents(paths)) return;
  std::stable_sort(paths.begin() + 1, paths.end(),
                   [](const std::string& a, const std::string& b) { return TreeOrderLess(a, b); });
}

std::vector<std::string> DrawTreeLines(const std::vector<std::string>& paths) {
  std::vector<std::string> lines(paths.size());
  if (paths.empty()) return lines;
  lines[0] = paths[0];
  lines[0].resize(std::max(lines[0].size(), kTreeLineWidth), ' ');

  // The lines are drawn at full length and cut at the end, so that a mark
  // set between siblings never falls beyond a line that was cut too early.
  std::vector<size_t> prev;  // the component starts of the entry before
  std::vector<size_t> cur;
  std::vector<int> depths(paths.size(), 0);
  if (paths.size() > 1) {
    lines[1] = BranchLine(0, LastComponent(paths[1]));
    depths[1] = PathDepth(paths[1]);
    ComponentStarts(paths[1], prev);
  }
  int level = 1;
  for (size_t i = 2; i < paths.size(); ++i) {
    if (i + kAhead < paths.size()) __builtin_prefetch(paths[i + kAhead].data());
    const std::string_view path = paths[i];
    ComponentStarts(path, cur);
    depths[i] = PathDepth(path);
    const std::string_view name = LastComponent(path);
    if (Component(path, cur, level) == Component(paths[i - 1], prev, level)) {
      // A child of the entry before.
      lines[i] = BranchLine(2 * static_cast<size_t>(level), name);
    } else {
      while (level > 0 && Component(path, cur, level) != Component(paths[i - 1], prev, level)) {
        --level;
      }
      const size_t pos = 2 * static_cast<size_t>(level);
      lines[i] = BranchLine(pos, name);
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
    std::swap(prev, cur);
  }

  for (size_t i = 1; i < paths.size(); ++i) {
    if (depths[i] > kDrawnLevels) {
      std::string line = lines[i].substr(0, kKeptOfDeepLine);
      line += std::to_string(depths[i]);
      line += "> ";
      line += LastComponent(paths[i]);
      lines[i] = std::move(line);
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
