#include "platform/dos/cross_device_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos/errors.h"
#include "platform/dos/fd.h"
#include "platform/dos/name_cache.h"

namespace platform {
namespace {

constexpr uint64_t kBlock = 4096;

std::string ParentOf(const std::string& host_path) {
  const size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

// True while the entry is the one that was copied, as it was then.
bool Unchanged(const std::string& host_path, const struct stat& was) {
  struct stat now;
  if (lstat(host_path.c_str(), &now) != 0) return false;
  return now.st_dev == was.st_dev && now.st_ino == was.st_ino && now.st_size == was.st_size &&
         now.st_mtim.tv_sec == was.st_mtim.tv_sec && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec &&
         now.st_ctim.tv_sec == was.st_ctim.tv_sec && now.st_ctim.tv_nsec == was.st_ctim.tv_nsec;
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
  Fd dir(open(ParentOf(host_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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

// The walk of PlanTreeMove.
class Planner {
 public:
  Planner(TreeMovePlan& plan, std::string& subject) : plan_(plan), subject_(subject) {}

  DosError Walk(const std::string& relative, int index) {
    const std::string dir = Host(relative);
    // Read to be copied, written to be emptied afterwards.
    if (!Readable(dir, R_OK | W_OK | X_OK)) return Refuse(DosError::kAccessDenied, dir);
    std::vector<std::string> names;
    if (const int err = ReadSortedDirectoryNames(dir, names); err != 0) {
      return Refuse(DosErrorForPath(err, dir), dir);
    }
    const dev_t device = plan_.entries.front().st.st_dev;
    for (const std::string& name : names) {
      const std::string rel = relative.empty() ? name : relative + "/" + name;
      const std::string path = Host(rel);
      TreeMovePlan::Entry entry{rel, {}, index};
      if (lstat(path.c_str(), &entry.st) != 0) {
        if (errno == ENOENT) continue;  // gone already: nothing to move
        return Refuse(DosErrorForPath(errno, path), path);
      }
      const mode_t type = entry.st.st_mode & S_IFMT;
      if (type == S_IFDIR) {
        // Another file system mounted inside could be neither copied along
        // nor removed from under its mount.
        if (entry.st.st_dev != device) return Refuse(DosError::kAccessDenied, path);
        plan_.bytes += kBlock;
        plan_.entries.push_back(std::move(entry));
        if (const DosError err = Walk(rel, static_cast<int>(plan_.entries.size()) - 1);
            Failed(err)) {
          return err;
        }
        continue;
      }
      if (type == S_IFREG) {
        if (!Readable(path, R_OK)) return Refuse(DosError::kAccessDenied, path);
        plan_.bytes += (static_cast<uint64_t>(entry.st.st_size) + kBlock - 1) / kBlock * kBlock;
      } else if (type != S_IFLNK) {
        return Refuse(DosError::kAccessDenied, path);
      }
      ++plan_.files;
      plan_.entries.push_back(std::move(entry));
    }
    return DosError::kNone;
  }

  std::string Host(const std::string& relative) const {
    return relative.empty() ? plan_.host_from : plan_.host_from + "/" + relative;
  }

  DosError Refuse(DosError err, const std::string& path) {
    subject_ = path;
    return err;
  }

 private:
  TreeMovePlan& plan_;
  std::string& subject_;
};

// The directories of the copy get what their sources have once nothing more
// goes into them. 0 or an errno.
int FinishDirectory(const std::string& from, const std::string& to, const struct stat& st) {
  Fd src(open(from.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  Fd dst(open(to.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (src.get() < 0) return errno;
  if (dst.get() < 0) return errno;
  CopyUserAttributes(src.get(), dst.get());
  // Not being root, the directory stays the mover's own, without set-id bits.
  const bool owner_kept = fchown(dst.get(), st.st_uid, st.st_gid) == 0;
  if (fchmod(dst.get(), st.st_mode & (owner_kept ? 07777 : 01777)) != 0) return errno;
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  return futimens(dst.get(), times) != 0 ? errno : 0;
}

// Removes the entries of `plan` marked in `present` below `root`, children
// before their directory; an entry that stays keeps every directory above
// it. False when anything stayed; `first_error` and `subject` tell the first.
bool RemoveEntries(const TreeMovePlan& plan, const std::string& root,
                   const std::vector<uint8_t>& present, bool check_unchanged, int& first_error,
                   std::string& subject) {
  std::vector<uint8_t> kept(plan.entries.size(), 0);
  bool all = true;
  for (size_t n = plan.entries.size(); n-- > 0;) {
    const TreeMovePlan::Entry& e = plan.entries[n];
    if (present[n] == 0) continue;
    const std::string path = e.relative.empty() ? root : root + "/" + e.relative;
    const bool directory = S_ISDIR(e.st.st_mode);
    int err = 0;
    if (kept[n] != 0) {
      err = ENOTEMPTY;
    } else if (check_unchanged && !directory && !Unchanged(path, e.st)) {
      err = EBUSY;  // written to since its copy was made: the copy is not this file
    } else if ((directory ? rmdir(path.c_str()) : unlink(path.c_str())) != 0 && errno != ENOENT) {
      err = errno;
    }
    if (err == 0) continue;
    if (all) {
      first_error = err;
      subject = path;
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
  if (CopyResult copied = CopyHostFile(host_from, host_to, as_move); !copied.Done()) return copied;
  int err = SyncEntry(host_to, S_ISREG(st.st_mode));
  if (err == 0 && !Unchanged(host_from, st)) err = EBUSY;
  if (err == 0 && unlink(host_from.c_str()) != 0) err = errno;
  if (err == 0) return {};
  (void)unlink(host_to.c_str());  // ours: made a moment ago, the source stays
  return {err == EBUSY ? DosError::kGeneralFailure : MoveError(err, host_from)};
}

DosError MoveAcrossDevices(const std::string& host_from, const std::string& host_to) {
  const CopyResult moved = MoveFileAcrossDevices(host_from, host_to);
  return moved.error == DosError::kFileExists ? DosError::kAccessDenied : moved.error;
}

DosError PlanTreeMove(const std::string& host_from, TreeMovePlan& plan, std::string& subject) {
  plan = TreeMovePlan{};
  plan.host_from = host_from;
  subject = host_from;
  TreeMovePlan::Entry top{"", {}, -1};
  if (lstat(host_from.c_str(), &top.st) != 0) return DosErrorForPath(errno, host_from);
  if (!S_ISDIR(top.st.st_mode)) return DosError::kAccessDenied;
  // The top goes from its own directory, which must take that; a top that is
  // a mount point could never go.
  const std::string parent = ParentOf(host_from);
  struct stat up;
  if (lstat(parent.c_str(), &up) != 0 || up.st_dev != top.st.st_dev ||
      !Readable(parent, W_OK | X_OK)) {
    return DosError::kAccessDenied;
  }
  plan.bytes = kBlock;
  plan.entries.push_back(top);
  Planner planner(plan, subject);
  return planner.Walk("", 0);
}

TreeMoveResult MoveTreeAcrossDevices(const TreeMovePlan& plan, const std::string& host_to,
                                     const TreeMoveControl& control) {
  TreeMoveResult result;
  if (plan.entries.empty()) {
    result.outcome = TreeMoveOutcome::kNothingMoved;
    result.error = DosError::kFileNotFound;
    return result;
  }
  auto from_of = [&](const TreeMovePlan::Entry& e) {
    return e.relative.empty() ? plan.host_from : plan.host_from + "/" + e.relative;
  };
  auto to_of = [&](const TreeMovePlan::Entry& e) {
    return e.relative.empty() ? host_to : host_to + "/" + e.relative;
  };
  // What of the copy exists, so that a failure removes just that.
  std::vector<uint8_t> made(plan.entries.size(), 0);
  CopyControl file_control;
  file_control.stop = control.stop;
  file_control.as_move = true;
  file_control.journal = control.journal;
  size_t files_done = 0;
  auto fail = [&](DosError error, const std::string& subject) {
    result.error = error;
    result.subject = subject;
  };
  for (size_t i = 0; i < plan.entries.size(); ++i) {
    const TreeMovePlan::Entry& e = plan.entries[i];
    const std::string from = from_of(e);
    const std::string to = to_of(e);
    if (control.progress) control.progress(from, files_done);
    if (control.stop && control.stop()) {
      result.stopped = true;
      break;
    }
    if (S_ISDIR(e.st.st_mode)) {
      // Open to its maker until it is finished, whatever its own mode says.
      if (mkdir(to.c_str(), S_IRWXU) != 0) {
        fail(errno == EEXIST ? DosError::kFileExists : MoveError(errno, to), to);
        break;
      }
      made[i] = 1;
      continue;
    }
    const CopyResult copied = CopyHostFile(from, to, file_control);
    if (copied.stopped) {
      result.stopped = true;
      break;
    }
    if (Failed(copied.error)) {
      fail(copied.error, from);
      break;
    }
    made[i] = 1;
    ++files_done;
  }
  // Deepest first, so that a directory's time is set after its children's.
  for (size_t n = plan.entries.size(); !result.stopped && !Failed(result.error) && n-- > 0;) {
    const TreeMovePlan::Entry& e = plan.entries[n];
    if (!S_ISDIR(e.st.st_mode)) continue;
    if (const int err = FinishDirectory(from_of(e), to_of(e), e.st); err != 0) {
      fail(MoveError(err, to_of(e)), to_of(e));
    }
  }
  if (!result.stopped && !Failed(result.error)) {
    // One sync of the target's file system writes the whole copy out.
    Fd top(open(host_to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int err = top.get() < 0 || syncfs(top.get()) != 0 ? errno : SyncEntry(host_to, false);
    if (err != 0) fail(MoveError(err, host_to), host_to);
  }
  int err = 0;
  std::string subject;
  if (result.stopped || Failed(result.error)) {
    // Back to the start: the copy goes, the source was never touched. The
    // copy's directories are opened up again first, to be emptied.
    for (size_t i = 0; i < plan.entries.size(); ++i) {
      if (made[i] != 0 && S_ISDIR(plan.entries[i].st.st_mode)) {
        (void)chmod(to_of(plan.entries[i]).c_str(), S_IRWXU);  // the removal tells what stays
      }
    }
    result.outcome = RemoveEntries(plan, host_to, made, false, err, subject)
                         ? TreeMoveOutcome::kNothingMoved
                         : TreeMoveOutcome::kCopyLeft;
    return result;
  }
  // The whole copy exists: now the source may go.
  const std::vector<uint8_t> all(plan.entries.size(), 1);
  if (!RemoveEntries(plan, plan.host_from, all, true, err, subject)) {
    result.outcome = TreeMoveOutcome::kSourceLeft;
    result.error = err == EBUSY ? DosError::kGeneralFailure : DosErrorForPath(err, subject);
    result.subject = subject;
  }
  return result;
}

}  // namespace platform
