/*
 * Lets the user pick a directory from a drive's tree in the tree area. ChooseTreeDirectory selects
 * the tree and a valid starting position, RunChooser moves that local cursor until a key or button
 * ends the loop, and the tree area is then redrawn from the shared state.
 */
#include "shelfwise/panes/tree_chooser.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"
#include "platform/dos/path.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"

namespace shelfwise {

namespace key = screenkit::key;

namespace {

// Reads keys on the chooser's own position over `tree` until one chooses or leaves.
bool RunChooser(ShelfState& s, const DriveTreeRecord& tree, PaneCursor& chooser) {
  const TreeItems items(tree);
  ClearTreeArea(s);
  DrawTreeFrameLine(s, true);
  RunPaneList(s, chooser, items, PaneMode::kDrawHighlight);
  for (;;) {
    const uint8_t k = s.machine.kit.ReadKey();
    if (k == key::kEnter || k == key::kMouseLeftButton) return true;
    if (k == key::kEsc || k == key::kMouseRightButton) return false;
    MovePaneHighlight(s, chooser, items, k);
  }
}

}  // namespace

bool ChooseTreeDirectory(ShelfState& s, char drive, std::string& dos_dir) {
  const char tree_drive = s.DriveTree.TreeDrive.empty() ? 0 : s.DriveTree.TreeDrive[0];
  const char letter = platform::DosUpper(drive);
  // Drive 0 means the drive of the tree already in s.DriveTree, so nothing is loaded for it.
  const bool own = drive == 0 || letter == tree_drive;
  DriveTreeRecord other;
  PaneCursor chooser;
  chooser.PaneSetup = DirectoryPaneSettings(s);
  if (own) {
    chooser.PaneCurrent = s.TreePane.PaneCurrent;
    chooser.PaneTop = s.TreePane.PaneTop;
  } else {
    // Floppy disks change without notice: their tree is always read.
    LoadTree(s, other, std::string(1, letter) + ":\\", letter == 'A' || letter == 'B');
    (void)FindInTree(other, s.machine.dos.CurrentDirectory(letter), chooser);
  }
  const DriveTreeRecord& tree = own ? s.DriveTree : other;
  const int count = tree.TreeCount();
  if (count < 1) return false;
  // Positions count from 1, and the top may not lie below the highlight: with 5 entries, current 9
  // and top 7 both become 5.
  chooser.PaneCurrent = std::clamp(chooser.PaneCurrent, 1, count);
  chooser.PaneTop = std::clamp(chooser.PaneTop, 1, chooser.PaneCurrent);
  const bool chosen = RunChooser(s, tree, chooser);
  // Set even when the user leaves, so callers must go by the result; only an empty tree leaves
  // dos_dir untouched.
  dos_dir = WithBackslash(tree.TreePaths[static_cast<size_t>(chooser.PaneCurrent - 1)]);
  if (s.DirPaneActive) {
    ClearTreeArea(s);
    DrawTreeFrameLine(s, true);
    RunPaneList(s, s.TreePane, TreeItems(s), PaneMode::kDrawPlain);
  } else {
    DrawTreeAside(s);
  }
  return chosen;
}

}  // namespace shelfwise
