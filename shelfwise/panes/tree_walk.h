// The walk of a whole drive for the directory pane: every directory below the
// drive root, by DOS path, in tree order, and the number of files seen.
//
// The walk lists what a DOS directory search for read-only, hidden,
// directory and archive entries ("*.*", mask 33h) returns, so system entries
// are neither listed nor walked, and the DOS names are those the search
// gives (8.3 names and BASIS~N aliases). It never follows a symbolic link
// (links to directories are not listed at all) and never enters a directory
// twice (device and inode). A local file system mounted inside the drive is
// part of it; a pseudo, network or FUSE one (proc, sysfs, nfs, fuse.*, ...,
// judged by its type) is listed as a leaf. A directory that cannot be read,
// or that is no longer the directory its parent listed, is listed without
// children. There is no limit on the number of directories, and paths are
// kept whole.
//
//   platform::Dos& dos = ...;
//   shelfwise::WalkOptions options;
//   options.progress = [&](const shelfwise::WalkCounts& c) {
//     ShowCounts(c.directories, c.files);  // on the caller's thread
//     return !EscPressed();                // false stops the walk
//   };
//   shelfwise::DriveWalk walk;
//   if (platform::DosError err = shelfwise::WalkDrive(dos, 'C', options, walk); Failed(err)) ...;
//   // "Sorting Directories..."
//   shelfwise::FillTree(std::move(walk.paths), tree);   // tree_lines.h
//   if (!walk.stopped) WriteTreeCache(...);             // tree_cache.h
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/attributes.h"
#include "platform/dos/errors.h"

namespace platform {
class Dos;
}  // namespace platform

namespace shelfwise {

// What the walk has found so far: directories below the root, and files.
struct WalkCounts {
  int64_t directories = 0;
  int64_t files = 0;
  bool operator==(const WalkCounts&) const = default;
};

// Called on the thread that runs the walk, while it runs: return false to
// stop it.
using WalkProgress = std::function<bool(const WalkCounts&)>;

struct WalkOptions {
  // Threads that read host directories: 0 chooses from the machine (at most
  // 8), 1 walks on the calling thread only. The tree, its order and its
  // counts do not depend on it. The walk through the DOS services (any Dos
  // but the host's) always runs on the calling thread.
  int threads = 0;
  // The progress is reported at most this often, and once more at the end
  // with the final counts (that last answer is not looked at). 0 reports
  // after every directory.
  std::chrono::milliseconds progress_interval{50};
  WalkProgress progress;
};

struct DriveWalk {
  // paths[0] is the drive root ("C:\"); the rest are in tree order (see
  // TreeOrderLess in tree_lines.h). Paths are CP437.
  std::vector<std::string> paths;
  WalkCounts counts;
  // The progress asked to stop: the paths hold what was found until then
  // (still in tree order), and should not be written to the cache.
  bool stopped = false;
  // What the walk of host directories learnt of the large directories'
  // extended attributes; WalkDrive hands it to the host DOS services, whose
  // next listing of such a directory asks only for files changed since.
  std::vector<platform::XattrMemo> xattr_memos;
};

// Walks drive `letter` of `dos`. For the host DOS services the host
// directories are read directly (on several threads); any other Dos is
// walked with FindFirst/FindNext. The DOS error when the drive or its root
// cannot be read (15 not mapped, 3 missing, 5 denied).
platform::DosError WalkDrive(platform::Dos& dos, char letter, const WalkOptions& options,
                             DriveWalk& out);

// Walks the host directory `host_root` as the root of drive `letter`. The
// DOS names are computed as the host DOS services compute them.
platform::DosError WalkHostDrive(const std::string& host_root, char letter,
                                 const WalkOptions& options, DriveWalk& out);

// Walks drive `letter` through FindFirst/FindNext only.
platform::DosError WalkDosDrive(platform::Dos& dos, char letter, const WalkOptions& options,
                                DriveWalk& out);

}  // namespace shelfwise
