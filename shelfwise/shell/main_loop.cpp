// The main loop: the focus goes back and forth between the two panes until
// the user leaves.
#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/drives.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/shell/main_screen.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

using fixed_colour::kBlack, fixed_colour::kWhite, fixed_colour::kYellow;

}  // namespace

void MainLoop(ShelfState& s) {
  auto& kit = s.machine.kit;
  PaintMainScreen(s);
  DrawAlarmMark(s);
  for (;;) {
    // The directory pane has the focus.
    s.DirPaneActive = true;
    DrawPaneFrames(s, true);
    kit.PutPlain(40, Layout(s).HintRow(), std::string(33, ' '));
    DrawPaneHeadings(s, true);
    RunDirectoryPane(s, s.CurrentPath);
    uint8_t last = s.TreePane.PaneLastKey;
    if (ExitChosen(s)) return;

    // The file pane has the focus.
    s.DirPaneActive = false;
    SetUpFilePane(s);
    DrawKeyLineEnd(s, false);
    DrawPaneFrames(s, false);
    DrawPaneHeadings(s, false);
    do {
      FreeSpaceLine(s);
      // A new filter, or the focus just handed over: the list starts on its first entry.
      if ((s.OptionIndex == kFilterOption && (last == key::kEnter || last == 'F')) ||
          last == key::kMouseRightButton || last == key::kRight) {
        s.FilePane.PaneRemembered = s.FilePane.PaneCurrent = s.FilePane.PaneTop = 1;
      }
      kit.PutHotKeyText(40, Layout(s).HintRow(), kYellow, kBlack, kWhite, kBlack,
                        "^Space^  tag/untag hilighted file");
      RunPaneList(s, s.FilePane, FileItems(s), PaneMode::kReadKeys);
      last = s.FilePane.PaneLastKey;
      if (ExitChosen(s)) return;
    } while (last != key::kMouseRightButton && last != key::kLeft);
    // The highlighted file stays marked while the directory pane has the focus.
    DrawFileMarker(s);
  }
}

}  // namespace shelfwise
