// Host directory trees walked, and acted on, through directory handles. Each
// directory is opened relative to the handle of the directory holding it,
// no link is ever followed, no directory is entered twice, and what a walk
// recorded of each entry (device and inode) is checked again before
// anything in it is touched: what changed on the host between the walk and
// the act is left alone and reported, and nothing outside the walked tree
// is ever read, written or removed.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/dos/name_cache.h"

namespace platform {

// What names one file or directory on the host, whatever its path.
struct HostId {
  uint64_t device = 0;
  uint64_t inode = 0;

  static HostId Of(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }
  bool operator==(const HostId&) const = default;
};

struct HostIdHash {
  size_t operator()(const HostId& id) const {
    return std::hash<uint64_t>()(id.inode * 1000003u ^ id.device);
  }
};

// How a directory stands to the file system of the directory holding it.
enum class MountKind : uint8_t {
  kNone,        // the same file system
  kLocal,       // another local file system is mounted on it: part of the drive, entered
  kNotEntered,  // a pseudo, network or FUSE file system: listed, never entered
};

// The mount of the directory `name` of the open directory `dir_fd`, whose
// lstat is `st`, below a directory on `parent_device`. The file system is
// judged by its type (statfs), never by its path, and is not asked for
// anything that could mount it or wait for a server.
MountKind MountOf(int dir_fd, const char* name, const struct stat& st, uint64_t parent_device);

// The same for a host path, whose directory holds it on `parent_device`.
MountKind MountOf(const std::string& host_path, const struct stat& st, uint64_t parent_device);

// Whether a walk may enter a directory of the file system type `type`
// (statfs's f_type) on `device`: false for the pseudo, network and FUSE
// file systems, which can hang or hold millions of entries.
bool FileSystemEntered(int64_t type, uint64_t device);

// Opens the directory `name` of the open directory `dir_fd` (AT_FDCWD for a
// path) for reading, never through a link. With `expected`, only while it is
// still that directory: otherwise -1 with errno ESTALE (something else took
// its name since it was seen). The caller closes the descriptor.
int OpenDirectoryAt(int dir_fd, const char* name, const HostId* expected = nullptr);

// The directories a walk has entered; safe to share between threads.
class EnteredDirectories {
 public:
  // True the first time `id` is offered: the directory may be entered.
  bool Enter(const HostId& id);

 private:
  std::mutex mutex_;
  std::unordered_set<HostId, HostIdHash> seen_;
};

// One entry of a walked tree.
struct HostTreeEntry {
  std::string name;     // its host name; for the top, the host path walked
  struct stat st {};    // its lstat when the walk found it
  int32_t parent = -1;  // index of the directory holding it; -1 for the top
  MountKind mount = MountKind::kNone;
  bool entered = false;  // a directory whose entries the walk read

  bool IsDirectory() const { return S_ISDIR(st.st_mode); }
  HostId Id() const { return HostId::Of(st); }
};

// A walked tree as data: entry 0 is the top; each directory comes before
// what it holds, and everything below it right after it (depth first).
struct HostTree {
  std::vector<HostTreeEntry> entries;

  // The host path of an entry, and its path below the top ("" for the top,
  // '/' between names).
  std::string Path(size_t index) const;
  std::string Relative(size_t index) const;
};

enum class WalkStep : uint8_t {
  kTake,      // keep the entry; a directory is entered where the walk may enter it
  kList,      // keep the entry, but do not enter it
  kLeaveOut,  // not part of the tree (and not entered)
  kStop,      // end the walk here
};

struct HostWalkOptions {
  bool sorted = false;       // each directory's names in byte order, for a walk the user follows
  bool enter_mounts = true;  // local file systems mounted below the top are walked too
  // Off: each directory leaves the tree, with all it holds, once it is
  // walked, so that a walk that only counts keeps no more than the path to
  // where it is (the visitor sees that path, and the entries taken beside it).
  bool keep_tree = true;
};

class HostTreeVisitor {
 public:
  virtual ~HostTreeVisitor() = default;
  // The directory `tree.entries[dir]`, open as `dir_fd`, has just been
  // read: `entries` are all its names, in the order their Entry calls come.
  virtual void EnterDirectory(const HostTree& /*tree*/, size_t /*dir*/, int /*dir_fd*/,
                              const std::vector<DirectoryEntry>& /*entries*/) {}
  // An entry found in the directory `tree.entries[dir]`, open as `dir_fd`.
  virtual WalkStep Entry(const HostTree& tree, size_t dir, int dir_fd,
                         const HostTreeEntry& entry) = 0;
  // The directory `tree.entries[dir]` could not be opened or read whole
  // (errno `err`; ESTALE when something else took its name). kStop ends the
  // walk; anything else goes on without what it holds.
  virtual WalkStep Unreadable(const HostTree& /*tree*/, size_t /*dir*/, int /*err*/) {
    return WalkStep::kStop;
  }
};

struct HostWalkResult {
  int error = 0;         // errno of the top itself (not there, no directory, unreadable)
  bool stopped = false;  // the visitor ended the walk
};

// Walks the directory `host_top` (never through a link there) depth first.
// A directory the visitor takes is entered unless it was entered before
// (device and inode), it lies on a file system a walk never enters, or it
// lies on another file system and `enter_mounts` is off.
HostWalkResult WalkHostTree(const std::string& host_top, const HostWalkOptions& options,
                            HostTreeVisitor& visitor, HostTree& tree);

// The directories of a walked tree opened again to act on what it holds:
// each through the handle of the directory holding it, and each checked
// against what the walk recorded before it is handed out; a directory held
// from before is checked to be still in its place when the act comes back
// to it or goes below it. Handles are kept
// along the path to the directory last asked for, so a depth-first pass in
// either direction opens each directory about once.
class PlannedDirectories {
 public:
  explicit PlannedDirectories(const HostTree& tree);
  ~PlannedDirectories();
  PlannedDirectories(const PlannedDirectories&) = delete;
  PlannedDirectories& operator=(const PlannedDirectories&) = delete;

  // The handle of the directory at `index`, or -1 with `err` set: ESTALE
  // when it is no longer the directory walked (replaced, moved, a link put
  // in its place), else the errno of the open. For index -1, the directory
  // holding the top (which is checked to hold it still).
  int Open(int32_t index, int& err);
  // After a failed Open: the directory that was not the one walked, or that
  // could not be opened (the asked one or a directory on the way to it).
  int32_t FailedAt() const { return failed_; }
  // True when `index` lies below (or is) the directory `dir`.
  bool Below(int32_t index, int32_t dir) const;

  // 0 while the entry `index` is what the walk found under its name in its
  // directory (same device, inode and type), ESTALE when something else has
  // its name or it is gone, else an errno. `dir_fd` is the handle of its
  // directory, from Open(parent).
  int Check(size_t index, int dir_fd) const;

  // The name to act on the entry `index` by in its directory's handle.
  const std::string& NameOf(size_t index) const;

  // Closes every handle (before the top's removal, say).
  void CloseAll();

 private:
  struct Held {
    int32_t index;
    int fd;
  };

  const HostTree& tree_;
  std::string top_leaf_;    // the top's name in the directory holding it
  std::string top_parent_;  // that directory's host path
  int top_parent_fd_ = -1;
  std::vector<Held> held_;      // the path from the top to the last directory asked for
  int32_t last_ = -2;           // the directory last handed out
  int32_t failed_ = -1;         // see FailedAt
  std::vector<int32_t> chain_;  // Open's own, kept for its capacity
};

}  // namespace platform
