/*
 * Paints the two-pane main screen and connects the kit's key, idle and resize hooks to the
 * routines that serve it. PaintMainScreen starts on option 1, draws the static parts and then
 * installs the hooks; a resize goes through RedrawMainScreen instead, which keeps the option and
 * the focus and adds the frames, headings and lists on top. What is drawn depends on the shared
 * state: OptionIndex, DirPaneActive, DateLineOn and the menu settings. Later drawing covers
 * earlier drawing, so the order of the calls matters throughout.
 */
#include "shelfwise/shell/main_screen.h"

#include <array>
#include <string>

#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/drives.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

// In option order, so entry 0 belongs to option 1. The order must agree with kOptionLetters and
// with the option numbers that RunOption tests.
constexpr std::array<std::string_view, 10> kDescriptions = {
    " Copy selected files or a directory to any drive",
    " Delete selected files or a directory",
    " Rename selected files or a directory",
    " Move selected files or a directory anywhere on the current drive",
    " Add a new directory or create a new file in the current directory",
    " Show available disk space for any disk drive",
    " Change the current file filter",
    " Print the current file, directory listing or the directory tree",
    " Execute a DOS command from the current directory",
    " Exit SHELFWISE",
};

// The position plus one is the option number, C being 1 and O being 9. Exit, option 10, has no
// letter here and is reached with Esc or by moving along the bar. RunHotKey sees keys first, so a
// letter it handles, such as L or T, would never get through to this list.
constexpr std::string_view kOptionLetters = "CDRMNSFPO";

// The single letters marked here (H, L, A, V, E) are accepted by RunHotKey alongside their
// function keys, so a change there has to be repeated in this text.
constexpr std::string_view kKeyLine =
    "^F1^-^H^elp  ^F2^-^L^ocate  ^F3^-^A^ttributes  ^F4^-Drive  ^F5^-Sort  ^F6^-^V^iew  "
    "^F7^-^E^dit  ^F8^-Info  ";

// The pattern behind the main screen: a light shade.
constexpr uint8_t kPatternChar = kBackgroundPattern;

using fixed_colour::kBlack, fixed_colour::kLightGrey, fixed_colour::kWhite, fixed_colour::kYellow;

}  // namespace

// Options count from 1; an index outside 1 to 10 gives an empty text instead of reading past the
// array.
std::string_view OptionDescription(int index) {
  return index >= 1 && index <= 10 ? kDescriptions[static_cast<size_t>(index - 1)] : "";
}

// 'F' is found at position 6 and gives option 7; 0 means that the key is no option letter. Only
// capitals match, which works because DispatchKey turns a to z into capitals first.
int OptionOfLetter(uint8_t key) {
  auto pos = kOptionLetters.find(static_cast<char>(key));
  return key != 0 && pos != std::string_view::npos ? static_cast<int>(pos) + 1 : 0;
}

void DrawMainOptionBar(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  auto& kit = s.machine.kit;
  const int c = Layout(s).Centre();
  kit.SetOptionBarColours(Colour(s, ColourRole::kTextFg), Colour(s, ColourRole::kScreenBg),
                          Colour(s, ColourRole::kHighlightFg), Colour(s, ColourRole::kHighlightBg));
  // A copy, so that the call below cannot change the shared OptionIndex.
  int position = s.OptionIndex;
  kit.OptionBar(4 + c, 3, "", kMainOptions, position, false);
  std::string description(OptionDescription(s.OptionIndex));
  // Padded to a fixed width so that a shorter description wipes out the rest of a longer one drawn
  // before it.
  description.resize(73, ' ');
  kit.PutText(4 + c, 4, Colour(s, ColourRole::kTextFg), Colour(s, ColourRole::kScreenBg),
              description);
  // The bar colours stay set in the kit, so the main bar's own are replaced here for whichever
  // option bar is drawn next.
  kit.SetOptionBarColours(Colour(s, ColourRole::kHighlightFg), Colour(s, ColourRole::kHighlightBg),
                          kWhite, kBlack);
}

