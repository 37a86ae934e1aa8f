#include "shelfwise/accessories/calendar.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screenkit/shelf/kit.h"
#include "shelfwise/accessories/accessory_keys.h"
#include "shelfwise/accessories/calendar_dates.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;
using fixed_colour::kBlack;
using fixed_colour::kRed;
using fixed_colour::kWhite;
using fixed_colour::kYellow;

// The screen under the calendar waits in this kit slot.
constexpr int kSavedScreenSlot = 3;
constexpr uint8_t kBackgroundChar = 0xB2;
constexpr int kTitleRow = 1;
constexpr int kKeyLineRow = 25;
constexpr int kKeyLineCol = 3;
constexpr std::string_view kKeyLineGap = "   ";

// The items of the key line, in their order from column 3, and the key a
// click on each gives. The click columns come from the same texts, so the
// line and its clicks cannot drift apart.
struct KeyLineItem {
  std::string_view text;  // hot parts between carets
  uint8_t key;
};
constexpr std::array<KeyLineItem, 7> kKeyLine = {{
    {"^Esc^-Quit", key::kEsc},
    {"^\x18^ +1", key::kUp},
    {"^\x19^ -1", key::kDown},
    {"^PgUp^ +10", key::kPgUp},
    {"^PgDn^ -10", key::kPgDn},
    {"^F3^-Print", key::kF3},
    {"^Space^-Toggle Months", key::kSpace},
}};

int ShownWidth(std::string_view hot_key_text) {
  return static_cast<int>(
      hot_key_text.size() -
      static_cast<size_t>(std::count(hot_key_text.begin(), hot_key_text.end(), '^')));
}

// The two bands of three months: their first rows, and the first columns of
// the three blocks of a band. A block is 22 columns by 9 rows.
constexpr std::array<int, 2> kBandRows = {4, 14};
constexpr std::array<int, 3> kBlockCols = {4, 29, 54};
constexpr int kBlockWidth = 22;
constexpr int kBlockHeight = 9;

constexpr std::string_view kNotReady = "Printer not ready...  Reset and try again";

// The keys that step the year, and by how much.
struct YearStep {
  uint8_t key;
  int32_t years;
};
constexpr std::array<YearStep, 4> kYearSteps = {{
    {key::kUp, 1},
    {key::kDown, -1},
    {key::kPgUp, 10},
    {key::kPgDn, -10},
}};

struct Calendar {
  int32_t year = kCalendarFirstYear;
  int first_month = 1;  // 1 or 7
  YearGrid grid{};
};

int HalfOfToday(ShelfState& s) { return s.machine.clock.Now().month <= 6 ? 1 : 7; }

void DrawKeyLine(ShelfState& s) {
  auto& kit = s.machine.kit;
  kit.DrawBox(1, kKeyLineRow - 1, 80, kKeyLineRow, kWhite, kBlack, 0);
  int col = kKeyLineCol;
  for (const KeyLineItem& item : kKeyLine) {
    kit.PutHotKeyText(col, kKeyLineRow, kYellow, kBlack, kWhite, kBlack, item.text);
    col += ShownWidth(item.text) + static_cast<int>(kKeyLineGap.size());
  }
}

// A left click on an item of the key line becomes that item's key.
void TranslateClick(screenkit::ShelfKit& kit, uint8_t& k) {
  if (k != key::kMouseLeftButton || kit.mouse_row_at_origin() != kKeyLineRow) return;
  int col = kKeyLineCol;
  for (const KeyLineItem& item : kKeyLine) {
    const int width = ShownWidth(item.text);
    const int at = kit.mouse_col_at_origin();
    if (at >= col && at < col + width) {
      k = item.key;
      return;
    }
    col += width + static_cast<int>(kKeyLineGap.size());
  }
}

