#include "platform/dos/cross_device_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos/errors.h"
#include "platform/dos/fd.h"
#include "platform/dos/path.h"

namespace platform {
namespace {

constexpr uint64_t kBlock = 4096;

enum class Since : uint8_t { kUnchanged, kChanged, kGone };

// Whether the entry `name` of `dir_fd` is still the one that was copied, as
// it was then.
Since Compare(int dir_fd, const char* name, const struct stat& was) {
  struct stat now;
  if (fstatat(dir_fd, name, &now, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Since::kGone : Since::kChanged;
  }
  const bool same =
      now.st_dev == was.st_dev && now.st_ino == was.st_ino && now.st_size == was.st_size &&
      now.st_mtim.tv_sec == was.st_mtim.tv_sec && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec &&
      now.st_ctim.tv_sec == was.st_ctim.tv_sec && now.st_ctim.tv_nsec == was.st_ctim.tv_nsec;
  return same ? Since::kUnchanged : Since::kChanged;
}

// Writes what lies at `host_path` (a file: its bytes; anything: its name in
// its directory) to the disk, so that the copy outlives a power cut before
// its source is removed. 0 or an errno.
int SyncEntry(const std::string& host_path, bool with_contents) {
  if (with_contents) {
    Fd fd(open(host_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return errno;
    if (fsync(fd.get()) != 0) return errno;
  }
  Fd dir(open(HostDirectoryOf(host_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errno;
  return fsync(dir.get()) != 0 ? errno : 0;
}

DosError MoveError(int err, const std::string& host_path) {
  return IsDiskFullErrno(err) || err == EFBIG ? DosError::kDiskFull
                                              : DosErrorForPath(err, host_path);
}

bool Readable(const std::string& host_path, int how) {
  return faccessat(AT_FDCWD, host_path.c_str(), how, AT_EACCESS) == 0;
}

// The checks of PlanTreeMove, made on each entry as the walk finds it.
class Planner : public HostTreeVisitor {
 public:
  Planner(TreeMovePlan& plan, std::string& subject) : plan_(plan), subject_(subject) {}

  WalkStep Entry(const HostTree& tree, size_t dir, int dir_fd, const HostTreeEntry& e) override {
    const mode_t type = e.st.st_mode & S_IFMT;
    if (type == S_IFDIR) {
      // Another file system mounted inside could be neither copied along
      // nor removed from under its mount.
      if (e.mount != MountKind::kNone) return Refuse(DosError::kCurrentDirectory, tree, dir, e);
      // Read to be copied, written to be emptied afterwards.
      if (faccessat(dir_fd, e.name.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) != 0) {
        return Refuse(DosError::kAccessDenied, tree, dir, e);
      }
      plan_.bytes += kBlock;
      return WalkStep::kTake;
    }
    if (type == S_IFREG) {
      if (faccessat(dir_fd, e.name.c_str(), R_OK, AT_EACCESS) != 0) {
        return Refuse(DosError::kAccessDenied, tree, dir, e);
      }
      plan_.bytes += (static_cast<uint64_t>(e.st.st_size) + kBlock - 1) / kBlock * kBlock;
    } else if (type != S_IFLNK) {
      return Refuse(DosError::kAccessDenied, tree, dir, e);
    }
    ++plan_.files;
    return WalkStep::kTake;
  }

  WalkStep Unreadable(const HostTree& tree, size_t dir, int err) override {
    error_ = DosErrorForPath(err, tree.Path(dir));
    subject_ = tree.Path(dir);
    return WalkStep::kStop;
  }

  DosError error() const { return error_; }

 private:
  WalkStep Refuse(DosError err, const HostTree& tree, size_t dir, const HostTreeEntry& e) {
    error_ = err;
    subject_ = tree.Path(dir) + "/" + e.name;
    return WalkStep::kStop;
  }

  TreeMovePlan& plan_;
  std::string& subject_;
  DosError error_ = DosError::kNone;
};

// The directories of the copy get what their sources have once nothing more
// goes into them. 0 or an errno.
int FinishDirectory(int src, const std::string& to, const struct stat& st) {
  Fd dst(open(to.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dst.get() < 0) return errno;
  CopyUserAttributes(src, dst.get());
  // Not being root, the directory stays the mover's own, without set-id bits.
  const bool owner_kept = fchown(dst.get(), st.st_uid, st.st_gid) == 0;
  if (fchmod(dst.get(), st.st_mode & (owner_kept ? 07777 : 01777)) != 0) return errno;
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  return futimens(dst.get(), times) != 0 ? errno : 0;
}

// Removes the entries of the copy at `root` that `made` marks, children
// before their directory; an entry that stays keeps every directory above
// it. False when anything stayed.
bool RemoveCopy(const HostTree& tree, const std::string& root, const std::vector<uint8_t>& made) {
  std::vector<uint8_t> kept(tree.entries.size(), 0);
  bool all = true;
  for (size_t n = tree.entries.size(); n-- > 0;) {
    const HostTreeEntry& e = tree.entries[n];
    if (made[n] == 0) continue;
    const std::string path = n == 0 ? root : root + "/" + tree.Relative(n);
    const bool gone =
        kept[n] == 0 &&
        ((e.IsDirectory() ? rmdir(path.c_str()) : unlink(path.c_str())) == 0 || errno == ENOENT);
    if (gone) continue;
    all = false;
    if (e.parent >= 0) kept[static_cast<size_t>(e.parent)] = 1;
  }
  return all;
}

// Removes the source, children before their directory, each through the
// handle of its directory and only while it is what was copied; an entry
// that stays keeps every directory above it. False when anything stayed;
// `first_error` and `subject` tell the first (ESTALE: a file written to
// since its copy was made, or something else in an entry's place).
bool RemoveSource(const HostTree& tree, int& first_error, std::string& subject) {
  PlannedDirectories dirs(tree);
  std::vector<uint8_t> kept(tree.entries.size(), 0);
  bool all = true;
  for (size_t n = tree.entries.size(); n-- > 0;) {
    const HostTreeEntry& e = tree.entries[n];
    if (n == 0) dirs.CloseAll();  // nothing of the top is held while it goes
    int err = kept[n] != 0 ? ENOTEMPTY : 0;
    const int dir_fd = err == 0 ? dirs.Open(e.parent, err) : -1;
    if (err == 0) {
      const char* name = dirs.NameOf(n).c_str();
      if (e.IsDirectory()) {
        err = dirs.Check(n, dir_fd);
        if (err == 0 && unlinkat(dir_fd, name, AT_REMOVEDIR) != 0) err = errno;
      } else {
        switch (Compare(dir_fd, name, e.st)) {
          case Since::kGone:  // removed by someone else: its copy is all there is
            break;
          case Since::kChanged:  // the copy is not this file
            err = ESTALE;
            break;
          case Since::kUnchanged:
            if (unlinkat(dir_fd, name, 0) != 0) err = errno;
            break;
        }
      }
      if (err == ENOENT) err = 0;
    }
    if (err == 0) continue;
    if (all) {
      first_error = err;
      subject = tree.Path(n);
    }
    all = false;
    if (e.parent >= 0) kept[static_cast<size_t>(e.parent)] = 1;
  }
  return all;
}

}  // namespace

CopyResult MoveFileAcrossDevices(const std::string& host_from, const std::string& host_to,
                                 const CopyControl& control) {
  struct stat st;
  if (lstat(host_from.c_str(), &st) != 0) return {DosErrorForPath(errno, host_from)};
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return {DosError::kNotSameDevice};
  CopyControl as_move = control;
  as_move.as_move = true;
  if (CopyResult copied = CopyHostFile(host_from, st, host_to, as_move); !copied.Done()) {
    return copied;
  }
  int err = SyncEntry(host_to, S_ISREG(st.st_mode));
  if (err == 0) {
    switch (Compare(AT_FDCWD, host_from.c_str(), st)) {
      case Since::kGone:  // removed by someone else: the copy is the file now
        return {};
      case Since::kChanged:
        err = ESTALE;
        break;
      case Since::kUnchanged:
        if (unlink(host_from.c_str()) != 0 && errno != ENOENT) err = errno;
        break;
    }
  }
  if (err == 0) return {};
  (void)unlink(host_to.c_str());  // ours: made a moment ago, the source stays
  if (err != ESTALE) return {MoveError(err, host_from)};
  CopyResult changed{DosError::kGeneralFailure};
  changed.changed = true;
  return changed;
}

DosError MoveAcrossDevices(const std::string& host_from, const std::string& host_to) {
  const CopyResult moved = MoveFileAcrossDevices(host_from, host_to);
  return moved.error == DosError::kFileExists ? DosError::kAccessDenied : moved.error;
}

DosError PlanTreeMove(const std::string& host_from, TreeMovePlan& plan, std::string& subject) {
  plan = TreeMovePlan{};
  subject = host_from;
  struct stat top;
  if (lstat(host_from.c_str(), &top) != 0) return DosErrorForPath(errno, host_from);
  if (!S_ISDIR(top.st_mode)) return DosError::kAccessDenied;
  // The top goes from its own directory, which must take that; a top that is
  // a mount point could never go.
  const std::string parent = HostDirectoryOf(host_from);
  struct stat up;
  if (lstat(parent.c_str(), &up) != 0 || up.st_dev != top.st_dev ||
      !Readable(parent, W_OK | X_OK) || !Readable(host_from, R_OK | W_OK | X_OK)) {
    return DosError::kAccessDenied;
  }
  plan.bytes = kBlock;
  Planner planner(plan, subject);
  // In name order, so that the progress comes in an order the user can follow.
  const HostWalkResult walked = WalkHostTree(host_from, {.sorted = true}, planner, plan.tree);
  if (walked.error != 0) return DosErrorForPath(walked.error, host_from);
  if (Failed(planner.error())) return planner.error();
  // The top walked must be the one looked at.
  if (plan.tree.entries.empty() || !(plan.tree.entries[0].Id() == HostId::Of(top))) {
    return DosError::kAccessDenied;
  }
  subject = host_from;
  return DosError::kNone;
}

TreeMoveResult MoveTreeAcrossDevices(const TreeMovePlan& plan, const std::string& host_to,
                                     const TreeMoveControl& control) {
  TreeMoveResult result;
  const HostTree& tree = plan.tree;
  if (tree.entries.empty()) {
    result.outcome = TreeMoveOutcome::kNothingMoved;
    result.error = DosError::kFileNotFound;
    return result;
  }
  auto to_of = [&](size_t n) { return n == 0 ? host_to : host_to + "/" + tree.Relative(n); };
  // What of the copy exists, so that a failure removes just that.
  std::vector<uint8_t> made(tree.entries.size(), 0);
  CopyControl file_control;
  file_control.stop = control.stop;
  file_control.as_move = true;
  file_control.journal = control.journal;
  size_t files_done = 0;
  auto fail = [&](DosError error, const std::string& subject) {
    result.error = error;
    result.subject = subject;
  };
  auto changed = [&](const std::string& subject) {
    fail(DosError::kGeneralFailure, subject);
    result.changed = true;
  };
  {
    PlannedDirectories sources(tree);
    for (size_t i = 0; i < tree.entries.size(); ++i) {
      const HostTreeEntry& e = tree.entries[i];
      const std::string to = to_of(i);
      if (control.progress) control.progress(tree.Path(i), files_done);
      if (control.stop && control.stop()) {
        result.stopped = true;
        break;
      }
      if (e.IsDirectory()) {
        // Open to its maker until it is finished, whatever its own mode says.
        if (mkdir(to.c_str(), S_IRWXU) != 0) {
          fail(errno == EEXIST ? DosError::kFileExists : MoveError(errno, to), to);
          break;
        }
        made[i] = 1;
        continue;
      }
      int err = 0;
      const int dir_fd = sources.Open(e.parent, err);
      if (dir_fd < 0) {
        if (err == ESTALE) {
          changed(tree.Path(static_cast<size_t>(sources.FailedAt())));
        } else {
          fail(DosErrorForPath(err, tree.Path(i)), tree.Path(i));
        }
        break;
      }
      const CopyResult copied = CopyHostFileAt(dir_fd, e.name, e.st, to, file_control);
      if (copied.stopped) {
        result.stopped = true;
        break;
      }
      if (copied.changed) {
        changed(tree.Path(i));
        break;
      }
      if (Failed(copied.error)) {
        fail(copied.error, tree.Path(i));
        break;
      }
      made[i] = 1;
      ++files_done;
    }
    // Deepest first, so that a directory's time is set after its children's.
    for (size_t n = tree.entries.size(); !result.stopped && !Failed(result.error) && n-- > 0;) {
      const HostTreeEntry& e = tree.entries[n];
      if (!e.IsDirectory()) continue;
      int err = 0;
      const int src = sources.Open(static_cast<int32_t>(n), err);
      if (src < 0) {
        if (err == ESTALE) {
          changed(tree.Path(n));
        } else {
          fail(MoveError(err, tree.Path(n)), tree.Path(n));
        }
      } else if ((err = FinishDirectory(src, to_of(n), e.st)) != 0) {
        fail(MoveError(err, to_of(n)), to_of(n));
      }
    }
  }
  if (!result.stopped && !Failed(result.error)) {
    // One sync of the target's file system writes the whole copy out.
    Fd top(open(host_to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int err = top.get() < 0 || syncfs(top.get()) != 0 ? errno : SyncEntry(host_to, false);
    if (err != 0) fail(MoveError(err, host_to), host_to);
  }
  if (result.stopped || Failed(result.error)) {
    // Back to the start: the copy goes, the source was never touched. The
    // copy's directories are opened up again first, to be emptied.
    for (size_t i = 0; i < tree.entries.size(); ++i) {
      if (made[i] != 0 && tree.entries[i].IsDirectory()) {
        (void)chmod(to_of(i).c_str(), S_IRWXU);  // the removal tells what stays
      }
    }
    result.outcome = RemoveCopy(tree, host_to, made) ? TreeMoveOutcome::kNothingMoved
                                                     : TreeMoveOutcome::kCopyLeft;
    return result;
  }
  // The whole copy exists: now the source may go.
  int err = 0;
  std::string subject;
  if (!RemoveSource(tree, err, subject)) {
    result.outcome = TreeMoveOutcome::kSourceLeft;
    result.subject = subject;
    if (err == ESTALE) {
      result.error = DosError::kGeneralFailure;
      result.changed = true;
    } else {
      result.error = DosErrorForPath(err, subject);
    }
  }
  return result;
}

}  // namespace platform
