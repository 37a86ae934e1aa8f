// The calendar on the headless screen: the window row by row with its
// attributes, the keys and the key line's clicks, the year limits, the
// printout read back from the printer and the printer's faults, and Alt+F2
// from the main screen with the idle routine running meanwhile.
#include "shelfwise/accessories/calendar.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shelfwise/services_fixture.h"
#include "shelfwise/shelf_harness.h"

namespace shelfwise {
namespace {

using screenkit::Attr;
using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kUp = 0x4800, kDown = 0x5000, kPgUp = 0x4900,
                   kPgDn = 0x5100, kF3 = 0x3D00, kSpace = 0x3920, kLeft = 0x4B00, kAltF2 = 0x6900;

// The default colours 7 15 14 11 1 0 4.
constexpr uint8_t kPattern = Attr(7, 0);   // colour 1 on 6
constexpr uint8_t kTitle = Attr(15, 4);    // colour 2 on 7
constexpr uint8_t kDays = Attr(14, 1);     // colour 3 on 5
constexpr uint8_t kKeys = Attr(15, 0);     // white on black
constexpr uint8_t kHotKeys = Attr(14, 0);  // yellow on black
constexpr uint8_t kBox = Attr(15, 4);      // white on red

const std::string kBackground(1, '\xB2');

// Three texts of the blocks of one band row, with the background between.
std::string BandRow(const std::array<std::string, 3>& blocks) {
  auto pad = [](std::string text) { return text.append(22 - text.size(), ' '); };
  std::string row;
  for (int i = 0; i < 3; ++i) {
    std::string gap;
    for (int n = 0; n < 3; ++n) gap += kBackground;
    row += gap + pad(blocks[static_cast<size_t>(i)]);
  }
  for (int n = 0; n < 5; ++n) row += kBackground;
  return row;
}

// The attributes of a row given as runs of (columns, attribute) from column 1.
void ExpectAttrs(const Screen& s, int row, const std::vector<std::pair<int, uint8_t>>& runs) {
  int col = 1;
  for (const auto& [width, attr] : runs) {
    for (int c = col; c < col + width; ++c) {
      EXPECT_EQ(s.AttrAt(c, row), attr) << "row " << row << " col " << c;
    }
    col += width;
  }
  EXPECT_EQ(col, 81) << "row " << row;
}

std::vector<std::pair<int, uint8_t>> BandAttrs(uint8_t block) {
  return {{3, kPattern}, {22, block}, {3, kPattern}, {22, block},
          {3, kPattern}, {22, block}, {5, kPattern}};
}

const std::string kHeader = "  S  M  T  W  T  F  S";

// July to December 2026, as ncal -b shows them, one cell to three columns.
const std::vector<std::array<std::string, 3>> kSecondHalf2026 = {
    {"         July         ", "        August        ", "       September      "},
    {kHeader, kHeader, kHeader},
    {"           1  2  3  4", "                    1", "        1  2  3  4  5"},
    {"  5  6  7  8  9 10 11", "  2  3  4  5  6  7  8", "  6  7  8  9 10 11 12"},
    {" 12 13 14 15 16 17 18", "  9 10 11 12 13 14 15", " 13 14 15 16 17 18 19"},
    {" 19 20 21 22 23 24 25", " 16 17 18 19 20 21 22", " 20 21 22 23 24 25 26"},
    {" 26 27 28 29 30 31", " 23 24 25 26 27 28 29", " 27 28 29 30"},
    {"", " 30 31", ""},
    {"", "", ""},
    {"        October       ", "        November      ", "        December      "},
    {kHeader, kHeader, kHeader},
    {"              1  2  3", "  1  2  3  4  5  6  7", "        1  2  3  4  5"},
    {"  4  5  6  7  8  9 10", "  8  9 10 11 12 13 14", "  6  7  8  9 10 11 12"},
    {" 11 12 13 14 15 16 17", " 15 16 17 18 19 20 21", " 13 14 15 16 17 18 19"},
    {" 18 19 20 21 22 23 24", " 22 23 24 25 26 27 28", " 20 21 22 23 24 25 26"},
    {" 25 26 27 28 29 30 31", " 29 30", " 27 28 29 30 31"},
    {"", "", ""},
    {"", "", ""},
};

const std::string kKeyLineText =
    "  Esc-Quit   \x18 +1   \x19 -1   PgUp +10   PgDn -10   F3-Print   Space-Toggle Months ";

std::string Repeated(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// The calendar run on its own over a screen it must give back; the clock
// stands at 20 December 2026.
class CalendarWindow : public fakes::ServicesFixture {
 protected:
  void SetUp() override {
    kit.FillArea(1, 1, 80, 25, 0xB0, 3, 1);
    kit.PutText(1, 25, 14, 1, "the screen under the calendar");
    kit.RestoreCursor();
    before_ = kit.screen().cells();
  }
  screenkit::Screen::Cells before_;
};

TEST_F(CalendarWindow, DrawsTheHalfYearOfTodayRowByRow) {
  console.Snap().Key(kEsc);
  RunCalendar(state);
  ASSERT_EQ(console.snaps().size(), 1u);
  const Screen& s = console.snaps()[0];

  EXPECT_EQ(s.RowText(1), std::string(36, ' ') + "2 0 2 6" + std::string(37, ' '));
  ExpectAttrs(s, 1, {{80, kTitle}});
  for (int row : {2, 3, 13, 23}) {
    EXPECT_EQ(s.RowText(row), Repeated(kBackground, 80)) << row;
    ExpectAttrs(s, row, {{80, kPattern}});
  }
  for (size_t i = 0; i < kSecondHalf2026.size(); ++i) {
    const int row = static_cast<int>(i) + (i < 9 ? 4 : 5);
    EXPECT_EQ(s.RowText(row), BandRow(kSecondHalf2026[i])) << "row " << row;
    ExpectAttrs(s, row, BandAttrs(i % 9 == 0 ? kTitle : kDays));
  }
  EXPECT_EQ(s.RowText(24), std::string(80, ' '));
  ExpectAttrs(s, 24, {{80, kKeys}});
  EXPECT_EQ(s.RowText(25), kKeyLineText);
  ExpectAttrs(s, 25,
              {{2, kKeys},
               {3, kHotKeys},
               {8, kKeys},
               {1, kHotKeys},
               {6, kKeys},
               {1, kHotKeys},
               {6, kKeys},
               {4, kHotKeys},
               {7, kKeys},
               {4, kHotKeys},
               {7, kKeys},
               {2, kHotKeys},
               {9, kKeys},
               {5, kHotKeys},
               {15, kKeys}});
  EXPECT_FALSE(s.cursor_visible());
}

TEST_F(CalendarWindow, EscGivesBackTheScreenTheCursorAndTheKeyHook) {
  bool caller_hook_ran = false;
  kit.SetKeyHook([&caller_hook_ran](uint8_t&) { caller_hook_ran = true; });
  kit.SetKeyClick(true);
  console.Keys({kUp, kSpace, kEsc});
  RunCalendar(state);
  // The calendar's keys make no click; the setting is the caller's again.
  EXPECT_EQ(speaker.sounds, 0);
  EXPECT_TRUE(kit.key_click());
  EXPECT_TRUE(kit.screen().cells() == before_);
  EXPECT_TRUE(kit.screen().cursor_visible());
  EXPECT_FALSE(kit.SlotUsed(3));
  EXPECT_FALSE(caller_hook_ran);  // the calendar read its keys with its own hook
  uint8_t k = 0;
  ASSERT_TRUE(kit.key_hook());
  kit.key_hook()(k);
  EXPECT_TRUE(caller_hook_ran);
}

// 2026 as printed: the year after 33 blanks, then the first quarter.
const std::vector<std::string> kPrintoutHead2026 = {
    "",
    std::string(33, ' ') + "2026",
    "",
    "        January          "
    "        February         "
    "         March           ",
    "  S  M  T  W  T  F  S      S  M  T  W  T  F  S      S  M  T  W  T  F  S    ",
    "              1  2  3      1  2  3  4  5  6  7      1  2  3  4  5  6  7    ",
    "  4  5  6  7  8  9 10      8  9 10 11 12 13 14      8  9 10 11 12 13 14    ",
    " 11 12 13 14 15 16 17     15 16 17 18 19 20 21     15 16 17 18 19 20 21    ",
    " 18 19 20 21 22 23 24     22 23 24 25 26 27 28     22 23 24 25 26 27 28    ",
    " 25 26 27 28 29 30 31                              29 30 31                ",
    std::string(75, ' '),
    "",
    "",
};

// The lines of a printout; each must end in CR LF.
std::vector<std::string> PrintedLines(const std::string& printed) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = printed.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(printed.substr(start, end - start));
  }
  EXPECT_EQ(start, printed.size()) << "a last line without CR LF";
  return lines;
}

TEST_F(CalendarWindow, F3PrintsTheWholeYearAndLeavesTheScreenAsItWas) {
  console.Keys({kSpace, kUp, kDown}).Snap().Key(kF3).Snap().Key(kEsc);
  RunCalendar(state);
  ASSERT_EQ(console.snaps().size(), 2u);
  EXPECT_TRUE(console.snaps()[0].cells() == console.snaps()[1].cells());

  EXPECT_EQ(printer.jobs_ended, 1);
  EXPECT_EQ(printer.resets, 0);
  const std::vector<std::string> lines = PrintedLines(printer.printed);
  ASSERT_EQ(lines.size(), 43u);
  for (size_t i = 0; i < kPrintoutHead2026.size(); ++i) {
    EXPECT_EQ(lines[i], kPrintoutHead2026[i]) << "line " << i + 1;
  }
  // The quarters follow in blocks of ten lines, each month 25 columns wide.
  EXPECT_EQ(lines[13],
            "         April           "
            "          May            "
            "         June            ");
  EXPECT_EQ(lines[23],
            "         July            "
            "        August           "
            "       September         ");
  EXPECT_EQ(lines[33],
            "        October          "
            "        November         "
            "        December         ");
  EXPECT_EQ(lines[39],
            " 25 26 27 28 29 30 31    "
            " 29 30                   "
            " 27 28 29 30 31          ");
  for (size_t i = 3; i < 43; ++i) {
    const size_t in_block = (i - 3) % 10;
    EXPECT_EQ(lines[i].size(), in_block < 8 ? 75u : 0u) << "line " << i + 1;
  }
}

// A printer that is not ready, or fails on the way, ends F3 with the
// printer box; the calendar is as it was after its key and stays open.
TEST_F(CalendarWindow, PrinterFaultsEndWithThePrinterBox) {
  struct Case {
    const char* name;
    uint8_t status;
    platform::DosError write_result;
    platform::DosError end_result;
    bool sound_on;
    size_t lines_printed;
    int jobs_ended;
    int resets;
  };
  using platform::DosError;
  const Case cases[] = {
      {"off line", platform::kPrinterOffLineStatus, DosError::kNone, DosError::kNone, true, 0, 0,
       0},
      {"off line, sound off", platform::kPrinterOffLineStatus, DosError::kNone, DosError::kNone,
       false, 0, 0, 0},
      {"out of paper", platform::kPrinterReadyStatus | platform::kPrinterPaperOut, DosError::kNone,
       DosError::kNone, true, 0, 0, 0},
      {"a write fails", platform::kPrinterReadyStatus, DosError::kGeneralFailure, DosError::kNone,
       true, 0, 0, 1},
      {"the job is not printed whole", platform::kPrinterReadyStatus, DosError::kNone,
       DosError::kGeneralFailure, true, 43, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printer = platform::FakePrinter{};
    printer.status = c.status;
    printer.write_result = c.write_result;
    printer.end_result = c.end_result;
    state.SoundOn = c.sound_on;
    speaker.played.clear();
    const size_t first = console.snaps().size();
    console.Snap().Key(kF3).Snap().Key(kEnter).Snap().Key(kEsc);
    RunCalendar(state);
    ASSERT_EQ(console.snaps().size(), first + 3);
    const Screen& calendar = console.snaps()[first];
    const Screen& box = console.snaps()[first + 1];

    EXPECT_EQ(
        box.RowText(10, 11, 69),
        std::string(9, ' ') + "Printer not ready...  Reset and try again" + std::string(9, ' '));
    for (int col = 11; col <= 69; ++col) EXPECT_EQ(box.AttrAt(col, 10), kBox) << col;
    EXPECT_EQ(box.Char(10, 9), 0xC9);
    EXPECT_EQ(box.Char(70, 11), 0xBC);
    EXPECT_EQ(box.AttrAt(10, 9), kBox);
    EXPECT_EQ(box.RowText(12, 28, 52), "Press any key to continue");
    EXPECT_EQ(box.RowText(1), calendar.RowText(1));  // the calendar stays under it
    EXPECT_TRUE(console.snaps()[first + 2].cells() == calendar.cells());

    const std::vector<platform::Tone> beep = {{800, 150}, {600, 100}};
    EXPECT_EQ(speaker.played, c.sound_on ? beep : std::vector<platform::Tone>{});
    EXPECT_EQ(PrintedLines(printer.printed).size(), c.lines_printed);
    EXPECT_EQ(printer.jobs_ended, c.jobs_ended);
    EXPECT_EQ(printer.resets, c.resets);
  }
}

struct Input {
  uint16_t key;  // 0: a left click at col, row
  int col = 0, row = 25;
};
Input Click(int col, int row = 25) { return {0, col, row}; }

// Opened with Alt+F2 at a date, the inputs given, the title row and the
// first month shown; a click on Esc leaves for the main screen.
TEST(Calendar, KeysClicksAndYearLimits) {
  struct Case {
    const char* name;
    platform::ClockReading today;
    std::vector<Input> inputs;
    const char* title;        // nullptr: the calendar has closed
    const char* first_month;  // the title of the block at column 4, row 4
    int jobs = 0;
  };
  constexpr platform::ClockReading kDec2026 = {2026, 12, 20, 0, 10, 30, 0, 0};
  const char* const kJuly = "         July         ";
  const char* const kJanuary = "        January       ";
  const std::vector<Case> cases = {
      {"opened in December", kDec2026, {}, "2 0 2 6", kJuly},
      {"opened in July", {2026, 7, 1, 3, 0, 0, 0, 0}, {}, "2 0 2 6", kJuly},
      {"opened in June", {2026, 6, 30, 2, 23, 59, 0, 0}, {}, "2 0 2 6", kJanuary},
      {"opened in January", {2026, 1, 1, 4, 0, 0, 0, 0}, {}, "2 0 2 6", kJanuary},
      {"Up", kDec2026, {{kUp}}, "2 0 2 7", kJuly},
      {"Down", kDec2026, {{kDown}}, "2 0 2 5", kJuly},
      {"PgUp", kDec2026, {{kPgUp}}, "2 0 3 6", kJuly},
      {"PgDn", kDec2026, {{kPgDn}}, "2 0 1 6", kJuly},
      {"Space", kDec2026, {{kSpace}}, "2 0 2 6", kJanuary},
      {"Space twice", kDec2026, {{kSpace}, {kSpace}}, "2 0 2 6", kJuly},
      {"a step comes back to today's half", kDec2026, {{kSpace}, {kUp}}, "2 0 2 7", kJuly},
      {"other keys", kDec2026, {{kLeft}, {kEnter}, {0x2D78}}, "2 0 2 6", kJuly},
      {"Down and PgDn at 1901",
       {1901, 3, 1, 5, 0, 0, 0, 0},
       {{kDown}, {kPgDn}},
       "1 9 0 1",
       kJanuary},
      {"PgDn to below 1901", {1905, 8, 1, 2, 0, 0, 0, 0}, {{kPgDn}}, "1 9 0 1", kJuly},
      {"Up and PgUp at 9999", {9999, 8, 1, 0, 0, 0, 0, 0}, {{kUp}, {kPgUp}}, "9 9 9 9", kJuly},
      {"PgUp to above 9999", {9995, 1, 1, 0, 0, 0, 0, 0}, {{kPgUp}}, "9 9 9 9", kJanuary},
      {"back down from the last year",
       {9995, 1, 1, 0, 0, 0, 0, 0},
       {{kPgUp}, {kDown}},
       "9 9 9 8",
       kJanuary},
      {"click Up, first column", kDec2026, {Click(14)}, "2 0 2 7", kJuly},
      {"click Up, last column", kDec2026, {Click(17)}, "2 0 2 7", kJuly},
      {"click Down", kDec2026, {Click(21), Click(24)}, "2 0 2 4", kJuly},
      {"click PgUp", kDec2026, {Click(28), Click(35)}, "2 0 4 6", kJuly},
      {"click PgDn", kDec2026, {Click(39), Click(46)}, "2 0 0 6", kJuly},
      {"click Space", kDec2026, {Click(61)}, "2 0 2 6", kJanuary},
      {"click Space, last column", kDec2026, {Click(79)}, "2 0 2 6", kJanuary},
      {"click F3", kDec2026, {Click(50), Click(57)}, "2 0 2 6", kJuly, 2},
      {"clicks between the items and off the line",
       kDec2026,
       {Click(2), Click(11), Click(13), Click(18), Click(20), Click(47), Click(58), Click(60),
        Click(80), Click(14, 24), Click(14, 1)},
       "2 0 2 6",
       kJuly},
      {"click Esc, first column", kDec2026, {Click(3)}, nullptr, nullptr},
      {"click Esc, last column", kDec2026, {Click(10)}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ShelfHarness h(c.today);
    h.console.Key(kAltF2);
    for (const Input& in : c.inputs) {
      if (in.key != 0) {
        h.console.Key(in.key);
      } else {
        h.console.Mouse(in.col, in.row, platform::kMouseLeft).Mouse(in.col, in.row, 0).Wait(300);
      }
    }
    h.console.Snap().Key(kEsc).Key(kEsc);
    EXPECT_EQ(h.Run(), 0);
    ASSERT_EQ(h.console.snaps().size(), 1u);
    const Screen& s = h.console.snaps()[0];
    if (c.title == nullptr) {
      EXPECT_EQ(s.RowText(2, 31, 49), " S H E L F W I S E ");
      continue;
    }
    EXPECT_EQ(s.RowText(1, 37, 43), c.title);
    EXPECT_EQ(s.RowText(4, 4, 25), c.first_month);
    EXPECT_EQ(h.printer.jobs_ended, c.jobs);
  }
}

// The main screen goes on with its idle routine under the calendar (here the
// hourly beep), but leaves the date line and the panes alone until Esc.
TEST(Calendar, AltF2OpensItOverTheMainScreenWithTheIdleRoutineRunning) {
  testing::ShelfHarness h({2026, 12, 20, 0, 0, 59, 57, 0});
  int plays_at_open = -1;
  std::vector<Screen> calendar;
  h.console.Wait(1000).Snap().Key(kAltF2);
  h.console.Call([&](const Screen&) { plays_at_open = h.speaker.plays(); });
  h.console.Wait(3000).Snap().Key(kEsc).Wait(1000).Snap().Key(kEsc);
  EXPECT_EQ(h.Run(), 0);
  ASSERT_EQ(h.console.snaps().size(), 3u);
  const Screen& main = h.console.snaps()[0];
  const Screen& open = h.console.snaps()[1];
  const Screen& after = h.console.snaps()[2];

  EXPECT_EQ(plays_at_open, 0);
  EXPECT_EQ(h.speaker.plays(), 1);  // 1:00:00 passed while the calendar waited
  EXPECT_EQ(open.RowText(1, 37, 43), "2 0 2 6");
  EXPECT_EQ(open.RowText(6), BandRow(kSecondHalf2026[2]));    // no date line over it
  EXPECT_EQ(open.RowText(21), BandRow(kSecondHalf2026[16]));  // nor the summary line

  EXPECT_EQ(after.RowText(2), main.RowText(2));
  EXPECT_EQ(after.RowText(10), main.RowText(10));
  EXPECT_EQ(after.RowText(25), main.RowText(25));
  EXPECT_NE(after.RowText(6).find("1:00:0"), std::string::npos);  // the date line runs again
  EXPECT_FALSE(h.state.CommandBusy);
  EXPECT_TRUE(h.state.DateLineOn);
}

}  // namespace
}  // namespace shelfwise
