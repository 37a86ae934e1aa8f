#include "shelfwise/accessories/calculator.h"

#include <string>
#include <string_view>

#include "shelfwise/accessories/accessory_keys.h"
#include "shelfwise/accessories/calculator_logic.h"
#include "shelfwise/state/colours.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;
using fixed_colour::kBlack;
using fixed_colour::kRed;
using fixed_colour::kWhite;
using fixed_colour::kYellow;

// The whole screen is kept here while the calculator is open.
constexpr int kScreenSlot = 3;

// The keypad: five rows of five 3-character buttons, each with the key a
// click on it gives. The first row and the first and last column are the
// function buttons. Labels are CP437: FD is ², FB √, E3 π, F1 ±.
constexpr int kButtonCols[] = {6, 11, 16, 21, 26};
constexpr int kButtonRows[] = {13, 15, 17, 19, 21};
constexpr int kButtonWidth = 3;
struct Button {
  std::string_view label;
  uint8_t key;
};
constexpr Button kButtons[5][5] = {
    {{"MC ", 'K'}, {"MR ", 'G'}, {"Mem", 'M'}, {" % ", '%'}, {" / ", '/'}},
    {{" \xFD ", 'S'}, {" 7 ", '7'}, {" 8 ", '8'}, {" 9 ", '9'}, {" * ", '*'}},
    {{" \xFB ", 'R'}, {" 4 ", '4'}, {" 5 ", '5'}, {" 6 ", '6'}, {" - ", '-'}},
    {{" \xE3 ", 'P'}, {" 1 ", '1'}, {" 2 ", '2'}, {" 3 ", '3'}, {" + ", '+'}},
    {{" C ", 'C'}, {" 0 ", '0'}, {" . ", '.'}, {" = ", '='}, {" \xF1 ", kSignButtonKey}},
};

// The key table beside the keypad: its rows between a rule above and one
// below that meet the two column lines (CP437: C7 ╟, C4 ─, B6 ╢, B3 │; the
// rule's joint C2 ┬ above, C1 ┴ below).
constexpr std::string_view kTableHeading = " Button            Function             Key   ";
std::string TableRule(char joint) {
  return "\xC7" + std::string(7, '\xC4') + joint + std::string(29, '\xC4') + joint +
         std::string(8, '\xC4') + "\xB6";
}
constexpr std::string_view kTableRows[] = {
    "^ \xE3 ^  \xB3 Returns Pi  (3.1415926536)  \xB3   P  ",
    "^Mem^  \xB3 Store Number to Memory      \xB3   M  ",
    "^MR ^  \xB3 Use the Number in Memory    \xB3   G  ",
    "^MC ^  \xB3 Clear Memory                \xB3   K  ",
    "^ \xFB ^  \xB3 Square Root                 \xB3   R  ",
    "^ \xFD ^  \xB3 Square                      \xB3   S  ",
    "^ \xF1 ^  \xB3 Toggle +/-                  \xB3  Tab ",
    "^ C ^  \xB3 Clear Calculator            \xB3   C  ",
};
constexpr std::string_view kMouseHint =
    "      You can also use your mouse to select any calculator key.      ";

// The four of the seven colour values the calculator uses, by their roles.
struct Palette {
  int highlight_fg, text_fg, screen_bg, highlight_bg;
};

Palette PaletteOf(const std::array<int, 7>& colours) {
  const auto value = [&](ColourRole role) { return colours[static_cast<size_t>(role) - 1] & 0x0F; };
  return {value(ColourRole::kHighlightFg), value(ColourRole::kTextFg), value(ColourRole::kScreenBg),
          value(ColourRole::kHighlightBg)};
}

// The keypad and the key table stand over the panes, centred on a larger
// screen; the hint and title lines on the rows below them, which move down
// with the key line.
ShelfLayout LayoutOf(const screenkit::ShelfKit& kit) { return LayoutFor(kit.screen().size()); }

void DrawKeypad(screenkit::ShelfKit& kit, const Palette& p) {
  const screenkit::ScopedOrigin centred(kit, LayoutOf(kit).Middle());
  kit.DrawBox(3, 8, 31, 22, p.text_fg, p.screen_bg, 3);
  {
    const screenkit::ScopedOrigin below(kit, LayoutOf(kit).Bottom());
    kit.ClearArea(3, 23, 70, 23, kBlack, kBlack);
  }
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) {
      const bool function = r == 0 || c == 0 || c == 4;
      kit.PutText(kButtonCols[c], kButtonRows[r], p.highlight_fg, function ? kRed : p.highlight_bg,
                  kButtons[r][c].label);
    }
  }
}

