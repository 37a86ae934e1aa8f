#include "shelfwise/commands/locate_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <utility>

#include "platform/dos/find.h"
#include "platform/dos/host_dos.h"
#include "platform/dos/host_tree.h"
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

constexpr int kLstatFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;

// Whether the directory at `path`, whose lstat is `st`, lies on a file system
// the search may read: judged by its type through a handle that wakes neither
// an automount nor a server.
bool MayEnter(const std::string& path, const struct stat& st) {
  const int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct statfs fs {};
  const bool known = fstatfs(fd, &fs) == 0;
  close(fd);
  return known && platform::FileSystemEntered(static_cast<int64_t>(fs.f_type),
                                              static_cast<uint64_t>(st.st_dev));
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
  root_known_ = !root.empty() && stat(root.c_str(), &st) == 0;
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
  platform::HostId id;
  const int fd = OpenHostDirectory(host_dir, id);
  if (fd < 0) return;
  if (read_host_) {
    SearchHostDirectory(fd, host_dir, id.device);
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

int LocateSearch::OpenHostDirectory(std::string& host_dir, platform::HostId& id) {
  // A drive whose root cannot be read has nothing of its own to search.
  if (!root_known_) return -1;
  int fd = -1;
  if (auto known = child_dirs_.find(directory_); known != child_dirs_.end()) {
    // Known from its parent's names (resolving each path afresh would read
    // every directory above it again): opened only while it is the
    // directory the parent listed, and only on a file system the search
    // may read.
    const KnownDirectory child = std::move(known->second);
    child_dirs_.erase(known);
    if (!child.may_enter) return -1;
    host_dir = child.host_path;
    id = child.id;
    fd = platform::OpenDirectoryAt(AT_FDCWD, host_dir.c_str(), &id);
  } else if (Failed(host_->ResolvePath(directory_, host_dir))) {
    return -1;
  } else if (searched_ == 1) {
    // The drive's root, which may be a link of the drive map.
    fd = open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) != 0) {
      close(fd);
      return -1;
    }
    id = platform::HostId::Of(st);
  } else {
    // A directory the tree lists but its parent's names did not show (a
    // tree from a cache file, a parent that could not be read): the same
    // checks on what its path now names.
    struct stat seen {};
    if (fstatat(AT_FDCWD, host_dir.c_str(), &seen, kLstatFlags) != 0 || !S_ISDIR(seen.st_mode) ||
        !MayEnter(host_dir, seen)) {
      return -1;
    }
    id = platform::HostId::Of(seen);
    fd = platform::OpenDirectoryAt(AT_FDCWD, host_dir.c_str(), &id);
  }
  if (fd < 0) return -1;
  // Searched once, whatever names lead to it (OpenDirectoryAt has checked
  // the directory is `id`).
  if (!entered_.Enter(id)) {
    close(fd);
    return -1;
  }
  return fd;
}

void LocateSearch::SearchHostDirectory(int fd, const std::string& host_dir, uint64_t device) {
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
    if (e.type == DT_DIR || e.type == DT_UNKNOWN) {
      // A subdirectory: what it is, and whether it may be entered, as this
      // directory lists it.
      struct stat st {};
      if (fstatat(fd, e.name.c_str(), &st, kLstatFlags) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        child_dirs_[directory_ + *dos + '\\'] = {
            JoinHost(host_dir, e.name), platform::HostId::Of(st),
            platform::MountOf(fd, e.name.c_str(), st, device) != platform::MountKind::kNotEntered};
        continue;
      }
      if (e.type == DT_DIR) continue;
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
