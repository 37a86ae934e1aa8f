/*
 * Gathers a drive's directories and counts its files. WalkDrive picks the route: the host DOS
 * services supply a root directory for WalkHostDrive, any other Dos is searched by WalkDosDrive.
 * The latter keeps a stack of indices into the growing path list, appends each directory's
 * children to that list, and sorts it once the stack is empty or the progress callback has said
 * stop.
 */
#include "shelfwise/panes/tree_walk.h"

#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/find.h"
#include "platform/dos/host_dos.h"
#include "shelfwise/panes/tree_lines.h"
#include "shelfwise/panes/walk_progress.h"

namespace shelfwise {
namespace {

// Read-only, hidden, directory and archive: system entries stay out.
constexpr uint8_t kWalkMask = platform::kAttrReadOnly | platform::kAttrHidden |
                              platform::kAttrDirectory | platform::kAttrArchive;

char UpperLetter(char letter) {
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

}  // namespace

platform::DosError WalkDrive(platform::Dos& dos, char letter, const WalkOptions& options,
                             DriveWalk& out) {
  letter = UpperLetter(letter);
  if (auto* host = dynamic_cast<platform::HostDos*>(&dos)) {
    const std::string& root = host->drives().Root(letter);
    if (root.empty()) {
      out = DriveWalk();
      return platform::DosError::kInvalidDrive;
    }
    const platform::DosError err = WalkHostDrive(root, letter, options, out);
    // Handed over even when the walk failed; a move alone does not promise an empty vector, hence
    // the clear.
    host->RememberAttributes(std::move(out.xattr_memos));
    out.xattr_memos.clear();
    return err;
  }
  return WalkDosDrive(dos, letter, options, out);
}

platform::DosError WalkDosDrive(platform::Dos& dos, char letter, const WalkOptions& options,
                                DriveWalk& out) {
  out = DriveWalk();
  letter = UpperLetter(letter);
  if (!dos.DriveExists(letter)) return platform::DosError::kInvalidDrive;
  out.paths.push_back(std::string{letter, ':', '\\'});

  ProgressGate gate(options);
  std::vector<size_t> to_walk = {0};  // indices into out.paths
  std::vector<std::string> children;
  while (!to_walk.empty()) {
    const size_t index = to_walk.back();
    to_walk.pop_back();
    std::string prefix = out.paths[index];
    if (prefix.back() != '\\') prefix += '\\';

    platform::FindState state;
    platform::FindData found;
    platform::DosError err = dos.FindFirst(prefix + "*.*", kWalkMask, state, found);
    // Only the root's failure fails the walk. An empty root is no failure, and a deeper directory
    // whose search fails just stays without children.
    if (index == 0 && Failed(err) && err != platform::DosError::kNoMoreFiles) {
      out = DriveWalk();
      return err;
    }
    children.clear();
    for (; err == platform::DosError::kNone; err = dos.FindNext(state, found)) {
      if (found.name.empty() || found.name[0] == '.') continue;
      if (!platform::MaskAdmits(kWalkMask, found.attr)) continue;
      if (found.attr & platform::kAttrDirectory) {
        children.push_back(prefix + found.name);
      } else {
        ++out.counts.files;
      }
    }
    out.counts.directories += static_cast<int64_t>(children.size());
    // Walked in the order the search returned them.
    for (size_t i = children.size(); i-- > 0;) {
      // With 3 paths and 2 children this pushes 4, then 3, so the first child is popped first. The
      // indices count from the size before the append below, so this loop must precede it.
      to_walk.push_back(out.paths.size() + i);
    }
    for (std::string& child : children) out.paths.push_back(std::move(child));
    if (!gate.Tick(out.counts)) {
      out.stopped = true;
      break;
    }
  }
  // Sorting moves the paths, so it must wait until the indices in to_walk are no longer used.
  SortTree(out.paths);
  gate.Final(out.counts);
  return platform::DosError::kNone;
}

}  // namespace shelfwise
