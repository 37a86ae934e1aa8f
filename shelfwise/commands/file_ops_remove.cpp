// The removal works on the host's directories through their handles: a DOS
// search cannot tell a link or a mount point from a directory, and names
// must stay the host's own, since the DOS aliases of a directory renumber as
// its names go. The tree is walked whole first; what it found is then
// removed through the handles of the directories walked, each checked to be
// the one walked, so that a link or another directory put in the place of
// one meanwhile is never followed.
#include "shelfwise/commands/file_ops_remove.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos/errors.h"
#include "platform/dos/host_tree.h"
#include "shelfwise/commands/file_ops_steps.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

// The message code of a failed removal: a directory that something keeps
// has a message of its own; the rest are the DOS layer's reading.
MessageCode CodeOfErrno(int err) {
  if (err == ENOTEMPTY || err == EEXIST || err == EBUSY) return MessageCode::kDirectoryNotEmpty;
  return MessageOf(platform::DosErrorFromErrno(err));
}

bool ReadOnlyFile(const struct stat& st) { return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR); }

// Checks while walking that every entry can go: a refusal is left in
// `result` and ends the walk.
class Planner : public platform::HostTreeVisitor {
 public:
  explicit Planner(RemoveResult& result) : result_(result) {}

  platform::WalkStep Entry(const platform::HostTree&, size_t, int dir_fd,
                           const platform::HostTreeEntry& e) override {
    if (ReadOnlyFile(e.st)) return Refuse(MessageCode::kAccessDenied, e.name);
    if (!e.IsDirectory()) return platform::WalkStep::kTake;
    // What another file system holds stays: the directory it is mounted on cannot go.
    if (e.mount != platform::MountKind::kNone)
      return Refuse(MessageCode::kDirectoryNotEmpty, e.name);
    if (faccessat(dir_fd, e.name.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      return Refuse(MessageCode::kAccessDenied, e.name);
    }
    return platform::WalkStep::kTake;
  }

  platform::WalkStep Unreadable(const platform::HostTree& tree, size_t dir, int err) override {
    const std::string name = dir == 0 ? LastHostName(tree.entries[0].name) : tree.entries[dir].name;
    // Something else took its name between its listing and its opening.
    if (err == ESTALE) {
      return Refuse(MessageCode::kSubjectIsMessage, name + " changed while it was deleted");
    }
    return Refuse(MessageCode::kAccessDenied, name);
  }

 private:
  platform::WalkStep Refuse(MessageCode code, const std::string& name) {
    result_.code = code;
    result_.subject = name;
    return platform::WalkStep::kStop;
  }

  RemoveResult& result_;
};

// Removes one walked entry through its directory's handle (`dir_fd`), once
// it is seen to be still what the walk found; 0 or the errno (ESTALE: it
// changed).
int RemoveEntry(const platform::HostTree& tree, size_t n, int dir_fd,
                const platform::PlannedDirectories& dirs, const RemoveOptions& options) {
  const platform::HostTreeEntry& e = tree.entries[n];
  if (options.fault) {
    if (const int err = options.fault(tree.Path(n)); err != 0) return err;
  }
  if (const int err = dirs.Check(n, dir_fd); err != 0)
    return err == ENOENT ? 0 : err;  // gone already
  if (unlinkat(dir_fd, dirs.NameOf(n).c_str(), e.IsDirectory() ? AT_REMOVEDIR : 0) != 0 &&
      errno != ENOENT) {
    return errno;
  }
  return 0;
}

// Runs the plan: every entry removed, children before their directory, the progress asked before
// each. An entry that fails keeps every directory above it, which is then not tried.
void RemovePlanned(const platform::HostTree& tree, const RemoveOptions& options,
                   RemoveResult& result) {
  platform::PlannedDirectories dirs(tree);
  std::vector<uint8_t> kept(tree.entries.size(), 0);
  auto keep_parent = [&](const platform::HostTreeEntry& e) {
    if (e.parent >= 0) kept[static_cast<size_t>(e.parent)] = 1;
  };
  // A directory that is no longer the one walked, or that cannot be opened,
  // is reported once, and nothing in it or below it is touched.
  std::vector<int32_t> lost;
  auto in_lost = [&](size_t n) {
    for (const int32_t dir : lost) {
      if (dirs.Below(static_cast<int32_t>(n), dir)) return true;
    }
    return false;
  };
  // The walk lists a directory before its contents, so from its end every
  // directory comes after everything in it.
  for (size_t n = tree.entries.size(); n-- > 0;) {
    const platform::HostTreeEntry& e = tree.entries[n];
    if (kept[n] != 0 || (!lost.empty() && in_lost(n))) {
      keep_parent(e);
      continue;
    }
    if (options.progress && !options.progress(tree.Path(n), result.counts)) {
      result.stopped = true;
      return;
    }
    if (n == 0) dirs.CloseAll();  // nothing of the top is held while it goes
    int err = 0;
    const int dir_fd = dirs.Open(e.parent, err);
    size_t subject = n;
    if (dir_fd < 0) {
      if (e.parent >= 0) {
        lost.push_back(dirs.FailedAt());
        subject = static_cast<size_t>(dirs.FailedAt());
      }
    } else {
      err = RemoveEntry(tree, n, dir_fd, dirs, options);
    }
    if (err != 0) {
      keep_parent(e);
      const platform::HostTreeEntry& s = tree.entries[subject];
      const std::string name = subject == 0 ? LastHostName(s.name) : s.name;
      // Something else in its place is left alone, and the message says why.
      const bool changed = err == ESTALE;
      if (options.failed &&
          !options.failed(changed ? name + " changed while it was deleted" : name,
                          changed ? MessageCode::kSubjectIsMessage : CodeOfErrno(err))) {
        result.stopped = true;
        return;
      }
      continue;
    }
    ++(e.IsDirectory() ? result.counts.directories : result.counts.files);
  }
}

RemoveResult Refused(MessageCode code, const std::string& host_path) {
  RemoveResult result;
  result.code = code;
  result.subject = LastHostName(host_path);
  return result;
}

}  // namespace

