// The figures of a directory's branch: how many subdirectories and files lie
// below it at every level, and the bytes the files hold.
//
// The branch holds what the directory search lists: directories, files, and
// links that lead to a file, which count with their target's size (a link to
// a directory, a dangling link, FIFOs and devices are not counted). The walk
// never descends through a link, enters the local file systems mounted in
// the branch but never a pseudo, network or FUSE one (the mount point itself
// is counted), and never enters one directory twice (device and inode), so a
// bind mount cannot loop it. A directory that cannot be read counts as empty.
// Hidden and system entries are counted; the directory itself is not.
//
//   shelfwise::BranchOptions options;
//   options.progress = [&](const shelfwise::BranchFigures& f) {
//     ShowRunning(f);          // on the caller's thread
//     return !EscPressed();    // false stops the walk: f.partial is set
//   };
//   shelfwise::BranchFigures figures;
//   if (Failed(shelfwise::CountBranch(dos, "C:\\DOCS", options, figures))) ...;
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/dos/errors.h"

namespace platform {
class Dos;
}  // namespace platform

namespace shelfwise {

struct BranchFigures {
  uint64_t directories = 0;
  uint64_t files = 0;
  uint64_t bytes = 0;  // the sum of the file sizes, not the space allocated
  // The progress asked to stop: the figures are what was counted until then.
  bool partial = false;
  bool operator==(const BranchFigures&) const = default;
};

// Called on the walking thread while it runs; false stops the walk.
using BranchProgress = std::function<bool(const BranchFigures&)>;

struct BranchOptions {
  // Reports at most this often (0: after every directory); there is no
  // report of the final figures, the caller has them.
  std::chrono::milliseconds progress_interval{50};
  BranchProgress progress;
};

// Counts the branch of the DOS directory `path` (a root or a directory,
// trailing backslash allowed). For the host DOS services the host
// directories are read directly; any other Dos is searched with
// FindFirst/FindNext. The DOS error when the directory itself cannot be
// read.
platform::DosError CountBranch(platform::Dos& dos, const std::string& path,
                               const BranchOptions& options, BranchFigures& out);

// Counts the branch of a host directory.
platform::DosError CountHostBranch(const std::string& host_dir, const BranchOptions& options,
                                   BranchFigures& out);

}  // namespace shelfwise
