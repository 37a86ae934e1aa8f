#include "shelfwise/commands/locate_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/dos/find.h"
#include "platform/dos/host_dos.h"
#include "platform/dos/names.h"

namespace shelfwise {
namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string WithTrailingBackslash(const std::string& path) {
  return !path.empty() && path.back() == '\\' ? path : path + '\\';
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '/' ? dir + name : dir + '/' + name;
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

LocateSearch::LocateSearch(platform::Dos& dos, const DriveTreeRecord& tree, std::string pattern,
                           LocateReading reading)
    : dos_(dos),
      tree_(tree),
      pattern_(std::move(pattern)),
      fcb_pattern_(platform::FcbPattern(pattern_)),
      host_(dynamic_cast<platform::HostDos*>(&dos)),
      read_host_(reading == LocateReading::kHostDirectories) {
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
    if (stopped_ || searched_ >= tree_.TreeCount()) return false;
    SearchEntry(++searched_);
    if (stop_ && searched_ % stop_every_ == 0 && found_.empty() && stop_()) stopped_ = true;
  }
  Found& f = found_[next_++];
  match.entry = searched_;
  match.directory = directory_;
  match.name = std::move(f.name);
  match.host_name = std::move(f.host_name);
  match.volume_label = f.volume_label;
  return true;
}

void LocateSearch::SearchEntry(int entry) {
  found_.clear();
  next_ = 0;
  directory_ = WithTrailingBackslash(tree_.TreePaths[entry - 1]);
  if (host_ == nullptr) {
    SearchDosDirectory();
    return;
  }
  std::string host_dir;
  const int fd = OpenHostDirectory(host_dir);
  if (fd < 0) return;
  if (read_host_) {
    SearchHostDirectory(fd, host_dir);
  } else {
    SearchDosDirectory();
  }
  close(fd);
}

void LocateSearch::SearchDosDirectory() {
  platform::FindState state;
  platform::FindData file;
  // A directory that has gone since the tree was read simply yields nothing.
  for (platform::DosError err = dos_.FindFirst(directory_ + "*.*", kLocateMask, state, file);
       err == platform::DosError::kNone; err = dos_.FindNext(state, file)) {
    // The mask keeps directories out; a DOS that returns one anyway is not trusted.
    if (file.attr & platform::kAttrDirectory) continue;
    if (!LocateNameMatches(pattern_, fcb_pattern_, file)) continue;
    found_.push_back({std::move(file.name), std::move(file.host_name),
                      (file.attr & platform::kAttrVolume) != 0});
  }
}

int LocateSearch::OpenHostDirectory(std::string& host_dir) {
  // A drive whose root cannot be read has nothing of its own to search.
  if (!root_known_) return -1;
  // The host path of a directory whose parent has been searched is known
  // from the parent's names; resolving each path afresh would read every
  // directory above it again.
  if (auto known = child_dirs_.find(directory_); known != child_dirs_.end()) {
    host_dir = std::move(known->second);
    child_dirs_.erase(known);
  } else if (Failed(host_->ResolvePath(directory_, host_dir))) {
    return -1;
  }
  // O_NOFOLLOW: a directory replaced by a link since the walk is not followed
  // (the drive's root may be a link of the drive map).
  const int no_follow = searched_ == 1 ? 0 : O_NOFOLLOW;
  const int fd = open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | no_follow | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_dev != root_device_ ||
      !seen_.insert({st.st_dev, st.st_ino}).second) {
    close(fd);
    return -1;
  }
  return fd;
}

void LocateSearch::SearchHostDirectory(int fd, const std::string& host_dir) {
  entries_.clear();
  if (platform::ReadDirectoryEntries(fd, entries_) != 0) return;
  // The DOS names as the directory search gives them: a function of every
  // name of the directory.
  names_.clear();
  for (const platform::DirectoryEntry& e : entries_) names_.push_back(e.name);
  const platform::NameTable table(names_);
  for (const platform::DirectoryEntry& e : entries_) {
    const std::string* dos = table.DosName(e.name);
    if (dos == nullptr) continue;
    if (e.type == DT_DIR) {
      child_dirs_[directory_ + *dos + '\\'] = JoinHost(host_dir, e.name);
      continue;
    }
    if (!WildcardMatchFolded(pattern_, e.name) &&
        !platform::FcbMatch(fcb_pattern_, platform::FcbName(*dos))) {
      continue;
    }
    // As the search lists them: files, and links that lead to a file.
    struct stat file {};
    if (e.type != DT_REG &&
        (fstatat(fd, e.name.c_str(), &file, 0) != 0 || !S_ISREG(file.st_mode))) {
      continue;
    }
    found_.push_back({*dos, e.name, false});
  }
}

}  // namespace shelfwise