// A window, so that it is closed before the screen is given back and the
// main screen's idle work (the summary line) leaves it alone meanwhile.
void OpenKeyTable(screenkit::ShelfKit& kit, const Palette& p, bool mouse) {
  kit.OpenWindowAt(LayoutOf(kit).Middle(), 32, 8, 79, 22, p.text_fg, p.screen_bg, 3);
  kit.PutText(33, 9, p.highlight_fg, p.highlight_bg, kTableHeading);
  kit.PutText(32, 10, p.text_fg, p.screen_bg, TableRule('\xC2'));
  int row = 11;
  for (std::string_view text : kTableRows) {
    kit.PutHotKeyText(35, row++, p.text_fg, p.screen_bg, p.text_fg, p.screen_bg, text);
  }
  kit.PutText(32, 19, p.text_fg, p.screen_bg, TableRule('\xC1'));
  kit.PutText(34, 20, p.text_fg, p.screen_bg, "All the other keyboard commands are the same");
  kit.PutText(34, 21, p.text_fg, p.screen_bg, "as the calculator buttons.");
  if (mouse) {
    const screenkit::ScopedOrigin below(kit, LayoutOf(kit).Bottom());
    kit.PutCentred(23, kWhite, kBlack, kMouseHint);
  }
}

void DrawTitleLine(screenkit::ShelfKit& kit) {
  const screenkit::ScopedOrigin below(kit, LayoutOf(kit).Bottom());
  kit.ClearRow(25, kWhite, kBlack);
  kit.PutCentred(25, kYellow, kBlack, "T A L L Y P A D");
  kit.PutHotKeyText(2, 25, kYellow, kBlack, kWhite, kBlack, "^Esc^-Quit");
}

void DrawDisplay(screenkit::ShelfKit& kit, const CalculatorState& c) {
  const screenkit::ScopedOrigin centred(kit, LayoutOf(kit).Middle());
  kit.DrawBox(4, 9, 30, 11, kWhite, kBlack, 1);
  if (c.memory != 0) kit.PutText(5, 10, kYellow, kBlack, "M");
  kit.PutText(7, 10, kWhite, kBlack, std::string(1, c.pending));
  const std::string shown = c.sign + c.display;
  // Right-aligned: the last character in column 28.
  kit.PutText(29 - static_cast<int>(shown.size()), 10, kWhite, kBlack, shown);
}

}  // namespace

uint8_t CalculatorClick(int col, int row) {
  if (row == 25 && col >= 2 && col <= 9) return key::kEsc;
  for (int r = 0; r < 5; ++r) {
    if (row != kButtonRows[r]) continue;
    for (int c = 0; c < 5; ++c) {
      if (col >= kButtonCols[c] && col < kButtonCols[c] + kButtonWidth) return kButtons[r][c].key;
    }
  }
  return key::kMouseLeftButton;
}

void RunCalculator(screenkit::ShelfKit& kit, const std::array<int, 7>& colours,
                   screenkit::ShelfKit::IdleHook idle_hook) {
  AccessoryKeys keys(kit, std::move(idle_hook));
  const Palette palette = PaletteOf(colours);
  const bool mouse = keys.MousePresent();

  kit.SaveScreen(kScreenSlot);
  kit.HideCursor();
  DrawKeypad(kit, palette);
  CalculatorState c;
  DrawDisplay(kit, c);
  OpenKeyTable(kit, palette, mouse);
  DrawTitleLine(kit);
  // Without a mouse no click comes, so there is nothing to translate.
  if (mouse) {
    keys.SetKeyHook([&kit](uint8_t& k) {
      if (k != key::kMouseLeftButton) return;
      // The click in the places of the part it fell on.
      const ShelfLayout l = LayoutOf(kit);
      const bool title_line = kit.mouse_row() == l.Bottom().row + 25;
      const screenkit::ShelfKit::Origin o = title_line ? l.Bottom() : l.Middle();
      k = CalculatorClick(kit.mouse_col() - o.col, kit.mouse_row() - o.row);
    });
  }

  while (PressCalculatorKey(c, keys.Read())) DrawDisplay(kit, c);

  kit.CloseWindow();
  kit.RestoreScreen(kScreenSlot);
  kit.FreeScreen(kScreenSlot);
}

}  // namespace shelfwise
