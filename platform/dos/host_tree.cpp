/*
 * Walks a host directory tree depth first into a flat list whose entries hold the index of their
 * parent, and later reopens the listed directories, checked against what the walk saw. The walk
 * stats each name through its parent's open descriptor, classifies a directory's mount, asks the
 * visitor, and only then adds the entry and perhaps descends. Paths are rebuilt from the parent
 * indexes when needed. PlannedDirectories works on such a list once the walk has filled it, and
 * holds a chain of descriptors from the top down, so that neighbouring directories share their
 * opened ancestors. An entry that changed in between shows as ESTALE.
 */
#include "platform/dos/host_tree.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/dos/fd.h"
#include "platform/dos/path.h"

namespace platform {
namespace {

// Types the kernel headers of every host do not name.
constexpr int64_t kConfigFsMagic = 0x62656570;
constexpr int64_t kFuseCtlMagic = 0x65735543;
constexpr int64_t kMqueueMagic = 0x19800202;

// A link is described as itself, never as its target, and looking at an automount point does not
// mount it.
constexpr int kStatFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;

// The devices of the devtmpfs mounts, which statfs reports as tmpfs: read
// once from the mount table (by device, never by path).
const std::vector<dev_t>& DevTmpfsDevices() {
  // The static is filled by the first call, so a file system mounted later is not in the list. If
  // the table cannot be opened the list stays empty, and every tmpfs then counts as one to enter.
  static const std::vector<dev_t> devices = [] {
    std::vector<dev_t> found;
    FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr) return found;
    char line[4096];
    while (std::fgets(line, sizeof line, table) != nullptr) {
      // id parent major:minor root mount-point options [tags] - type source ...
      unsigned major = 0, minor = 0;
      // The two leading ids are skipped and not counted, so 2 means that both device numbers were
      // read. A line "25 30 0:6 / /dev rw - devtmpfs udev rw" gives major 0 and minor 6.
      if (std::sscanf(line, "%*u %*u %u:%u", &major, &minor) != 2) continue;
      const char* dash = std::strstr(line, " - ");
      // The type starts right after the three characters of the separator; the space at the end of
      // the compared text rules out longer type names.
      if (dash != nullptr && std::strncmp(dash + 3, "devtmpfs ", 9) == 0) {
        found.push_back(makedev(major, minor));
      }
    }
    std::fclose(table);
    return found;
  }();
  return devices;
}

// The file type is compared as well, because an inode number freed by a deletion can come back as
// an entry of another type.
bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
         (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

// Takes over `fd` and closes it. A failed open or fstatfs counts as not entered, so a file system
// that cannot be identified is left alone.
MountKind Classify(int fd, const struct stat& st) {
  if (fd < 0) return MountKind::kNotEntered;
  struct statfs fs {};
  const int rc = fstatfs(fd, &fs);
  close(fd);
  if (rc != 0) return MountKind::kNotEntered;
  return FileSystemEntered(static_cast<int64_t>(fs.f_type), st.st_dev) ? MountKind::kLocal
                                                                       : MountKind::kNotEntered;
}

}  // namespace

// Decides by the file system type; `device` matters only for tmpfs, where it tells a devtmpfs from
// an ordinary one. Types not listed here are entered.
bool FileSystemEntered(int64_t type, uint64_t device) {
  switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case kConfigFsMagic:
    case kFuseCtlMagic:
    case kMqueueMagic:
    case HUGETLBFS_MAGIC:
    case BINFMTFS_MAGIC:
    case AUTOFS_SUPER_MAGIC:
    case EFIVARFS_MAGIC:
    case NSFS_MAGIC:
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case static_cast<int64_t>(CIFS_SUPER_MAGIC):
    case static_cast<int64_t>(SMB2_SUPER_MAGIC):
    case FUSE_SUPER_MAGIC:
      return false;
    case TMPFS_MAGIC: {
      const std::vector<dev_t>& dev = DevTmpfsDevices();
      return std::find(dev.begin(), dev.end(), static_cast<dev_t>(device)) == dev.end();
    }
    default:
      return true;
  }
}

// `st` must be the entry's own stat, not that of a link's target. An entry on its parent's device
// is no mount and costs no open; only a change of device leads to the look at the file system
// type.
MountKind MountOf(int dir_fd, const char* name, const struct stat& st, uint64_t parent_device) {
  if (static_cast<uint64_t>(st.st_dev) == parent_device) return MountKind::kNone;
  // O_PATH: neither an automount nor a server is woken by the look.
  return Classify(openat(dir_fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC), st);
}