RemoveResult RemoveHostFile(const std::string& host_path, const RemoveOptions& options) {
  struct stat st {};
  if (fstatat(AT_FDCWD, host_path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return Refused(CodeOfErrno(errno), host_path);
  }
  if (ReadOnlyFile(st) || S_ISDIR(st.st_mode))
    return Refused(MessageCode::kAccessDenied, host_path);
  platform::HostTree tree;
  tree.entries.push_back({host_path, st, -1, platform::MountKind::kNone, false});
  RemoveResult result;
  RemovePlanned(tree, options, result);
  return result;
}

RemoveResult RemoveHostTree(const std::string& host_path, const RemoveOptions& options) {
  // The directory holding the top must take the removal too.
  if (host_path.find('/') == std::string::npos ||
      faccessat(AT_FDCWD, platform::HostDirectoryOf(host_path).c_str(), W_OK | X_OK, AT_EACCESS) !=
          0) {
    return Refused(MessageCode::kAccessDenied, host_path);
  }
  RemoveResult result;
  platform::HostTree tree;
  Planner planner(result);
  // In name order, so that the progress and a failure come in an order the
  // user can follow.
  const platform::HostWalkResult walked =
      platform::WalkHostTree(host_path, {.sorted = true}, planner, tree);
  if (walked.error != 0) return Refused(MessageCode::kAccessDenied, host_path);
  if (walked.stopped || result.code != MessageCode::kNone) return result;
  if (faccessat(AT_FDCWD, host_path.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return Refused(MessageCode::kAccessDenied, host_path);
  }
  RemovePlanned(tree, options, result);
  return result;
}

}  // namespace shelfwise
