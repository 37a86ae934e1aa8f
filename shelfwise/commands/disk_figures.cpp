#include "shelfwise/commands/disk_figures.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/find.h"
#include "platform/dos/host_dos.h"
#include "platform/dos/host_tree.h"
#include "shelfwise/panes/walk_progress.h"

namespace shelfwise {
namespace {

// Every attribute but the volume label: hidden and system entries count.
constexpr uint8_t kBranchMask = platform::kAttrReadOnly | platform::kAttrHidden |
                                platform::kAttrSystem | platform::kAttrDirectory |
                                platform::kAttrArchive;

// Counts the branch as the walk hands it over: a directory is counted and
// walked; a file, or a link that leads to a file (with its target's size),
// is counted and left out of the walked tree, which keeps no more than the
// path to the directory being read. What the directory search does not list (a link to a
// directory, a dangling link, a FIFO, a device) is not counted.
class BranchCounter : public platform::HostTreeVisitor {
 public:
  BranchCounter(const BranchOptions& options, BranchFigures& out) : gate_(options), out_(out) {}

  platform::WalkStep Entry(const platform::HostTree&, size_t dir, int dir_fd,
                           const platform::HostTreeEntry& e) override {
    // A report when the walk turns to another directory, and now and then
    // within a large one.
    if (dir != last_dir_ || ++since_report_ == kReportEvery) {
      last_dir_ = dir;
      since_report_ = 0;
      if (!gate_.Tick(out_)) {
        out_.partial = true;
        return platform::WalkStep::kStop;
      }
    }
    if (e.IsDirectory()) {
      ++out_.directories;
      return platform::WalkStep::kTake;
    }
    if (S_ISREG(e.st.st_mode)) {
      Count(e.st);
    } else if (S_ISLNK(e.st.st_mode)) {
      struct stat target {};
      if (fstatat(dir_fd, e.name.c_str(), &target, 0) == 0 && S_ISREG(target.st_mode)) {
        Count(target);
      }
    }
    return platform::WalkStep::kLeaveOut;
  }

  // A directory that cannot be read counts as empty.
  platform::WalkStep Unreadable(const platform::HostTree&, size_t, int) override {
    return platform::WalkStep::kList;
  }

 private:
  static constexpr int kReportEvery = 4096;

  void Count(const struct stat& st) {
    ++out_.files;
    out_.bytes += static_cast<uint64_t>(st.st_size);
  }

  ProgressGate<BranchOptions> gate_;
  BranchFigures& out_;
  size_t last_dir_ = static_cast<size_t>(-1);
  int since_report_ = 0;
};

platform::DosError CountDosBranch(platform::Dos& dos, const std::string& path,
                                  const BranchOptions& options, BranchFigures& out) {
  ProgressGate gate(options);
  std::vector<std::string> pending{path};
  bool first = true;
  while (!pending.empty()) {
    std::string prefix = std::move(pending.back());
    pending.pop_back();
    // "C:\DOCS" becomes "C:\DOCS\" while the root "C:\" stays as it is; the search pattern and the
    // child paths are both built on this prefix.
    if (prefix.back() != '\\') prefix += '\\';
    platform::FindState state;
    platform::FindData found;
    platform::DosError err = dos.FindFirst(prefix + "*.*", kBranchMask, state, found);
    // Only the starting directory's search can fail the count, and kNoMoreFiles there just means
    // it is empty. A later directory that fails skips the loop below and adds nothing.
    if (first && Failed(err) && err != platform::DosError::kNoMoreFiles) return err;
    first = false;
    for (; err == platform::DosError::kNone; err = dos.FindNext(state, found)) {
      if (found.name.empty() || found.name[0] == '.') continue;
      if (found.attr & platform::kAttrDirectory) {
        ++out.directories;
        pending.push_back(prefix + found.name);
      } else {
        ++out.files;
        out.bytes += found.size;
      }
    }
    if (!gate.Tick(out)) {
      out.partial = true;
      break;
    }
  }
  return platform::DosError::kNone;
}

}  // namespace

platform::DosError CountHostBranch(const std::string& host_dir, const BranchOptions& options,
                                   BranchFigures& out) {
  out = BranchFigures();
  struct stat st;
  // A directory that is not there is a missing path to DOS, not a missing file.
  if (stat(host_dir.c_str(), &st) != 0) {
    return errno == ENOENT ? platform::DosError::kPathNotFound : platform::DosErrorFromErrno(errno);
  }
  if (!S_ISDIR(st.st_mode)) return platform::DosError::kPathNotFound;
  // The drive map may name a root through a link: the branch is where it leads.
  std::string top = host_dir;
  if (struct stat own; lstat(host_dir.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
    if (char* real = realpath(host_dir.c_str(), nullptr)) {
      top = real;
      free(real);
    }
  }
  BranchCounter counter(options, out);
  platform::HostTree tree;
  platform::HostWalkOptions walk;
  walk.keep_tree = false;  // counted as walked: nothing is kept
  const platform::HostWalkResult walked = platform::WalkHostTree(top, walk, counter, tree);
  if (walked.error != 0) {
    return walked.error == ENOENT || walked.error == ENOTDIR
               ? platform::DosError::kPathNotFound
               : platform::DosErrorFromErrno(walked.error);
  }
  return platform::DosError::kNone;
}

platform::DosError CountBranch(platform::Dos& dos, const std::string& path,
                               const BranchOptions& options, BranchFigures& out) {
  out = BranchFigures();
  if (auto* host = dynamic_cast<platform::HostDos*>(&dos)) {
    std::string host_dir;
    if (platform::DosError err = host->ResolvePath(path, host_dir); Failed(err)) return err;
    return CountHostBranch(host_dir, options, out);
  }
  return CountDosBranch(dos, path, options, out);
}

}  // namespace shelfwise
