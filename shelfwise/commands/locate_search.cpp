#include "shelfwise/commands/locate_search.h"

#include <sys/stat.h>

#include <utility>

#include "platform/dos/find.h"
#include "platform/dos/host_dos.h"

namespace shelfwise {
namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string WithTrailingBackslash(const std::string& path) {
  return !path.empty() && path.back() == '\\' ? path : path + '\\';
}

}  // namespace

bool WildcardMatchFolded(std::string_view pattern, std::string_view name) {
  // Greedy matching with one backtrack point: the last '*' seen takes one
  // more character whenever the rest fails, which is enough for '*' and '?'.
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool LocateNameMatches(std::string_view pattern, std::string_view fcb_pattern,
                       const platform::FindData& file) {
  return platform::FcbMatch(fcb_pattern, platform::FcbName(file.name)) ||
         WildcardMatchFolded(pattern, file.host_name);
}

LocateSearch::LocateSearch(platform::Dos& dos, const DriveTreeRecord& tree, std::string pattern)
    : dos_(dos),
      tree_(tree),
      pattern_(std::move(pattern)),
      fcb_pattern_(platform::FcbPattern(pattern_)),
      host_(dynamic_cast<platform::HostDos*>(&dos)) {
  if (host_ == nullptr || tree_.TreeCount() == 0) return;
  const std::string& root = host_->drives().Root(tree_.TreePaths[0][0]);
  struct stat st {};
  if (!root.empty() && stat(root.c_str(), &st) == 0) {
    root_known_ = true;
    root_device_ = st.st_dev;
  }
}

bool LocateSearch::Next(LocateMatch& match) {
  while (next_ >= found_.size()) {
    if (searched_ >= tree_.TreeCount()) return false;
    SearchEntry(++searched_);
  }
  match.entry = searched_;
  match.directory = directory_;
  match.file = std::move(found_[next_++]);
  return true;
}

void LocateSearch::SearchEntry(int entry) {
  found_.clear();
  next_ = 0;
  directory_ = WithTrailingBackslash(tree_.TreePaths[entry - 1]);
  if (!MayEnter(directory_)) return;
  platform::FindState state;
  platform::FindData file;
  // A directory that has gone since the tree was read simply yields nothing.
  for (platform::DosError err = dos_.FindFirst(directory_ + "*.*", kLocateMask, state, file);
       err == platform::DosError::kNone; err = dos_.FindNext(state, file)) {
    // The mask keeps directories out; a DOS that returns one anyway is not trusted.
    if (file.attr & platform::kAttrDirectory) continue;
    if (LocateNameMatches(pattern_, fcb_pattern_, file)) found_.push_back(std::move(file));
  }
}

bool LocateSearch::MayEnter(const std::string& dos_dir) {
  if (host_ == nullptr) return true;
  std::string host_dir;
  if (Failed(host_->ResolvePath(dos_dir, host_dir))) return false;
  struct stat st {};
  // lstat: a directory replaced by a link since the walk is not followed.
  if (!host_dir.empty() && host_dir.size() > 1 && host_dir.back() == '/') host_dir.pop_back();
  if (lstat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // A drive whose root cannot be read has nothing of its own to search.
  if (!root_known_ || st.st_dev != root_device_) return false;
  return seen_.insert({st.st_dev, st.st_ino}).second;
}

}  // namespace shelfwise
