// The message box, the prompt frame, the information window and the small
// keyboard and sound services they use.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos/dos.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

using fixed_colour::kBlack, fixed_colour::kWhite, fixed_colour::kYellow;

// Widest title of the information window: the room between its sides.
constexpr size_t kInfoTitleWidth = 49;

// Centred on a row from column 40 minus half the length, but never left of
// column 1, so that a full 80-character line keeps its first character.
void PutCentredOnScreen(screenkit::ShelfKit& kit, int row, int fg, int bg, std::string_view text) {
  const int col = std::max(1, 40 - static_cast<int>(text.size()) / 2);
  kit.PutText(col, row, fg, bg, text);
}

}  // namespace

void ShowError(ShelfState& state, std::string_view subject, MessageCode code) {
  if (code == MessageCode::kNone || code == MessageCode::kNoneToo) {
    state.PendingIoResult = platform::DosError::kNone;
    return;
  }
  // The access message names what was refused: where a caller has no name
  // for it, the directory being worked in stands there.
  std::string named;
  if (code == MessageCode::kAccessDenied && subject.empty()) {
    named = state.CurrentPath.empty() ? state.machine.dos.CurrentDirectory(0) : state.CurrentPath;
    if (named.size() > 3 && named.back() == '\\') named.pop_back();
    subject = named;
  }
  const std::string message = MessageText(code, subject);
  screenkit::ShelfKit& kit = state.machine.kit;
  const int fg = Colour(state, ColourRole::kHighlightFg);
  const int bg = Colour(state, ColourRole::kHighlightBg);
  kit.OpenWindowAt(Layout(state).Bottom(), 1, 21, 80, 25, kBlack, kBlack, 0);
  kit.DrawBox(1, 21, 80, 24, fg, bg, 2);
  Beep(state);
  kit.PutCentred(21, fg, bg, " ERROR ");
  PutCentredOnScreen(kit, 23, fg, bg, message);
  WaitAnyKey(state, 25);
  kit.CloseWindow();
  state.PendingIoResult = platform::DosError::kNone;
}

void OpenPromptFrame(ShelfState& state, std::string_view title) {
  screenkit::ShelfKit& kit = state.machine.kit;
  const int fg = Colour(state, ColourRole::kHighlightFg);
  const int bg = Colour(state, ColourRole::kHighlightBg);
  if (kit.WindowCount() == 0) {
    const ShelfLayout l = Layout(state);
    if (l.cols > screenkit::Screen::kCols) {
      // On a wider screen the frame stands centred on the rows below the
      // panes; the rest of those rows is the pattern, so that no part of a
      // line of the main screen shows beside it. The window keeps all of
      // them and gives them back.
      const int pattern_fg = Colour(state, ColourRole::kPatternFg);
      const int pattern_bg = Colour(state, ColourRole::kPatternBg);
      kit.OpenWindowAt({0, l.Bottom().row}, 1, 21, l.cols, 25, pattern_fg, pattern_bg, 0);
      kit.FillArea(1, 21, l.cols, 25, kBackgroundPattern, pattern_fg, pattern_bg);
      kit.SetOrigin(l.Bottom());
      kit.DrawBox(1, 21, 80, 25, fg, bg, 0);
    } else {
      kit.OpenWindowAt(l.Bottom(), 1, 21, 80, 25, fg, bg, 0);
    }
    kit.DrawFrame(1, 21, 80, 24, fg, bg, 2);
    kit.ClearRow(25, kWhite, kBlack);
    kit.PutHotKeyText(3, 25, kYellow, kBlack, kWhite, kBlack, "^Esc^-Quit");
    kit.PutHotKeyText(65, 25, kYellow, kBlack, kWhite, kBlack, "^Enter^-Accept");
  } else {
    // Until the window open now closes, the frame's lines are written at
    // its places.
    kit.SetOrigin(Layout(state).Bottom());
    kit.DrawBox(1, 21, 80, 24, fg, bg, 2);
  }
  if (!title.empty()) {
    std::string text = " " + std::string(title) + " ";
    if (text.size() > kMessageWidth) text.resize(kMessageWidth);
    PutCentredOnScreen(kit, 21, fg, bg, text);
  }
}

void OpenInfoWindow(ShelfState& state, std::string_view title) {
  screenkit::ShelfKit& kit = state.machine.kit;
  const int fg = Colour(state, ColourRole::kHighlightFg);
  const int bg = Colour(state, ColourRole::kHighlightBg);
  kit.OpenWindowAt(Layout(state).Middle(), 15, 11, 65, 18, fg, bg, 7);
  // A longer title would run over the frame and the shadow.
  kit.PutBetween(16, 64, 12, fg, bg, title.substr(0, kInfoTitleWidth));
  std::string separator(1, '\xCC');
  separator.append(49, '\xCD');
  separator += '\xB9';
  kit.PutPlain(15, 13, separator);
}

void WaitAnyKey(ShelfState& state, int row) {
  screenkit::ShelfKit& kit = state.machine.kit;
  kit.PutCentred(row, kWhite, kBlack, "Press any key to continue");
  // The key only dismisses what is shown: the key hook is set aside, so that
  // it never starts a command from inside a message box.
  screenkit::ShelfKit::KeyHook hook = kit.key_hook();
  kit.SetKeyHook(nullptr);
  kit.ReadKey();
  kit.SetKeyHook(std::move(hook));
}

void Beep(ShelfState& state) {
  if (!state.SoundOn) return;
  state.machine.kit.PlaySound({{800, 150}, {600, 100}});
}

void FlushKeyboard(ShelfState& state) { state.machine.kit.FlushKeyboard(); }

}  // namespace shelfwise
