// The main loop: the focus goes back and forth between the two panes until
// the user leaves.
#include "screenkit/shelf/kit.h"
#include "shelfwise/shell/main_screen.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

bool Leaving(const ShelfState& s, uint8_t last) {
  return (last == key::kEnter || last == key::kEsc || last == key::kMouseLeftButton) &&
         s.OptionIndex == kExitOption;
}

bool IsAny(uint8_t k, std::initializer_list<uint8_t> keys) {
  for (uint8_t x : keys) {
    if (x == k) return true;
  }
  return false;
}

// Reads keys for a pane until one of its end keys; Esc and the right
// button end every pane.
uint8_t ReadPaneKeys(ShelfState& s, std::initializer_list<uint8_t> end_keys) {
  for (;;) {
    const uint8_t k = s.machine.kit.ReadKey();
    if (k == key::kEsc || k == key::kMouseRightButton || IsAny(k, end_keys)) return k;
  }
}

uint8_t RunDirectoryPhase(ShelfState& s) {
  return ReadPaneKeys(s, {0, key::kEnter, key::kMouseRightMiddle, key::kMouseRightButton,
                          key::kMouseLeftButton, key::kF2, key::kF4, key::kF6, key::kRight});
}

uint8_t RunFilePhase(ShelfState& s) {
  return ReadPaneKeys(s, {0, key::kEnter, 'F', 'L', key::kMouseRightButton,
                          key::kMouseLeftButton, key::kF2, key::kF4, key::kLeft});
}

constexpr int kWhite = 15, kYellow = 14, kBlack = 0;

}  // namespace

void MainLoop(ShelfState& s) {
  auto& kit = s.machine.kit;
  PaintMainScreen(s);
  DrawAlarmMark(s);
  for (;;) {
    // The directory pane has the focus.
    s.DirPaneActive = true;
    DrawPaneFrames(s, true);
    kit.PutPlain(40, 23, std::string(33, ' '));
    DrawPaneHeadings(s, true);
    DrawKeyLineEnd(s, true);
    uint8_t last = RunDirectoryPhase(s);
    if (Leaving(s, last)) return;
    if (last != key::kRight && last != key::kMouseRightButton) continue;

    // The file pane has the focus.
    s.DirPaneActive = false;
    DrawKeyLineEnd(s, false);
    DrawPaneFrames(s, false);
    DrawPaneHeadings(s, false);
    do {
      kit.PutHotKeyText(40, 23, kYellow, kBlack, kWhite, kBlack,
                        "^Space^  tag/untag hilighted file");
      last = RunFilePhase(s);
      if (Leaving(s, last)) return;
    } while (last != key::kMouseRightButton && last != key::kLeft);
    kit.ClearArea(34, 10, 34, 21, Colour(s, 3), Colour(s, 5));
  }
}

}  // namespace shelfwise
