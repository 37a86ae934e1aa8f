#include "shelfwise/accessories/calculator.h"

#include <gtest/gtest.h>

#include <string>

#include "shelfwise/services_fixture.h"
#include "shelfwise/shelf_harness.h"

namespace shelfwise {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kAltF3 = 0x6A00, kTab = 0x0F09;
constexpr uint8_t kClick = 133;

// Colour values that differ from each other, so that a wrong one shows.
constexpr std::array<int, 7> kColours = {1, 2, 3, 4, 5, 6, 7};
constexpr uint8_t kBody = 0x53;      // colour value 3 on 5
constexpr uint8_t kFunction = 0x42;  // colour value 2 on red
constexpr uint8_t kDigit = 0x72;     // colour value 2 on 7
constexpr uint8_t kDisplay = 0x0F;   // white on black
constexpr uint8_t kPattern = 0x07;   // what lay on the screen before

std::string Rule(char left, int inner, char right) {
  return left + std::string(static_cast<size_t>(inner), '\xC4') + right;
}

struct CalculatorWindow : fakes::ServicesFixture {
  CalculatorWindow() {
    kit.FillArea(1, 1, 80, 25, 0xB0, 7, 0);
    kit.screen().SetCursor(12, 7);
  }
  void Run() {
    RunCalculator(kit, kColours, [this] { ++idle_calls; });
  }
  const Screen& Snap(size_t i) { return console.snaps().at(i); }
  // A left click with the pause after it that makes it one.
  CalculatorWindow& Click(int col, int row) {
    console.Mouse(col, row, platform::kMouseLeft).Mouse(col, row, 0).Wait(250);
    return *this;
  }
  int idle_calls = 0;
};

// The display's number (columns 8 to 29, right of the operator's column):
// the sign and the text, right-aligned to column 28.
std::string DisplayRow(const Screen& s) { return s.RowText(10, 8, 29); }
std::string Displayed(const std::string& shown) {
  return std::string(21 - shown.size(), ' ') + shown + ' ';
}

TEST_F(CalculatorWindow, OpeningDrawsKeypadDisplayKeyTableAndTitleLine) {
  console.Snap();
  Run();
  const Screen& s = Snap(0);
  // The body and the key table: double sides, single top and bottom.
  EXPECT_EQ(s.RowText(8, 3, 31), Rule('\xD6', 27, '\xB7'));
  EXPECT_EQ(s.RowText(22, 3, 31), Rule('\xD3', 27, '\xBD'));
  EXPECT_EQ(s.RowText(8, 32, 79), Rule('\xD6', 46, '\xB7'));
  EXPECT_EQ(s.RowText(22, 32, 79), Rule('\xD3', 46, '\xBD'));
  EXPECT_EQ(s.RowText(12, 3, 31), "\xBA" + std::string(27, ' ') + "\xBA");
  EXPECT_EQ(s.AttrAt(3, 8), kBody);
  EXPECT_EQ(s.AttrAt(79, 22), kBody);
  EXPECT_EQ(s.AttrAt(20, 12), kBody);
  // The display: "0", no operator, no memory mark.
  EXPECT_EQ(s.RowText(9, 4, 30), Rule('\xDA', 25, '\xBF'));
  EXPECT_EQ(s.RowText(10, 4, 30), "\xB3" + std::string(23, ' ') + "0 \xB3");
  EXPECT_EQ(s.RowText(11, 4, 30), Rule('\xC0', 25, '\xD9'));
  EXPECT_EQ(s.AttrAt(4, 9), kDisplay);
  EXPECT_EQ(s.AttrAt(28, 10), kDisplay);
  // The buttons.
  EXPECT_EQ(s.RowText(13, 3, 31), "\xBA  MC   MR   Mem   %    /   \xBA");
  EXPECT_EQ(s.RowText(15, 3, 31), "\xBA   \xFD    7    8    9    *   \xBA");
  EXPECT_EQ(s.RowText(17, 3, 31), "\xBA   \xFB    4    5    6    -   \xBA");
  EXPECT_EQ(s.RowText(19, 3, 31), "\xBA   \xE3    1    2    3    +   \xBA");
  EXPECT_EQ(s.RowText(21, 3, 31), "\xBA   C    0    .    =    \xF1   \xBA");
  for (int row : {13, 15, 17, 19, 21}) {
    for (int col : {6, 11, 16, 21, 26}) {
      const uint8_t want = row == 13 || col == 6 || col == 26 ? kFunction : kDigit;
      for (int cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE(::testing::Message() << col + cell << "," << row);
        EXPECT_EQ(s.AttrAt(col + cell, row), want);
      }
    }
    EXPECT_EQ(s.AttrAt(9, row), kBody);
  }
  // The key table: its heading, its two column lines from rule to rule.
  EXPECT_EQ(s.RowText(9, 33, 78), " Button            Function             Key   ");
  EXPECT_EQ(s.AttrAt(33, 9), kDigit);
  EXPECT_EQ(s.AttrAt(78, 9), kDigit);
  EXPECT_EQ(s.RowText(10, 32, 79),
            Rule('\xC7', 7, '\xC2') + Rule('\xC4', 28, '\xC2') + Rule('\xC4', 7, '\xB6'));
  EXPECT_EQ(s.RowText(19, 32, 79),
            Rule('\xC7', 7, '\xC1') + Rule('\xC4', 28, '\xC1') + Rule('\xC4', 7, '\xB6'));
  for (int row = 11; row <= 18; ++row) {
    EXPECT_EQ(s.Char(40, row), 0xB3) << row;
    EXPECT_EQ(s.Char(70, row), 0xB3) << row;
    EXPECT_EQ(s.AttrAt(36, row), kBody) << row;
  }
  EXPECT_EQ(s.RowText(11, 32, 79),
            "\xBA   \xE3   \xB3 Returns Pi  (3.1415926536)  \xB3   P    \xBA");
  EXPECT_EQ(s.RowText(12, 35, 76), "Mem  \xB3 Store Number to Memory      \xB3   M  ");
  EXPECT_EQ(s.RowText(13, 35, 76), "MR   \xB3 Use the Number in Memory    \xB3   G  ");
  EXPECT_EQ(s.RowText(14, 35, 76), "MC   \xB3 Clear Memory                \xB3   K  ");
  EXPECT_EQ(s.RowText(15, 35, 76), " \xFB   \xB3 Square Root                 \xB3   R  ");
  EXPECT_EQ(s.RowText(16, 35, 76), " \xFD   \xB3 Square                      \xB3   S  ");
  EXPECT_EQ(s.RowText(17, 35, 76), " \xF1   \xB3 Toggle +/-                  \xB3  Tab ");
  EXPECT_EQ(s.RowText(18, 35, 76), " C   \xB3 Clear Calculator            \xB3   C  ");
  EXPECT_EQ(s.RowText(20, 33, 78), " All the other keyboard commands are the same ");
  EXPECT_EQ(s.RowText(21, 33, 78), " as the calculator buttons.                   ");
  EXPECT_EQ(s.AttrAt(34, 20), kBody);
  // Row 23: black from column 3 to 70, the mouse hint centred over it.
  EXPECT_EQ(s.RowText(23, 1, 5), "\xB0\xB0   ");
  EXPECT_EQ(s.AttrAt(3, 23), 0x00);
  EXPECT_EQ(s.RowText(23, 6, 74),
            "      You can also use your mouse to select any calculator key.      ");
  EXPECT_EQ(s.AttrAt(6, 23), 0x0F);
  EXPECT_EQ(s.AttrAt(74, 23), 0x0F);
  EXPECT_EQ(s.Char(75, 23), 0xB0);
  // Row 25: the title line.
  EXPECT_EQ(s.RowText(25),
            " Esc-Quit" + std::string(23, ' ') + "T A L L Y P A D" + std::string(33, ' '));
  EXPECT_EQ(s.AttrAt(2, 25), 0x0E);
  EXPECT_EQ(s.AttrAt(4, 25), 0x0E);
  EXPECT_EQ(s.AttrAt(5, 25), 0x0F);
  EXPECT_EQ(s.AttrAt(33, 25), 0x0E);
  EXPECT_EQ(s.AttrAt(80, 25), 0x0F);
  // What the calculator does not cover stays.
  for (int row : {1, 7, 24}) EXPECT_EQ(s.RowText(row), std::string(80, '\xB0')) << row;
  EXPECT_EQ(s.RowText(10, 1, 2), "\xB0\xB0");
  EXPECT_EQ(s.RowText(10, 80, 80), "\xB0");
  EXPECT_EQ(s.AttrAt(1, 10), kPattern);
  EXPECT_FALSE(s.cursor_visible());
}

TEST_F(CalculatorWindow, WithoutAMouseRow23StaysBlackAndEmpty) {
  console.SetMouse(false);
  console.Snap();
  Run();
  const Screen& s = Snap(0);
  EXPECT_EQ(s.RowText(23, 3, 70), std::string(68, ' '));
  EXPECT_EQ(s.AttrAt(40, 23), 0x00);
  EXPECT_EQ(s.RowText(23, 71, 80), std::string(10, '\xB0'));
}

TEST_F(CalculatorWindow, DisplayShowsOperatorMemoryMarkSignAndError) {
  console.Type("12+").Snap().Type("7M").Snap().Type("K").Snap();
  console.Type("\t").Snap().Type("5/0=").Snap();
  Run();
  EXPECT_EQ(DisplayRow(Snap(0)), Displayed("12"));
  EXPECT_EQ(Snap(0).Char(7, 10), '+');
  EXPECT_EQ(Snap(0).Char(5, 10), ' ');
  EXPECT_EQ(Snap(1).Char(5, 10), 'M');
  EXPECT_EQ(Snap(1).AttrAt(5, 10), 0x0E);
  EXPECT_EQ(DisplayRow(Snap(1)), Displayed("7"));
  EXPECT_EQ(Snap(2).Char(5, 10), ' ');  // MC took the mark away
  EXPECT_EQ(DisplayRow(Snap(3)), Displayed("-7"));
  EXPECT_EQ(DisplayRow(Snap(4)), Displayed("Error"));
  EXPECT_EQ(Snap(4).Char(7, 10), '=');
  EXPECT_EQ(Snap(4).AttrAt(24, 10), kDisplay);
}

// Esc on an error clears it and stays; the next Esc gives back the screen as
// it was, the cursor too, and the kit's hooks and key click as they were.
TEST_F(CalculatorWindow, EscClearsAnErrorThenLeavesEverythingAsItWas) {
  const Screen before = kit.screen();
  int outer_idle = 0;
  kit.SetIdleHook([&] { ++outer_idle; });
  kit.SetKeyHook([](uint8_t& k) { k = k == 'x' ? 'y' : k; });
  kit.SetKeyClick(true);
  console.Type("5/0=").Key(kEsc).Snap().Wait(100).Type("19").Key(kEsc);
  Run();
  EXPECT_EQ(DisplayRow(Snap(0)), Displayed("0"));
  EXPECT_EQ(Snap(0).RowText(25, 33, 47), "T A L L Y P A D");
  EXPECT_TRUE(console.script_done());
  EXPECT_EQ(kit.screen().cells(), before.cells());
  EXPECT_EQ(kit.screen().cursor_col(), 12);
  EXPECT_EQ(kit.screen().cursor_row(), 7);
  EXPECT_TRUE(kit.screen().cursor_visible());
  EXPECT_EQ(kit.WindowCount(), 0);
  EXPECT_FALSE(kit.SlotUsed(3));
  // The calculator's idle hook ran while it waited; no key clicked.
  EXPECT_GT(idle_calls, 0);
  EXPECT_EQ(outer_idle, 0);
  EXPECT_EQ(speaker.sounds, 0);
  EXPECT_TRUE(kit.key_click());
  ASSERT_TRUE(kit.key_hook());
  uint8_t k = 'x';
  kit.key_hook()(k);
  EXPECT_EQ(k, 'y');
  kit.idle_hook()();
  EXPECT_EQ(outer_idle, 1);
}

// Every button's three cells give the button's key; the cells between the
// buttons and the rows between them give the click itself.
TEST_F(CalculatorWindow, EachButtonsCellsGiveItsKey) {
  struct Button {
    int col, row;
    const char* label;
    uint8_t key;
  };
  const Button buttons[] = {
      {6, 13, "MC ", 'K'},     {6, 15, " \xFD ", 'S'}, {6, 17, " \xFB ", 'R'},
      {6, 19, " \xE3 ", 'P'},  {6, 21, " C ", 'C'},    {11, 13, "MR ", 'G'},
      {11, 15, " 7 ", '7'},    {11, 17, " 4 ", '4'},   {11, 19, " 1 ", '1'},
      {11, 21, " 0 ", '0'},    {16, 13, "Mem", 'M'},   {16, 15, " 8 ", '8'},
      {16, 17, " 5 ", '5'},    {16, 19, " 2 ", '2'},   {16, 21, " . ", '.'},
      {21, 13, " % ", '%'},    {21, 15, " 9 ", '9'},   {21, 17, " 6 ", '6'},
      {21, 19, " 3 ", '3'},    {21, 21, " = ", '='},   {26, 13, " / ", '/'},
      {26, 15, " * ", '*'},    {26, 17, " - ", '-'},   {26, 19, " + ", '+'},
      {26, 21, " \xF1 ", 241},
  };
  console.Snap();
  Run();
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.label);
    EXPECT_EQ(Snap(0).RowText(b.row, b.col, b.col + 2), b.label);
    for (int cell = 0; cell < 3; ++cell) EXPECT_EQ(CalculatorClick(b.col + cell, b.row), b.key);
    EXPECT_EQ(CalculatorClick(b.col - 1, b.row), kClick);
    EXPECT_EQ(CalculatorClick(b.col + 3, b.row), kClick);
    EXPECT_EQ(CalculatorClick(b.col, b.row + 1), kClick);
  }
  for (int col = 2; col <= 9; ++col) EXPECT_EQ(CalculatorClick(col, 25), 27) << col;
  EXPECT_EQ(CalculatorClick(1, 25), kClick);
  EXPECT_EQ(CalculatorClick(10, 25), kClick);
  EXPECT_EQ(CalculatorClick(2, 24), kClick);
}