MountKind MountOf(const std::string& host_path, const struct stat& st, uint64_t parent_device) {
  return MountOf(AT_FDCWD, host_path.c_str(), st, parent_device);
}

// Returns a descriptor the caller must close, or -1 with errno set. With `expected`, the directory
// opened must be the very one seen before, and a replaced or vanished one gives ESTALE; other
// failures, such as EACCES, keep their errno. Without it, any real directory will do.
int OpenDirectoryAt(int dir_fd, const char* name, const HostId* expected) {
  int fd;
  do {
    fd = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // A link or a file in the directory's place, or its name gone.
    if (expected != nullptr && (errno == ELOOP || errno == ENOTDIR || errno == ENOENT)) {
      errno = ESTALE;
    }
    return -1;
  }
  if (expected == nullptr) return fd;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !(HostId::Of(st) == *expected)) {
    // errno is set after the close, which could overwrite it.
    close(fd);
    errno = ESTALE;
    return -1;
  }
  return fd;
}

// True only for the first caller with this id; the lock makes the test and the insertion one step
// when threads share the set.
bool EnteredDirectories::Enter(const HostId& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_.insert(id).second;
}

// Climbs the parents and joins the names in reverse. With 0 "/srv", 1 "a" below 0 and 2 "b" below
// 1, index 2 collects b, a and gives "a/b". The top's name is left out, so index 0 gives an empty
// string.
std::string HostTree::Relative(size_t index) const {
  std::vector<const std::string*> names;
  for (int32_t at = static_cast<int32_t>(index); at > 0;
       at = entries[static_cast<size_t>(at)].parent) {
    names.push_back(&entries[static_cast<size_t>(at)].name);
  }
  std::string out;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += **it;
  }
  return out;
}

// The tree must hold at least its top. A top of "/" already ends in a slash and gets no second
// one: "/" and "a" give "/a", while "/srv" and "a" give "/srv/a".
std::string HostTree::Path(size_t index) const {
  const std::string& top = entries.front().name;
  if (index == 0) return top;
  std::string out = top;
  if (out.empty() || out.back() != '/') out += '/';
  out += Relative(index);
  return out;
}

