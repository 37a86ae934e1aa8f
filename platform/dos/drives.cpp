#include "platform/dos/drives.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

std::string WorkingDirectory() {
  std::vector<char> buf(PATH_MAX);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string LexicalHostPath(const std::string& path) {
  std::string full = !path.empty() && path[0] == '/' ? path : WorkingDirectory() + "/" + path;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < full.size()) {
    size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    std::string part = full.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string CanonicalHostPath(const std::string& path) {
  std::string lexical = LexicalHostPath(path);
  if (char* real = realpath(lexical.c_str(), nullptr)) {
    std::string out = real;
    free(real);
    return out;
  }
  return lexical;
}

DriveMap DriveMap::Parse(std::string_view text) {
  DriveMap map;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(start, end - start);
    start = end + 1;
    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t'))
      entry.remove_prefix(1);
    size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view letter = entry.substr(0, eq);
    while (!letter.empty() && (letter.back() == ' ' || letter.back() == '\t'))
      letter.remove_suffix(1);
    std::string_view root = entry.substr(eq + 1);
    while (!root.empty() && (root.front() == ' ' || root.front() == '\t')) root.remove_prefix(1);
    while (!root.empty() && (root.back() == ' ' || root.back() == '\t')) root.remove_suffix(1);
    if (letter.size() != 1 || root.empty()) continue;
    char l = Upper(letter[0]);
    if (l < 'A' || l > 'Z' || map.Has(l)) continue;
    map.Map(l, std::string(root));
  }
  return map;
}

bool DriveMap::Has(char letter) const {
  letter = Upper(letter);
  return letter >= 'A' && letter <= 'Z' && !roots_[letter - 'A'].empty();
}

const std::string& DriveMap::Root(char letter) const {
  static const std::string kNone;
  letter = Upper(letter);
  return letter >= 'A' && letter <= 'Z' ? roots_[letter - 'A'] : kNone;
}

std::string DriveMap::Letters() const {
  std::string out;
  for (int i = 0; i < 26; ++i) {
    if (!roots_[i].empty()) out += static_cast<char>('A' + i);
  }
  return out;
}

bool DriveMap::Map(char letter, const std::string& host_root) {
  letter = Upper(letter);
  if (letter < 'A' || letter > 'Z' || host_root.empty()) return false;
  roots_[letter - 'A'] = CanonicalHostPath(host_root);
  return true;
}

char DriveMap::DriveOf(const std::string& host_path, std::string* rest, char prefer) const {
  auto holds = [&](const std::string& root) {
    if (root.empty()) return false;
    return root == "/" ? !host_path.empty() && host_path[0] == '/'
                       : host_path.compare(0, root.size(), root) == 0 &&
                             (host_path.size() == root.size() || host_path[root.size()] == '/');
  };
  auto length = [](const std::string& root) { return root == "/" ? size_t{0} : root.size(); };
  char best = 0;
  size_t best_len = 0;
  prefer = Upper(prefer);
  const bool preferred = prefer >= 'A' && prefer <= 'Z' && holds(roots_[prefer - 'A']);
  if (preferred) {
    best = prefer;
    best_len = length(roots_[prefer - 'A']);
  }
  for (int i = 0; i < 26 && !preferred; ++i) {
    const std::string& root = roots_[i];
    if (holds(root) && (best == 0 || length(root) > best_len)) {
      best = static_cast<char>('A' + i);
      best_len = length(root);
    }
  }
  if (best != 0 && rest != nullptr) {
    size_t from = std::min(host_path.size(), best_len);
    while (from < host_path.size() && host_path[from] == '/') ++from;
    *rest = host_path.substr(from);
  }
  return best;
}

char DriveMap::MapStartDirectory(const std::string& host_dir) {
  std::string dir = CanonicalHostPath(host_dir);
  if (char held = DriveOf(dir)) return held;
  for (const char* order = "CDEFGHIJKLMNOPQRSTUVWXYZAB"; *order != '\0'; ++order) {
    if (!Has(*order)) {
      Map(*order, dir);
      return *order;
    }
  }
  return 0;
}

}  // namespace platform
