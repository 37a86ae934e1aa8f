// Moving a file or a whole directory to another host file system, where
// rename(2) cannot: everything is copied whole first, through the copy that
// writes to a temporary name, and a source goes only once its copy is there.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/errors.h"
#include "platform/dos/file_copy.h"
#include "platform/dos/host_tree.h"

namespace platform {

// Moves the file or link `host_from` to `host_to` on another file system,
// never replacing a target (80). The file is copied whole under a temporary
// name with its mode, owner, times and user attributes, synced, then given
// its name; the source is removed only after that, and only when it did not
// change meanwhile (one that another program removed meanwhile leaves its
// copy, the file that was there when the move began). A stop, a full disk
// (4) or any failure leaves the source as it was and no copy. A directory
// or any other kind of file gives 17.
CopyResult MoveFileAcrossDevices(const std::string& host_from, const std::string& host_to,
                                 const CopyControl& control = {});

// MoveFileAcrossDevices for the DOS layer's rename, where an existing target
// gives 5.
DosError MoveAcrossDevices(const std::string& host_from, const std::string& host_to);

// A directory tree about to move, as it was when it was walked and checked.
struct TreeMovePlan {
  HostTree tree;       // entry 0 the top (its host path); names in byte order
  size_t files = 0;    // files and links
  uint64_t bytes = 0;  // what the copy takes on its disk, in whole blocks

  const std::string& host_from() const { return tree.entries.front().name; }
};

// Walks the tree `host_from` (links not followed) and checks that all of it
// can be copied and then removed, before anything changes: 5 (with the host
// path in `subject`) for what cannot be read, a directory that cannot be
// written, the top's own directory when it cannot be, a top that is itself a
// mount point, and a FIFO, socket or device; 16 for a directory inside on
// which another file system is mounted (it could be neither copied along nor
// removed).
DosError PlanTreeMove(const std::string& host_from, TreeMovePlan& plan, std::string& subject);

struct TreeMoveControl {
  // Asked between files and between the chunks of one: true stops the move
  // while it copies, and the copy made so far is removed again.
  std::function<bool()> stop;
  // Told the host path of each entry before it is copied, with the number
  // of files copied so far.
  std::function<void(const std::string& host_path, size_t files_done)> progress;
  // Where the copies note their directories (see CopyControl::journal).
  CopyJournal* journal = nullptr;
};

enum class TreeMoveOutcome : uint8_t {
  kMoved,         // the copy is whole and the source gone
  kNothingMoved,  // a stop or a failure while copying: the source is whole, the copy gone
  kCopyLeft,      // as kNothingMoved, but part of the copy could not be removed again
  kSourceLeft,    // the copy is whole, but part of the source could not be removed
};

struct [[nodiscard]] TreeMoveResult {
  TreeMoveOutcome outcome = TreeMoveOutcome::kMoved;
  DosError error = DosError::kNone;  // what ended it; kNone for a stop
  bool stopped = false;
  // The entry of `subject` is not the one walked (something else took its
  // name), or it changed while it was copied; `error` is then 31.
  bool changed = false;
  std::string subject;  // the host path `error` concerns
};

// Moves the planned tree to `host_to` (which must not exist) on another file
// system: every directory made and every file copied whole (read through the
// handles of the directories walked, each checked to be the one walked) (hidden, system
// and dot-named ones alike; links as links), the directories given their
// mode, owner, times and user attributes, the copy synced; then the source
// is removed, children before their directory, a file that changed since it
// was copied kept (one that another program removed meanwhile is no
// failure: its copy stays). No source is removed before the whole copy
// exists.
TreeMoveResult MoveTreeAcrossDevices(const TreeMovePlan& plan, const std::string& host_to,
                                     const TreeMoveControl& control = {});

}  // namespace platform