TEST_F(CalculatorWindow, MouseWorksTheKeypadAndLeavesOnEscQuit) {
  // 9 x 9 =, the sign; moving the pointer across the keypad gives move
  // codes, which do nothing; a click beside the buttons does nothing.
  Click(21, 15).Click(26, 15).Click(23, 15).Click(22, 21);
  console.Snap();
  Click(28, 21).Click(40, 5);
  console.Snap();
  Click(5, 25);
  Run();
  EXPECT_EQ(DisplayRow(Snap(0)), Displayed("81"));
  EXPECT_EQ(DisplayRow(Snap(1)), Displayed("-81"));
  EXPECT_EQ(console.polls_after_end(), 0);  // the click left, not the Esc after the script
}

TEST_F(CalculatorWindow, KeypadWorksWithNumLockOff) {
  // Keypad 1, +, 9, Enter as they come with NumLock off: End, +, PgUp, Enter.
  console.Keys({0x4F00, 0x4E2B, 0x4900, 0xE00D}).Snap();
  Run();
  EXPECT_EQ(DisplayRow(Snap(0)), Displayed("10"));
}

// The whole program: Alt+F3 over the main screen, the idle routine going on
// while the calculator waits, and the main screen back as it was.
TEST(CalculatorInTheProgram, AltF3OpensItAndEscGivesTheMainScreenBack) {
  testing::ShelfHarness h;
  h.console.Wait(100).Snap().Key(kAltF3).Type("12+30=").Snap();
  h.console.Wait(3000).Snap().Key(kEsc).Snap();
  // Opened again it starts afresh; after it the main screen's keys work.
  h.console.Key(kAltF3).Type("7M").Key(kEsc).Key(kAltF3).Snap().Key(kEsc);
  h.console.Key(kTab).Snap().Key(kEsc);
  EXPECT_EQ(h.Run(), 0);
  ASSERT_EQ(h.console.snaps().size(), 6u);
  const Screen& main = h.console.snaps()[0];
  const Screen& open = h.console.snaps()[1];
  EXPECT_EQ(DisplayRow(open), Displayed("42"));
  EXPECT_EQ(open.RowText(25, 33, 47), "T A L L Y P A D");
  // The default colours: value 3 yellow on value 5 blue.
  EXPECT_EQ(open.AttrAt(3, 8), 0x1E);
  // The clock line goes on; the summary line keeps off the key table.
  const Screen& later = h.console.snaps()[2];
  EXPECT_NE(later.RowText(6).find("10:30:03 a.m."), std::string::npos) << later.RowText(6);
  EXPECT_EQ(later.RowText(22, 32, 79), Rule('\xD3', 46, '\xBD'));
  EXPECT_EQ(DisplayRow(later), Displayed("42"));
  // Back: the main screen as it was but for the clock.
  Screen back = h.console.snaps()[3];
  for (int col = 1; col <= 80; ++col) back.Put(col, 6, main.Get(col, 6));
  EXPECT_EQ(back.cells(), main.cells());
  EXPECT_EQ(back.cursor_visible(), main.cursor_visible());
  const Screen& again = h.console.snaps()[4];
  EXPECT_EQ(DisplayRow(again), Displayed("0"));
  EXPECT_EQ(again.Char(5, 10), ' ');
  EXPECT_EQ(h.console.snaps()[5].RowText(4, 4, 40), " Delete selected files or a directory");
}

}  // namespace
}  // namespace shelfwise