void DrawHalfYear(ShelfState& s, const Calendar& cal) {
  auto& kit = s.machine.kit;
  const int text_fg = Colour(s, ColourRole::kTextFg);
  const int text_bg = Colour(s, ColourRole::kScreenBg);
  int month = cal.first_month;
  for (int top : kBandRows) {
    for (int left : kBlockCols) {
      const int right = left + kBlockWidth - 1;
      kit.ClearArea(left, top, right, top + kBlockHeight - 1, text_fg, text_bg);
      kit.PutBetween(left, right, top, Colour(s, ColourRole::kHighlightFg),
                     Colour(s, ColourRole::kHighlightBg), MonthTitle(month));
      kit.PutText(left, top + 1, text_fg, text_bg, kDayHeader);
      const MonthGrid& days = cal.grid[static_cast<size_t>(month - 1)];
      for (int week = 0; week < kGridWeeks; ++week) {
        kit.PutText(left, top + 2 + week, text_fg, text_bg, WeekLine(days, week));
      }
      ++month;
    }
  }
}

// A change of the year always comes back to the half-year of today's month.
void DrawYear(ShelfState& s, Calendar& cal) {
  auto& kit = s.machine.kit;
  cal.year = ClampCalendarYear(cal.year);
  const int fg = Colour(s, ColourRole::kHighlightFg);
  const int bg = Colour(s, ColourRole::kHighlightBg);
  kit.ClearRow(kTitleRow, fg, bg);
  kit.PutCentred(kTitleRow, fg, bg, YearTitle(cal.year));
  cal.grid = BuildYearGrid(cal.year);
  cal.first_month = HalfOfToday(s);
  DrawHalfYear(s, cal);
}

// White on red whatever Menu.sys says.
void ShowPrinterNotReady(ShelfState& s) {
  auto& kit = s.machine.kit;
  kit.OpenWindow(10, 9, 70, 11, kWhite, kRed, 7);
  kit.PutCentred(10, kWhite, kRed, kNotReady);
  Beep(s);
  WaitAnyKey(s, 12);
  kit.CloseWindow();
}

// Prints the year; a printer that fails on the way, or does not print the
// job whole, ends it with the printer message, never as a finished printout.
void PrintYear(ShelfState& s, int32_t year) {
  if (!PrinterReady(s)) {
    ShowPrinterNotReady(s);
    return;
  }
  auto& kit = s.machine.kit;
  // A printer that takes nothing for a while can be given up with Esc.
  const platform::PrinterStopCheck keep_going = [&kit] {
    return !kit.KeyPressed() || kit.ReadKey() != key::kEsc;
  };
  for (const std::string& line : YearPrintout(year)) {
    if (Failed(PrintTextLine(s, line, keep_going))) {
      ResetPrinter(s);  // the rest of the job is of no use
      ShowPrinterNotReady(s);
      return;
    }
  }
  if (Failed(EndPrintJob(s, keep_going))) ShowPrinterNotReady(s);
}

}  // namespace

void RunCalendar(ShelfState& s) {
  auto& kit = s.machine.kit;
  kit.SaveScreen(kSavedScreenSlot);
  // The design's whole screen, centred on a larger one.
  const screenkit::ScopedOrigin centred(kit, Layout(s).Middle());
  kit.HideCursor();
  // The accessories' key reader: no key click; the idle routine the shell
  // installed goes on running (the saver, the alarm).
  AccessoryKeys keys(kit, kit.idle_hook());

  Calendar cal;
  cal.year = s.machine.clock.Now().year;
  kit.FillArea(1, 1, 80, 25, kBackgroundChar, Colour(s, ColourRole::kPatternFg),
               Colour(s, ColourRole::kPatternBg));
  DrawKeyLine(s);
  DrawYear(s, cal);
  keys.SetKeyHook([&kit](uint8_t& k) { TranslateClick(kit, k); });

  for (uint8_t k = keys.Read(); k != key::kEsc; k = keys.Read()) {
    const auto step = std::find_if(kYearSteps.begin(), kYearSteps.end(),
                                   [k](const YearStep& st) { return st.key == k; });
    if (step != kYearSteps.end()) {
      cal.year += step->years;
      DrawYear(s, cal);
      continue;
    }
    switch (k) {
      case key::kSpace:
        cal.first_month = cal.first_month == 1 ? 7 : 1;
        DrawHalfYear(s, cal);
        break;
      case key::kF3:
        PrintYear(s, cal.year);
        break;
      default:
        break;  // no key of the calendar
    }
  }

  kit.SetTextWindow(1, 1, 80, 25);
  kit.RestoreCursor();
  kit.RestoreScreen(kSavedScreenSlot);
  kit.FreeScreen(kSavedScreenSlot);
}

}  // namespace shelfwise
