#include "shelfwise/panes/tree_chooser.h"

#include <algorithm>

#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"

namespace shelfwise {

namespace key = screenkit::key;

bool ChooseTreeDirectory(ShelfState& s, std::string& dos_dir) {
  const DriveTreeRecord& tree = s.DriveTree;
  const int count = tree.TreeCount();
  if (count < 1) return false;
  PaneCursor chooser;
  chooser.PaneSetup = DirectoryPaneSettings(s);
  chooser.PaneCurrent =
      std::clamp(s.DirPaneActive ? s.Pane.PaneCurrent : tree.RememberedEntry, 1, count);
  chooser.PaneTop =
      std::clamp(s.DirPaneActive ? s.Pane.PaneTop : tree.RememberedTop, 1, chooser.PaneCurrent);
  const TreeItems items(s);
  ClearTreeArea(s);
  DrawTreeFrameLine(s, true);
  RunPaneList(s, chooser, items, PaneMode::kDrawHighlight);
  bool chosen = false;
  for (;;) {
    const uint8_t k = s.machine.kit.ReadKey();
    if (k == key::kEnter || k == key::kMouseLeftButton) {
      chosen = true;
      break;
    }
    if (k == key::kEsc || k == key::kMouseRightButton) break;
    MovePaneHighlight(s, chooser, items, k);
  }
  dos_dir = WithBackslash(tree.TreePaths[static_cast<size_t>(chooser.PaneCurrent - 1)]);
  if (s.DirPaneActive) {
    ClearTreeArea(s);
    DrawTreeFrameLine(s, true);
    RunPaneList(s, s.Pane, items, PaneMode::kDrawPlain);
  } else {
    DrawTreeAside(s);
  }
  return chosen;
}

}  // namespace shelfwise
