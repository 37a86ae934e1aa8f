/*
 * Turns a DOS directory path into an open host directory, one level at a time. Resolve first makes
 * sure that levels_[0] is the requested root, then takes the host name of each component from the
 * name table of the level above, keeps a level that StillChild confirms and opens the others anew.
 * levels_[i + 1] is the child of levels_[i], so a mismatch drops that level and everything below
 * it. A Level does not close its descriptor itself: Truncate does so for those in levels_, and one
 * not yet pushed is closed by hand.
 */
#include "platform/dos/dir_resolver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos.h"

namespace platform {
namespace {

// A directory is kept open for reading, so that a listing can read it again
// from the start; one that may be passed but not read is kept for its path.
int OpenDirectory(int at, const char* name, int extra_flags) {
  int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra_flags);
  if (fd < 0 && errno == EACCES)
    fd = openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC | extra_flags);
  return fd;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

DirectoryResolver::DirectoryResolver(NameCache& names) : names_(names) {}

DirectoryResolver::~DirectoryResolver() { Reset(); }

void DirectoryResolver::Truncate(size_t levels) {
  while (levels_.size() > levels) {
    if (levels_.back().fd >= 0) close(levels_.back().fd);
    levels_.pop_back();
  }
}

void DirectoryResolver::Reset() {
  Truncate(0);
  root_.clear();
}

DosError DirectoryResolver::OpenRoot(const std::string& root) {
  Reset();
  Level level;
  level.host_path = root;
  level.fd = OpenDirectory(AT_FDCWD, root.c_str(), 0);
  if (level.fd < 0) return DosError::kPathNotFound;
  if (fstat(level.fd, &level.st) != 0 || !S_ISDIR(level.st.st_mode)) {
    close(level.fd);
    return DosError::kPathNotFound;
  }
  levels_.push_back(std::move(level));
  root_ = root;
  return DosError::kNone;
}

// True when `child` is still the entry of its name in `parent`: the parent
// has not changed since the child was opened, or the name still leads to it.
bool DirectoryResolver::StillChild(const Level& parent, Level& child) {
  DirectoryStamp now = DirectoryStamp::Of(parent.st);
  // An equal stamp alone is not enough: a change made within the same clock tick as the last one
  // would leave it equal. It counts only when the child was opened at least kRacyMarginNs after
  // the parent's last change; otherwise the name is looked up again.
  if (now == child.parent_stamp && child.opened_ns - now.mtime_ns >= kRacyMarginNs) return true;
  struct stat st {};
  if (fstatat(parent.fd, child.host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISDIR(st.st_mode) || !SameFile(st, child.st)) return false;
  // The confirmed child takes the parent's new stamp, so that later calls can again skip the
  // lookup.
  child.parent_stamp = now;
  child.opened_ns = RealTimeNs();
  return true;
}

DosError DirectoryResolver::Resolve(const std::string& root, const std::vector<std::string>& parts,
                                    size_t count, Result& out) {
  if (root != root_ || levels_.empty()) {
    if (DosError err = OpenRoot(root); Failed(err)) return err;
  } else {
    // The root kept open must still be the directory of that name.
    struct stat st {};
    // stat follows links, so a root link that now leads elsewhere is noticed; the fstat then
    // refreshes the status that the walk compares with.
    if (stat(root.c_str(), &st) != 0 || !SameFile(st, levels_[0].st) ||
        fstat(levels_[0].fd, &levels_[0].st) != 0) {
      if (DosError err = OpenRoot(root); Failed(err)) return err;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    Level& parent = levels_[i];
    std::shared_ptr<const NameTable> table;
    if (names_.Get(parent.host_path, table, &parent.st) != 0) {
      Truncate(i + 1);
      return DosError::kPathNotFound;
    }
    const std::string* name = table->HostName(parts[i]);
    if (name == nullptr) {
      Truncate(i + 1);
      return DosError::kPathNotFound;
    }
    if (levels_.size() > i + 1) {
      Level& child = levels_[i + 1];
      if (child.dos == parts[i] && child.host_name == *name && StillChild(parent, child) &&
          fstat(child.fd, &child.st) == 0) {
        continue;
      }
      Truncate(i + 1);
    }
    Level child;
    child.dos = parts[i];
    child.host_name = *name;
    child.host_path = JoinHost(parent.host_path, *name);
    // Stamp and time are both taken before the open, so a change in between makes the next call
    // check again rather than go unseen.
    child.parent_stamp = DirectoryStamp::Of(parent.st);
    child.opened_ns = RealTimeNs();
    child.fd = OpenDirectory(parent.fd, name->c_str(), O_NOFOLLOW);
    if (child.fd < 0) return DosError::kPathNotFound;
    if (fstat(child.fd, &child.st) != 0 || !S_ISDIR(child.st.st_mode)) {
      close(child.fd);
      return DosError::kPathNotFound;
    }
    levels_.push_back(std::move(child));
  }
  // Deeper levels stay open: after A\B\C, a call for A\B answers from levels_[2] and leaves C in
  // levels_[3] for the next path.
  const Level& dir = levels_[count];
  out.host_dir = dir.host_path;
  out.fd = dir.fd;
  out.st = dir.st;
  out.parent_st = count > 0 ? levels_[count - 1].st : dir.st;
  return DosError::kNone;
}

}  // namespace platform