// OptionIndex is set before painting because the option bar and its description are drawn from it.
void PaintMainScreen(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  s.OptionIndex = 1;
  PaintMainScreenParts(s);
  InstallHooks(s);
}

// Draws only what does not depend on the focus. The fill covers the whole screen, so the caller
// has to draw the pane frames, headings and lists again afterwards.
void PaintMainScreenParts(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  auto& kit = s.machine.kit;
  const ShelfLayout l = Layout(s);
  // Added to columns meant for an 80-column screen: with an offset of 20 the title box starts at
  // column 23 instead of 3. The pane area takes its right edge from the layout instead and widens
  // with the screen.
  const int c = l.Centre();
  kit.FillArea(1, 1, l.cols, l.rows, kPatternChar, Colour(s, ColourRole::kPatternFg),
               Colour(s, ColourRole::kPatternBg));
  // Title box with its shadow.
  kit.DrawBox(2 + c, 3, 78 + c, 6, kWhite, kBlack, 0);
  // One column right of and one row above the black box, which leaves that box visible at the left
  // and on row 6. The date line and the alarm mark are later written on that row.
  kit.DrawBox(3 + c, 2, 79 + c, 5, Colour(s, ColourRole::kFrameFg),
              Colour(s, ColourRole::kScreenBg), 2);
  const std::string_view title = " S H E L F W I S E ";
  // The title has 19 characters, so it starts 9 columns left of column 40 and runs from 31 to 49,
  // before the centring offset.
  kit.PutText(40 + c - static_cast<int>(title.size()) / 2, 2, Colour(s, ColourRole::kTextFg),
              Colour(s, ColourRole::kScreenBg), title);
  DrawMainOptionBar(s);
  // The pane area with its shadow.
  kit.DrawBox(2, 9, l.cols - 2, l.FooterRow() + 1, kWhite, kBlack, 0);
  kit.DrawBox(3, 9, l.cols - 1, l.FooterRow(), Colour(s, ColourRole::kTextFg),
              Colour(s, ColourRole::kScreenBg), 0);
  kit.PutHotKeyText(6, l.HintRow(), kYellow, kBlack, kWhite, kBlack, "^\x1A \x1B^  Change Windows");
  FreeSpaceLine(s);
  kit.PutHotKeyText(1 + c, l.KeyRow(), Colour(s, ColourRole::kHighlightBg),
                    Colour(s, ColourRole::kScreenBg), Colour(s, ColourRole::kTextFg),
                    Colour(s, ColourRole::kScreenBg), kKeyLine);
  KeepKeyLineWidth(s);
}

// Swapping the two calls in a branch would leave the unfocused pane's line in the shared column.
void DrawPaneFrames(ShelfState& s, bool directory_focused) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  auto& kit = s.machine.kit;
  // The frames share column 33: the focused one is drawn last.
  const int frame = Colour(s, ColourRole::kFrameFg), text = Colour(s, ColourRole::kTextFg);
  const int bg = Colour(s, ColourRole::kScreenBg);
  const ShelfLayout l = Layout(s);
  if (directory_focused) {
    kit.DrawFrame(33, 9, l.FileRight(), l.PaneBottom(), frame, bg, 1);
    kit.DrawFrame(3, 9, 33, l.PaneBottom(), frame, bg, 2);
  } else {
    kit.DrawFrame(3, 9, 33, l.PaneBottom(), text, bg, 1);
    kit.DrawFrame(33, 9, l.FileRight(), l.PaneBottom(), frame, bg, 2);
  }
}