namespace {

// One directory being walked. Once on the stack its descriptor stays open until its names are used
// up or the walk is destroyed, so a walk holds one descriptor per level of depth.
struct Frame {
  size_t index;
  int fd;
  std::vector<DirectoryEntry> names;
  size_t next = 0;
};

// The entries of the open directory `fd`, in byte order when asked. 0 or an errno.
int ReadEntries(int fd, bool sorted, std::vector<DirectoryEntry>& names) {
  const int err = ReadDirectoryEntries(fd, names);
  if (err == 0 && sorted) {
    std::sort(names.begin(), names.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  }
  return err;
}

class Walk {
 public:
  Walk(const HostWalkOptions& options, HostTreeVisitor& visitor, HostTree& tree)
      : options_(options), visitor_(visitor), tree_(tree) {}
  ~Walk() {
    for (Frame& f : stack_) close(f.fd);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  // Only a top that cannot be opened or examined sets `error`; later failures go to the visitor,
  // and `stopped` tells that it ended the walk. An unreadable top that the visitor accepts leaves
  // the stack empty and both unset.
  HostWalkResult Run(const std::string& host_top) {
    HostWalkResult result;
    tree_.entries.clear();
    const int fd = OpenDirectoryAt(AT_FDCWD, host_top.c_str());
    if (fd < 0) {
      result.error = errno;
      return result;
    }
    HostTreeEntry top;
    top.name = host_top;
    if (fstat(fd, &top.st) != 0) {
      result.error = errno;
      close(fd);
      return result;
    }
    top.entered = true;
    // The top counts as entered too, so a mount that shows it again further down is not walked a
    // second time.
    seen_.insert(top.Id());
    tree_.entries.push_back(std::move(top));
    if (!Push(0, fd)) {
      result.stopped = true;
      return result;
    }
    while (!stack_.empty()) {
      if (!Step()) {
        result.stopped = true;
        break;
      }
    }
    return result;
  }

 private:
  // Reads the directory `index`, open as `fd` (which the walk now owns),
  // and makes it the one walked next. False when the visitor stops.
  bool Push(size_t index, int fd) {
    Frame frame{index, fd, {}, 0};
    if (const int err = ReadEntries(fd, options_.sorted, frame.names); err != 0) {
      close(fd);
      // The walk goes on without this directory, whose entry stays in the tree; EnterDirectory is
      // not called for it.
      return visitor_.Unreadable(tree_, index, err) != WalkStep::kStop;
    }
    visitor_.EnterDirectory(tree_, index, fd, frame.names);
    stack_.push_back(std::move(frame));
    return true;
  }

  // One entry of the directory on top of the stack. False when the visitor stops.
  bool Step() {
    Frame& f = stack_.back();
    if (f.next == f.names.size()) {
      // Copied first, since pop_back destroys the frame that `f` refers to.
      const size_t index = f.index;
      close(f.fd);
      stack_.pop_back();
      // Everything after a directory in the tree lies below it.
      if (!options_.keep_tree && index > 0) {
        // With 0 the top, 1 "a" and 2 "a/x", leaving "a" erases 1 and 2. The top itself stays,
        // because paths are built from it.
        tree_.entries.erase(tree_.entries.begin() + static_cast<ptrdiff_t>(index),
                            tree_.entries.end());
      }
      return true;
    }
    const size_t dir = f.index;
    const int dir_fd = f.fd;
    HostTreeEntry entry;
    // The position moves on before anything can fail, so a bad entry is passed over and not tried
    // again.
    entry.name = std::move(f.names[f.next++].name);
    entry.parent = static_cast<int32_t>(dir);
    if (fstatat(dir_fd, entry.name.c_str(), &entry.st, kStatFlags) != 0) {
      if (errno == ENOENT) return true;  // gone since the directory was read
      // The entry is not in the tree yet, so the error is reported against the directory that
      // holds it.
      return visitor_.Unreadable(tree_, dir, errno) != WalkStep::kStop;
    }
    const uint64_t device = static_cast<uint64_t>(tree_.entries[dir].st.st_dev);
    if (entry.IsDirectory()) entry.mount = MountOf(dir_fd, entry.name.c_str(), entry.st, device);
    const WalkStep step = visitor_.Entry(tree_, dir, dir_fd, entry);
    if (step == WalkStep::kStop) return false;
    if (step == WalkStep::kLeaveOut) return true;
    // The insertion comes last so that only a directory passing the other tests is marked as seen.
    // One already seen, or on a mount that is not to be entered, is still listed but not descended
    // into.
    const bool enter = step == WalkStep::kTake && entry.IsDirectory() &&
                       entry.mount != MountKind::kNotEntered &&
                       (options_.enter_mounts || entry.mount == MountKind::kNone) &&
                       seen_.insert(entry.Id()).second;
    const HostId id = entry.Id();
    tree_.entries.push_back(std::move(entry));
    if (!enter) return true;
    const size_t index = tree_.entries.size() - 1;
    // The id from the stat above makes sure that the directory opened is the one the visitor was
    // asked about, even if the name was swapped meanwhile.
    const int fd = OpenDirectoryAt(dir_fd, tree_.entries[index].name.c_str(), &id);
    if (fd < 0) return visitor_.Unreadable(tree_, index, errno) != WalkStep::kStop;
    tree_.entries[index].entered = true;
    return Push(index, fd);
  }

  const HostWalkOptions& options_;
  HostTreeVisitor& visitor_;
  HostTree& tree_;
  std::vector<Frame> stack_;
  std::unordered_set<HostId, HostIdHash> seen_;
};

}  // namespace

HostWalkResult WalkHostTree(const std::string& host_top, const HostWalkOptions& options,
                            HostTreeVisitor& visitor, HostTree& tree) {
  Walk walk(options, visitor, tree);
  return walk.Run(host_top);
}

PlannedDirectories::PlannedDirectories(const HostTree& tree) : tree_(tree) {
  if (tree.entries.empty()) return;
  top_parent_ = HostDirectoryOf(tree.entries.front().name);
  top_leaf_ = LastHostName(tree.entries.front().name);
}

PlannedDirectories::~PlannedDirectories() { CloseAll(); }

// Also readies the object for further use: the next Open starts from the top again, and -2 matches
// neither an entry's index nor the -1 of the directory above the top.
void PlannedDirectories::CloseAll() {
  for (const Held& h : held_) close(h.fd);
  held_.clear();
  if (top_parent_fd_ >= 0) close(top_parent_fd_);
  top_parent_fd_ = -1;
  last_ = -2;
}

// A directory counts as below itself. With parents 2 to 1 to 0, Below(2, 0) is true and Below(1,
// 2) is false.
bool PlannedDirectories::Below(int32_t index, int32_t dir) const {
  for (int32_t at = index; at >= 0; at = tree_.entries[static_cast<size_t>(at)].parent) {
    if (at == dir) return true;
  }
  return false;
}

// The top is stored under its full host path, but a lookup inside its parent's descriptor needs
// the last component alone.
const std::string& PlannedDirectories::NameOf(size_t index) const {
  return index == 0 ? top_leaf_ : tree_.entries[index].name;
}

int PlannedDirectories::Check(size_t index, int dir_fd) const {
  struct stat now {};
  if (fstatat(dir_fd, NameOf(index).c_str(), &now, kStatFlags) != 0) return errno;
  return SameEntry(now, tree_.entries[index].st) ? 0 : ESTALE;
}

// The descriptor returned still belongs to this object: callers must not close it, and a later
// Open or CloseAll may. A negative `index` asks for the directory that holds the top. On failure
// the result is -1 with `err` set, and `failed_` names the entry at fault where one is known.
int PlannedDirectories::Open(int32_t index, int& err) {
  err = 0;
  if (tree_.entries.empty()) {
    err = ENOENT;
    return -1;
  }
  if (index < 0) {
    // The directory holding the top is the drive's own path: opened as it
    // is, and trusted only while it holds the top walked.
    if (top_parent_fd_ < 0) {
      top_parent_fd_ = open(top_parent_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (top_parent_fd_ < 0) {
        err = errno;
        return -1;
      }
    }
    if ((err = Check(0, top_parent_fd_)) != 0) {
      // A top that is gone is reported like one that was replaced.
      if (err == ENOENT) err = ESTALE;
      failed_ = 0;
      return -1;
    }
    return top_parent_fd_;
  }
  // The directory of the last entry again: nothing to look at.
  if (index == last_ && !held_.empty()) return held_.back().fd;
  // The directories from the top down to `index`.
  std::vector<int32_t>& chain = chain_;
  chain.clear();
  for (int32_t at = index; at >= 0; at = tree_.entries[static_cast<size_t>(at)].parent) {
    chain.push_back(at);
  }
  std::reverse(chain.begin(), chain.end());
  // Keeps the part of the path that is already open. With 0, 1, 2 held and the chain 0, 1, 3
  // wanted, `kept` becomes 2: 2 is closed, 1 is checked again by name inside 0, and only 3 is
  // opened.
  size_t kept = 0;
  while (kept < held_.size() && kept < chain.size() && held_[kept].index == chain[kept]) ++kept;
  while (held_.size() > kept) {
    close(held_.back().fd);
    held_.pop_back();
  }
  if (kept > 0 && (kept < chain.size() || index != last_)) {
    // The act comes back to a directory held from before, or goes below it:
    // is it still in its place? One moved away since would take the act
    // outside the tree.
    const Held& deepest = held_[kept - 1];
    const HostTreeEntry& e = tree_.entries[static_cast<size_t>(deepest.index)];
    struct stat now {};
    // The top has no held parent and is looked up by its full path instead.
    if (fstatat(kept >= 2 ? held_[kept - 2].fd : AT_FDCWD, e.name.c_str(), &now, kStatFlags) != 0 ||
        !SameEntry(now, e.st)) {
      err = ESTALE;
      failed_ = deepest.index;
      return -1;
    }
  }
  for (size_t j = kept; j < chain.size(); ++j) {
    const HostTreeEntry& e = tree_.entries[static_cast<size_t>(chain[j])];
    const HostId id = e.Id();
    // Each level is opened by its single name inside the level above, so a directory swapped for a
    // link cannot lead the descent elsewhere.
    const int fd = j == 0 ? OpenDirectoryAt(AT_FDCWD, e.name.c_str(), &id)
                          : OpenDirectoryAt(held_[j - 1].fd, e.name.c_str(), &id);
    if (fd < 0) {
      err = errno;
      failed_ = chain[j];
      return -1;
    }
    // Held at once, so that a failure further down leaves this descriptor for CloseAll to close.
    held_.push_back({chain[j], fd});
  }
  last_ = index;
  return held_.back().fd;
}

}  // namespace platform
