/*
 * Turns a text of letter=directory entries into a table of 26 host directories, one per drive
 * letter, and answers which drive holds a host path. Roots are made canonical before they are
 * stored, and an empty slot means an unmapped letter. The search for a drive compares paths purely
 * as text, so a host path has to be in the same canonical form as the roots to be matched. Letters
 * are accepted in either case throughout.
 */
#include "platform/dos/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos/path.h"

namespace platform {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Works on the text alone, so nothing on the path has to exist. Empty parts and "." are dropped,
// and ".." removes the part before it or, at the root, does nothing: "/a//b/../c" gives "/a/c" and
// "/../x" gives "/x".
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

// Since ".." is resolved as text before realpath follows links, "link/.." means the directory
// holding the link, not the parent of its target. A path realpath cannot resolve, such as a
// missing one, comes back in its lexical form.
std::string CanonicalHostPath(const std::string& path) {
  std::string lexical = LexicalHostPath(path);
  if (char* real = realpath(lexical.c_str(), nullptr)) {
    std::string out = real;
    free(real);
    return out;
  }
  return lexical;
}

DriveMap DriveMap::Parse(std::string_view text, std::vector<std::string>* unusable) {
  DriveMap map;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(start, end - start);
    // Moved on before the entry is looked at, so that the continue statements below cannot repeat
    // it. After the last entry it becomes text.size() + 1, which ends the loop.
    start = end + 1;
    while (!entry.empty() && blank(entry.front())) entry.remove_prefix(1);
    while (!entry.empty() && blank(entry.back())) entry.remove_suffix(1);
    if (entry.empty()) continue;
    std::string why;
    size_t eq = entry.find('=');
    std::string_view letter = entry.substr(0, eq == std::string_view::npos ? 0 : eq);
    while (!letter.empty() && blank(letter.back())) letter.remove_suffix(1);
    std::string_view root = eq == std::string_view::npos ? "" : entry.substr(eq + 1);
    while (!root.empty() && blank(root.front())) root.remove_prefix(1);
    // A name of no or several characters becomes NUL, which fails the range check below.
    const char l = letter.size() == 1 ? Upper(letter[0]) : '\0';
    if (eq == std::string_view::npos) {
      why = "it is not of the form letter=directory";
    } else if (l < 'A' || l > 'Z') {
      why = letter.empty() ? "it names no drive letter"
                           : std::string(letter) + " is not a drive letter (A to Z)";
    } else if (root.empty()) {
      // The first usable entry for a letter wins. An entry whose directory was refused leaves the
      // letter free for a later one.
      why = "it names no directory for drive " + std::string(1, l);
    } else if (map.Has(l)) {
      why = "drive " + std::string(1, l) + " is mapped already";
    } else {
      const std::string host = CanonicalHostPath(std::string(root));
      struct stat st {};
      if (stat(host.c_str(), &st) != 0) {
        const int err = errno;
        why = err == ENOENT || err == ENOTDIR
                  ? host + " does not exist"
                  : host + " cannot be reached (" + std::strerror(err) + ")";
      } else if (!S_ISDIR(st.st_mode)) {
        why = host + " is not a directory";
      } else {
        map.Map(l, host);
        continue;
      }
    }
    if (unusable != nullptr) {
      unusable->push_back("DOS_DRIVES entry \"" + std::string(entry) + "\" is not used: " + why);
    }
  }
  return map;
}

std::vector<std::string> UnusableDriveEntries(std::string_view text) {
  std::vector<std::string> unusable;
  (void)DriveMap::Parse(text, &unusable);  // only what it leaves out is wanted
  return unusable;
}

bool DriveMap::Has(char letter) const {
  letter = Upper(letter);
  return letter >= 'A' && letter <= 'Z' && !roots_[letter - 'A'].empty();
}

// Returns a reference into the table, so a later Map of that letter changes what the caller sees.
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

// Replaces a root the letter already has; callers that must not do so ask Has first.
bool DriveMap::Map(char letter, const std::string& host_root) {
  letter = Upper(letter);
  if (letter < 'A' || letter > 'Z' || host_root.empty()) return false;
  roots_[letter - 'A'] = CanonicalHostPath(host_root);
  return true;
}

char DriveMap::DriveOf(const std::string& host_path, std::string* rest, char prefer) const {
  auto holds = [&](const std::string& root) {
    if (root.empty()) return false;
    // The character after the root must be a slash or the end, so "/x" holds "/x/a" but not "/xy".
    return root == "/" ? !host_path.empty() && host_path[0] == '/'
                       : host_path.compare(0, root.size(), root) == 0 &&
                             (host_path.size() == root.size() || host_path[root.size()] == '/');
  };
  // "/" counts as length 0, so any deeper root beats it.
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
    // The test for 0 lets "/" be chosen at all; on equal lengths the earlier letter stays. With
    // C=/x and E=/x/work, "/x/work/a" gives E and rest "a", but C and "work/a" when C is
    // preferred.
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
  // A and B are tried last; with all 26 letters taken the result is 0.
  for (const char* order = "CDEFGHIJKLMNOPQRSTUVWXYZAB"; *order != '\0'; ++order) {
    if (!Has(*order)) {
      Map(*order, dir);
      return *order;
    }
  }
  return 0;
}

}  // namespace platform