void DrawPaneHeadings(ShelfState& s, bool directory_focused) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  auto& kit = s.machine.kit;
  const int on_fg = Colour(s, ColourRole::kHighlightFg);
  const int on_bg = Colour(s, ColourRole::kHighlightBg);
  const int off_fg = Colour(s, ColourRole::kTextFg), off_bg = Colour(s, ColourRole::kScreenBg);
  DrawDirectoryHeading(s, directory_focused ? on_fg : off_fg, directory_focused ? on_bg : off_bg,
                       31);
  const ShelfLayout l = Layout(s);
  std::string label = std::string(s.ShowTimes ? "Time" : "Attr") + "   ";
  // The host-name column's heading runs on to the pane's right frame.
  if (l.HostColumn()) {
    std::string host(kHostNameHeading);
    // Counts both end columns: from 80 to 120 would be 41 cells. A longer heading is cut to fit.
    host.resize(static_cast<size_t>(l.FileRight() - l.HostCol() + 1), ' ');
    label += host;
  }
  // The file heading starts at column 33 with the focus and at 34 without it, so the row is
  // cleared first or the old highlight would remain in column 33. The extra leading blank in the
  // focused text keeps "Filename" at column 38 in both cases.
  kit.FillArea(33, 8, l.cols, 8, kPatternChar, Colour(s, ColourRole::kPatternFg),
               Colour(s, ColourRole::kPatternBg));
  if (directory_focused) {
    kit.PutText(34, 8, off_fg, off_bg, "    Filename        Size     Date      " + label);
  } else {
    kit.PutText(33, 8, on_fg, on_bg, "     Filename        Size     Date      " + label);
  }
}

void DrawKeyLineEnd(ShelfState& s, bool directory_focused) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  DrawKeyLineTail(s, directory_focused);
}

// Writes a blank when no alarm is armed, which erases an earlier mark.
void DrawAlarmMark(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  s.machine.kit.PutText(37 + Layout(s).Centre(), 6, kYellow, kBlack,
                        s.MenuSettings.AlarmArmed ? "\x0E" : " ");
}

void DrawDateLine(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  auto& kit = s.machine.kit;
  const int c = Layout(s).Centre();
  // Only the time is read anew on each call; the date is the text stored in the settings.
  const std::string date = s.MenuSettings.TodayText + "      " + TimeText(s) + "   ";
  kit.PutText(40 + c - static_cast<int>(date.size()) / 2, 6, kLightGrey, kBlack, date);
  kit.PutHotKeyText(3 + c, 6, kYellow, kBlack, kWhite, kBlack, "^Tab^ Select");
  kit.PutHotKeyText(65 + c, 6, kYellow, kBlack, kWhite, kBlack, "^Enter^ Execute");
  // The date line covers column 37: the note goes on top of it again.
  if (s.MenuSettings.AlarmArmed) DrawAlarmMark(s);
}

// The resize hook. It neither resets OptionIndex nor installs the hooks again, and a date line
// that a command has switched off stays hidden.
void RedrawMainScreen(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  auto& kit = s.machine.kit;
  const bool directory = s.DirPaneActive;
  PaintMainScreenParts(s);
  DrawAlarmMark(s);
  if (s.DateLineOn) DrawDateLine(s);
  DrawPaneFrames(s, directory);
  DrawPaneHeadings(s, directory);
  DrawKeyLineEnd(s, directory);
  // The focused pane's list takes its rows (and columns) from the new size.
  if (directory) {
    SetUpDirectoryPane(s);
    RunPaneList(s, s.TreePane, TreeItems(s), PaneMode::kDrawHighlight);
  } else {
    SetUpFilePane(s);
    DrawTreeAside(s);
    kit.PutHotKeyText(40, Layout(s).HintRow(), kYellow, kBlack, kWhite, kBlack,
                      "^Space^  tag/untag hilighted file");
  }
  RefreshFileList(s);
  SummaryLine(s);
}

// The hooks hold a reference to the state, so it must stay at the same address and outlive them.
// DispatchKey removes the key hook while a command runs and calls this to put it back. The key is
// passed by reference because DispatchKey may replace it, for example with 0 after a copy.
void InstallHooks(ShelfState& s) {
  auto& kit = s.machine.kit;
  kit.SetKeyHook([&s](uint8_t& key) { DispatchKey(s, key); });
  kit.SetIdleHook([&s] { IdleRoutine(s); });
  kit.SetResizeHook([&s] { RedrawMainScreen(s); });
}

// The flag goes straight to the kit's blink switch, so despite the function's name true asks for
// blinking.
void SetBrightBackgrounds(ShelfState& s, bool blink) { s.machine.kit.SetBlink(blink); }

}  // namespace shelfwise
