// The whole viewer on the headless screen: start-up, status line, key line,
// the key table at work, the help screen, the mouse, the name prompt and the
// early ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/run_as.h"
#include "viewer_harness.h"

namespace lumapage {
namespace {

using screenkit::Screen;
using testing::NumberedLines;
using testing::ProgramFixture;
using testing::Trimmed;
namespace keys = testing::keys;

// Row 1 as the status line writes it.
std::string StatusRow(const std::string& name, int64_t row, int col) {
  std::string line(80, ' ');
  // Takes columns counted from 1, as the screen does, and replaces as many characters as it
  // writes, so the row stays 80 long. The name is put last and would cover the title if it reached
  // column 26.
  auto put = [&](int at, const std::string& text) { line.replace(at - 1, text.size(), text); };
  put(26, "L U M A P A G E   2.0 ");
  put(58, "Row: " + std::to_string(row));
  put(70, "Col: " + std::to_string(col));
  put(2, name);
  return line;
}

// Columns 1 and 80 are left out because they hold the frame and the scroll bar. Trimmed cuts
// blanks at the end only, so leading blanks still count in the comparisons.
std::string Interior(const Screen& s, int row) { return Trimmed(s.RowText(row, 2, 79)); }

TEST(Program, StartScreenOfAFile) {
  ProgramFixture f;
  f.Put("README.TXT", NumberedLines(100));
  f.console.Snap();
  // Given in small letters, the name still finds the file, and the status line shows it in
  // capitals.
  EXPECT_EQ(f.Run({"readme.txt"}), 0);
  const Screen& s = f.console.snaps().at(0);
  EXPECT_EQ(s.RowText(1), StatusRow("README.TXT", 1, 1));
  EXPECT_EQ(s.AttrAt(1, 1), 0x0F);
  EXPECT_EQ(s.AttrAt(2, 1), 0x0F);
  EXPECT_EQ(s.AttrAt(26, 1), 0x0E);
  EXPECT_EQ(s.AttrAt(58, 1), 0x0F);

  EXPECT_EQ(s.RowText(2), "\xD5" + std::string(78, '\xCD') + "\xB8");
  EXPECT_EQ(s.RowText(3),
            "\xB3"
            "Line 1" +
                std::string(72, ' ') + "\x1E");
  EXPECT_EQ(s.AttrAt(1, 3), 0x30);   // frame
  EXPECT_EQ(s.AttrAt(2, 3), 0x30);   // text
  EXPECT_EQ(s.AttrAt(80, 3), 0x13);  // bar
  EXPECT_EQ(s.Char(80, 4), 0xB2);    // the slider at the top
  EXPECT_EQ(Interior(s, 23), "Line 21");
  // Column 2 is the left arrow, followed by the slider at the start of its track. The right arrow
  // stands at column 79, before the corner.
  EXPECT_EQ(s.RowText(24).substr(0, 4), "\xD4\x11\xB2\xB0");
  EXPECT_EQ(s.RowText(24).substr(78), "\x10\xBE");

  std::string key_line(80, ' ');
  // These positions count from 0, so the three labels start at columns 2, 37 and 69. The colour
  // checks below count from 1: the key names are 0x0E and the words after them 0x0F.
  key_line.replace(1, 8, "Esc Quit");
  key_line.replace(36, 7, "F1 Help");
  key_line.replace(68, 11, "F3 New File");
  EXPECT_EQ(s.RowText(25), key_line);
  for (int col : {2, 4, 37, 38, 69, 70}) EXPECT_EQ(s.AttrAt(col, 25), 0x0E) << col;
  for (int col : {1, 5, 9, 39, 71, 80}) EXPECT_EQ(s.AttrAt(col, 25), 0x0F) << col;

  // Esc: the screen is cleared.
  EXPECT_EQ(f.screen().RowText(1), std::string(80, ' '));
  EXPECT_EQ(f.screen().RowText(25), std::string(80, ' '));
}

TEST(Program, EndOfAHundredLineFile) {
  ProgramFixture f;
  f.Put("HUNDRED.TXT", NumberedLines(100));
  f.console.Key(keys::kCtrlPgDn).Snap();
  EXPECT_EQ(f.Run({"HUNDRED.TXT"}), 0);
  const Screen& s = f.console.snaps().at(0);
  EXPECT_EQ(s.RowText(1), StatusRow("HUNDRED.TXT", 81, 1));
  for (int row = 3; row <= 22; ++row)
    EXPECT_EQ(Interior(s, row), "Line " + std::to_string(78 + row));
  EXPECT_EQ(Interior(s, 23), "");
  EXPECT_EQ(s.Char(80, 18), 0xB2);  // the slider: the top line starts at 711 of 891
}

TEST(Program, KeysOfTheTable) {
  // This extra first line shifts the numbers: row N of the file reads "Line N-1", up to row 100.
  // The three wide lines added next are rows 101 to 103.
  std::string text = "caf\xE9\ta\r\n" + NumberedLines(99).substr(0);
  for (int i = 0; i < 3; ++i) text += std::string(200, 'w') + "\r\n";
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    int64_t row;
    int col;
    std::string first;  // the top row of the window, trimmed
  };
  // Each code has the scan code in its high byte and the character in its low byte: 0x1E01 is the
  // A key giving 01h. Keys without a character, such as 0x4B00 for Left, have 0 there.
  const uint16_t kCtrlA = 0x1E01, kCtrlC = 0x2E03, kCtrlD = 0x2004, kCtrlE = 0x1205,
                 kCtrlF = 0x2106, kCtrlR = 0x1312, kCtrlS = 0x1F13, kCtrlW = 0x1117,
                 kCtrlX = 0x2D18, kCtrlZ = 0x2C1A;
  // A page is 20 rows, one less than the window, so PgDn goes from 1 to 21. The end is row 84,
  // since rows 84 to 103 are the last 20 lines. The five sideways keys come to a net eight
  // columns, and column 9 is where the tab in the first line ends. After Ctrl+K the unknown X is
  // swallowed, and the Down behind it works as usual. The last-column key stays at 1 where the
  // lines in view fit the window.
  const std::vector<Case> cases = {
      {"Down twice", {keys::kDown, keys::kDown}, 3, 1, "Line 2"},
      {"Ctrl+X, Ctrl+Z", {kCtrlX, kCtrlZ}, 3, 1, "Line 2"},
      {"Ctrl+E and Ctrl+W go up", {kCtrlX, kCtrlX, kCtrlX, kCtrlE, kCtrlW}, 2, 1, "Line 1"},
      {"Ctrl+C pages down, Ctrl+R up", {kCtrlC, kCtrlC, kCtrlR}, 21, 1, "Line 20"},
      {"PgDn", {keys::kPgDn}, 21, 1, "Line 20"},
      {"Right, Ctrl+D",
       {keys::kRight, kCtrlD},
       1,
       3,
       "f\xE9"
       "    a"},
      {"Ctrl+F, Ctrl+Right, Ctrl+A, Left, Ctrl+S",
       {kCtrlF, keys::kCtrlRight, kCtrlA, 0x4B00, kCtrlS},
       1,
       9,
       "a"},
      {"Ctrl+Q D: the last column", {keys::kCtrlQ, 0x2064}, 1, 1, "caf\xE9    a"},
      {"Ctrl+Q C, Ctrl+Q r", {keys::kCtrlQ, 0x2E03, keys::kCtrlQ, 0x1372}, 1, 1, "caf\xE9    a"},
      {"Ctrl+Q C: the end", {keys::kCtrlQ, 0x2E63}, 84, 1, "Line 83"},
      {"Ctrl+PgDn, Ctrl+PgUp", {keys::kCtrlPgDn, keys::kCtrlPgUp}, 1, 1, "caf\xE9    a"},
      {"End, Ctrl+Q S", {keys::kCtrlPgDn, keys::kEnd, keys::kCtrlQ, 0x1F73}, 84, 1, "Line 83"},
      {"Ctrl+Q h strips high bits", {keys::kCtrlQ, 0x2368}, 1, 1, "cafi    a"},
      {"Ctrl+Q Ctrl+T: tabs shown",
       {keys::kCtrlQ, 0x1414},
       1,
       1,
       "caf\xE9\x09"
       "a"},
      {"Ctrl+K X does nothing", {keys::kCtrlK, 0x2D78, keys::kDown}, 2, 1, "Line 1"},
      {"Ctrl+K b begins the block", {keys::kCtrlK, 0x3062}, 1, 1, "caf\xE9    a"},
      {"a plain letter does nothing", {0x1E61}, 1, 1, "caf\xE9    a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new program for each case, so that a position, mode or block left by one set of keys
    // cannot reach the next.
    ProgramFixture f;
    f.Put("KEYS.TXT", text);
    for (uint16_t k : c.keys) f.console.Key(k);
    f.console.Snap();
    EXPECT_EQ(f.Run({"KEYS.TXT"}), 0);
    const Screen& s = f.console.snaps().at(0);
    EXPECT_EQ(s.RowText(1), StatusRow("KEYS.TXT", c.row, c.col));
    EXPECT_EQ(Interior(s, 3), c.first);
  }
}

TEST(Program, BackspaceShowsHexadecimalRows) {
  ProgramFixture f;
  f.Put("HEX.TXT", "AB\r\n");
  // 0x2308 is Ctrl+H: the H key's scan code with character 08h. It must switch the mode as
  // Backspace does, although its scan code differs.
  f.console.Key(keys::kBackspace).Snap().Key(0x2308).Snap();
  EXPECT_EQ(f.Run({"HEX.TXT"}), 0);
  EXPECT_EQ(Interior(f.console.snaps().at(0), 3),
            "000000   41 42 0D 0A                                       AB\x0D\x0A");
  EXPECT_EQ(Interior(f.console.snaps().at(1), 3), "AB");  // Ctrl+H switches back
}

TEST(Program, QuitKeysEndTheViewer) {
  const std::vector<uint16_t> quits = {keys::kEsc, keys::kCtrlBreak};
  for (uint16_t key : quits) {
    ProgramFixture f;
    f.Put("Q.TXT", "text");
    f.console.Key(key).Key(keys::kDown);
    EXPECT_EQ(f.Run({"Q.TXT"}), 0);
    // The Down queued behind the quitting key is still unread, which shows that the viewer stopped
    // at that key and not because the script ran out.
    EXPECT_FALSE(f.console.script_done()) << key;  // ended at once
    EXPECT_EQ(f.screen().RowText(1), std::string(80, ' '));
  }
  ProgramFixture f;
  f.Put("Q.TXT", "text");
  f.console.Mouse(40, 10, platform::kMouseRight).Key(keys::kDown);
  EXPECT_EQ(f.Run({"Q.TXT"}), 0);
  EXPECT_FALSE(f.console.script_done());
}

TEST(Program, HelpScreenComesAndGoes) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    ProgramFixture f;
    f.console.SetColour(colour);
    f.Put("H.TXT", NumberedLines(50));
    // Down comes first so that the view to be restored differs from the one at start-up. The last
    // key, a plain x, only closes the help.
    f.console.Key(keys::kDown).Snap().Key(keys::kF1).Snap().Key(0x2D78).Snap();
    EXPECT_EQ(f.Run({"H.TXT"}), 0);
    const Screen& before = f.console.snaps().at(0);
    const Screen& help = f.console.snaps().at(1);
    EXPECT_EQ(help.RowText(1), "\xD5" + std::string(78, '\xCD') + "\xB8");
    // One frame character, 22 blanks and the 36 characters of the heading make 59, so only the row
    // up to the heading's end is compared.
    EXPECT_EQ(Trimmed(help.RowText(2)).substr(0, 59),
              "\xB3" + std::string(22, ' ') + " L U M A P A G E    2.0     H e l p ");
    EXPECT_EQ(help.AttrAt(24, 2), colour ? 0x3E : 0x0F);
    EXPECT_EQ(help.RowText(3), "\xC6" + std::string(78, '\xCD') + "\xB5");
    std::string row4 = "\xB3" + std::string(78, ' ') + "\xB3";
    row4.replace(6, 29, "   Cursor Movement Commands  ");
    row4.replace(45, 29, "       Search Commands       ");
    EXPECT_EQ(help.RowText(4), row4);
    // The heading field covers columns 4 to 38, wider than its 29-character text, and column 39 is
    // already the gap. Without colour only bright 0x0F and normal 0x07 are used.
    EXPECT_EQ(help.AttrAt(4, 4), colour ? 0x1F : 0x0F);  // heading field
    EXPECT_EQ(help.AttrAt(38, 4), colour ? 0x1F : 0x0F);
    EXPECT_EQ(help.AttrAt(39, 4), colour ? 0x30 : 0x07);
    EXPECT_EQ(Trimmed(help.RowText(5, 4, 37)), "\x18,\x19,\x1A,\x1B    - scroll one row/col");
    EXPECT_EQ(help.RowText(15, 7, 27), "       Block Commands");
    EXPECT_EQ(help.RowText(23, 4, 25), "Ctrl K P - print block");
    EXPECT_EQ(help.RowText(14, 46, 66), "    Mode Change Comma");
    EXPECT_EQ(help.RowText(21, 43, 55), "F3 - new file");
    EXPECT_EQ(help.RowText(25), "\xD4" + std::string(78, '\xCD') + "\xBE");
    EXPECT_FALSE(help.cursor_visible());
    // Any key brings back the view unchanged.
    EXPECT_EQ(f.console.snaps().at(2).cells(), before.cells());
  }
}

TEST(Program, MouseOnTheBarsAndButtons) {
  struct Case {
    const char* what;
    int col, row;
    uint8_t buttons;
    int64_t status_row;
    int status_col;
  };
  const std::vector<Case> cases = {
      {"down arrow", 80, 23, platform::kMouseLeft, 2, 1},
      {"bottom of the track: the end at the top", 80, 22, platform::kMouseLeft, 101, 1},
      {"right arrow", 79, 24, platform::kMouseLeft, 1, 11},
      {"horizontal track end", 78, 24, platform::kMouseLeft, 1, 1000},
      {"inside the window", 40, 10, platform::kMouseLeft, 1, 1},
      {"outside: the loop starts anew", 40, 25, platform::kMouseLeft, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    f.Put("M.TXT", NumberedLines(100));
    // The release follows at once, since a button kept down on an arrow repeats its step.
    f.console.Mouse(c.col, c.row, c.buttons).Mouse(c.col, c.row, 0).Snap();
    EXPECT_EQ(f.Run({"M.TXT"}), 0);
    EXPECT_EQ(f.console.snaps().at(0).RowText(1), StatusRow("M.TXT", c.status_row, c.status_col));
  }
  // Up arrow, top of the track, wheel, both buttons.
  ProgramFixture f;
  f.Put("M.TXT", NumberedLines(100));
  // From row 21 the up arrow gives 20, the top of the track 1 and one wheel step 2. The last pair
  // adds a second button while the left one is held (value 3), which brings up the help; the right
  // button alone would quit.
  f.console.Key(keys::kPgDn)
      .Mouse(80, 3, platform::kMouseLeft)
      .Mouse(80, 3, 0)
      .Snap()
      .Mouse(80, 4, platform::kMouseLeft)
      .Mouse(80, 4, 0)
      .Snap()
      .Mouse(40, 10, 0, 1)
      .Snap()
      .Mouse(40, 10, platform::kMouseLeft)
      .Mouse(40, 10, 3)
      .Snap();
  EXPECT_EQ(f.Run({"M.TXT"}), 0);
  EXPECT_EQ(f.console.snaps().at(0).RowText(1), StatusRow("M.TXT", 20, 1));
  EXPECT_EQ(f.console.snaps().at(1).RowText(1), StatusRow("M.TXT", 1, 1));
  EXPECT_EQ(f.console.snaps().at(2).RowText(1), StatusRow("M.TXT", 2, 1));
  EXPECT_EQ(f.console.snaps().at(3).RowText(2).substr(23, 13), " L U M A P A ");
}

TEST(Program, AFarHitIsShownAndTheBarReachesIt) {
  ProgramFixture f;
  f.Put("LONG.TXT", "top\r\n" + std::string(50000, '-') + "found" + std::string(100, '-') + "\r\n");
  // The hit takes offsets 50000 to 50004 of its line. The view moves just far enough for its last
  // letter to reach the window's last column: 50005 - 78 = 49927, shown as column 49928.
  const int64_t offset = 50005 - 78;
  f.console.Key(keys::kCtrlQ).Key(0x2166).Type("found").Key(keys::kEnter).Key(keys::kEnter).Snap();
  f.console.Key(keys::kRight).Snap();
  // Back at the first column, a click on the track's end must return to the hit's column, not to
  // the 1000 that the bar reaches when no hit lies farther out.
  f.console.Key(keys::kHome).Mouse(78, 24, platform::kMouseLeft).Mouse(78, 24, 0).Snap();
  EXPECT_EQ(f.Run({"LONG.TXT"}), 0);
  // The same for all three screens: after the search, after a Right that must go no farther, and
  // after the return by the bar.
  for (const Screen& s : f.console.snaps()) {
    EXPECT_EQ(s.RowText(1), StatusRow("LONG.TXT", 2, static_cast<int>(offset) + 1));
    EXPECT_EQ(s.RowText(3, 75, 79), "found");
  }
}

// A column number of seven digits and more moves left so that every digit
// is seen.
TEST(Program, TheStatusLineShowsWholeColumnNumbers) {
  ProgramFixture f;
  f.Put("WIDE.TXT", "top\r\n" + std::string(1048509, '-') + "found\r\n");
  const int64_t col = 1048509 + 5 - 78 + 1;
  f.console.Key(keys::kCtrlQ).Key(0x2166).Type("found").Key(keys::kEnter).Key(keys::kEnter).Snap();
  EXPECT_EQ(f.Run({"WIDE.TXT"}), 0);
  const Screen& s = f.console.snaps().at(0);
  // The column is 1048437. "Col: " and seven digits need 12 cells, so the field starts at 69
  // instead of 70 and ends exactly at column 80.
  EXPECT_EQ(s.RowText(1, 58, 80), "Row: 2     Col: " + std::to_string(col));
  EXPECT_EQ(s.RowText(3, 74, 79), "-found");
}

TEST(Program, HeldButtonOnAnArrowRepeats) {
  ProgramFixture f;
  f.Put("M.TXT", NumberedLines(100));
  // The 500 ms after the release would add rows if the repeating did not stop with it, and the
  // upper bound below would then fail.
  f.console.Mouse(80, 23, platform::kMouseLeft).Wait(1000).Mouse(80, 23, 0).Wait(500).Snap();
  EXPECT_EQ(f.Run({"M.TXT"}), 0);
  const std::string row = f.console.snaps().at(0).RowText(1);
  // "Row: " starts at index 57, so its number starts at 62. The conversion stops at the blank
  // behind the digits.
  const int64_t top = std::stoll(row.substr(62, 7));
  EXPECT_GE(top, 10);  // one line at the press, then about every tick after the delay
  // The press itself gives row 2, and the 1000 ms held can add at most one row for each tick.
  EXPECT_LE(top, 2 + 1000 / screenkit::ViewerKit::kRepeatTickMs);
}

TEST(Program, AsksForANameWithoutAnArgument) {
  ProgramFixture f;
  f.Put("README.TXT", "hello\r\n");
  f.console.Snap().Type("readme.txt").Key(keys::kEnter).Snap();
  EXPECT_EQ(f.Run({}), 0);
  EXPECT_EQ(Trimmed(f.console.snaps().at(0).RowText(1)), "Enter the name of the file to view:");
  EXPECT_EQ(f.console.snaps().at(1).RowText(1), StatusRow("README.TXT", 1, 1));
  EXPECT_EQ(Interior(f.console.snaps().at(1), 3), "hello");

  ProgramFixture empty;
  // Coloured beforehand, so that the blank row in attribute 0x07 must come from the program
  // clearing the screen after the empty name.
  empty.kit.screen().Clear(0x1F);
  empty.console.Key(keys::kEnter);
  EXPECT_EQ(empty.Run({}), 0);
  EXPECT_EQ(empty.screen().RowText(1), std::string(80, ' '));
  EXPECT_EQ(empty.screen().AttrAt(1, 1), 0x07);
}

TEST(Program, HostPathArgument) {
  ProgramFixture f;
  const std::string path = f.Put("host.txt", "from the host\r\n");
  f.console.Snap();
  // The argument is the full path on the host, yet the status line shows only the file's DOS name,
  // in capitals.
  EXPECT_EQ(f.Run({path}), 0);
  EXPECT_EQ(f.console.snaps().at(0).RowText(1), StatusRow("HOST.TXT", 1, 1));
  EXPECT_EQ(Interior(f.console.snaps().at(0), 3), "from the host");
}

TEST(Program, NamesAsTheUserSeesOrTypesThem) {
  // The host's names of the files, in UTF-8, and what each holds.
  const std::string kCafe = "caf\xC3\xA9.txt";
  struct Case {
    const char* what;
    std::string argument;  // UTF-8 on the command line, CP437 when typed
    bool typed;
    std::string status_name;
    std::string text;
  };
  // The status name alone does not tell which file was opened, as two of them show as CAF\x90.TXT,
  // so each file holds its own word. Capital E acute is C3h 89h in UTF-8 and 90h in CP437. An
  // alias keeps six characters before ~1, and a letter CP437 lacks becomes an underscore: six such
  // letters give ______~1, three give ___~1.
  const std::vector<Case> cases = {
      {"the DOS name as the screen shows it", "C:\\CAF\xC3\x89.TXT", false, "CAF\x90.TXT", "top"},
      {"a relative host name", "odd/" + kCafe, false, "CAF\x90.TXT", "odd"},
      {"a host name that is no DOS name", "notes_long_name.txt", false, "NOTES_~1.TXT", "notes"},
      {"the same name typed at the prompt", "notes_long_name.txt", true, "NOTES_~1.TXT", "notes"},
      {"a DOS name typed with its CP437 letter", "odd\\CAF\x90.TXT", true, "CAF\x90.TXT", "odd"},
      // As the file manager hands them on: the DOS path as UTF-8 text.
      {"in an aliased directory", "C:\\R\xC3\x89PERT~1\\NOTES.TXT", false, "NOTES.TXT", "rep"},
      {"an alias of a letter of CP437",
       "C:\\\xC3\x9C"
       "BERSI~1.MD",
       false,
       "\x9A"
       "BERSI~1.MD",
       "uber"},
      {"an alias of letters CP437 lacks", "C:\\______~1.TXT", false, "______~1.TXT", "moscow"},
      {"both aliased", "C:\\___~1\\___~1.TXT", false, "___~1.TXT", "note"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    f.Put(kCafe, "top\r\n");
    f.dir.Dir("odd");
    f.Put("odd/" + kCafe, "odd\r\n");
    f.Put("notes_long_name.txt", "notes\r\n");
    f.dir.Dir("r\xC3\xA9pertoire");
    f.Put("r\xC3\xA9pertoire/notes.txt", "rep\r\n");
    f.Put(
        "\xC3\x9C"
        "bersicht 2026.md",
        "uber\r\n");
    f.Put("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0.txt", "moscow\r\n");
    f.dir.Dir("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    f.Put("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88.txt",
          "note\r\n");
    if (c.typed) f.console.Type(c.argument).Key(keys::kEnter);
    f.console.Snap();
    // A typed name is given no argument, so that the program asks for it. The other cases must
    // open without the prompt.
    EXPECT_EQ(f.Run(c.typed ? std::vector<std::string>{} : std::vector{c.argument}), 0);
    const Screen& s = f.console.snaps().at(0);
    EXPECT_EQ(s.RowText(1), StatusRow(c.status_name, 1, 1));
    EXPECT_EQ(Interior(s, 3), c.text);
  }
}

TEST(Program, FilesThatCannotBeShown) {
  struct Case {
    const char* what;
    std::string argument;
    std::string report;
    std::string shown_name;
  };
  // A name that is found is shown with its drive and directory, even when a host path was given:
  // /dev/zero becomes D:\\ZERO through the drive set up below. A missing one stays as given, in
  // capitals, and a host path that no drive covers is left unchanged.
  const std::vector<Case> cases = {
      {"missing", "nope.txt", "Unable to open file", "NOPE.TXT"},
      {"missing directory", "no\\such.txt", "Unable to open file", "NO\\SUCH.TXT"},
      {"empty", "EMPTY.TXT", "File is empty", "C:\\EMPTY.TXT"},
      {"empty, by its DOS name", "c:\\empty.txt", "File is empty", "C:\\EMPTY.TXT"},
      {"a directory", "SUB", "Unable to open file", "C:\\SUB"},
      {"a FIFO", "PIPE", "Unable to open file", "C:\\PIPE"},
      {"a host path outside every drive", "/proc/version", "Unable to open file", "/proc/version"},
      {"a device by its host path", "/dev/zero", "Unable to open file", "D:\\ZERO"},
      {"a device on a drive", "D:\\ZERO", "Unable to open file", "D:\\ZERO"},
      {"a terminal on a drive", "D:\\TTY", "Unable to open file", "D:\\TTY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f("D=/dev");
    f.Put("EMPTY.TXT", "");
    ASSERT_EQ(mkdir((f.dir.path() + "/SUB").c_str(), 0755), 0);
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the
    // test instead of giving the error.
    ASSERT_EQ(mkfifo((f.dir.path() + "/PIPE").c_str(), 0644), 0);
    // The first key leaves the error line, the second the "File not found" screen. The program
    // must then end, leaving Down unread.
    f.console.Snap().Key(0x2D78).Snap().Key(0x2D78).Key(keys::kDown);
    EXPECT_EQ(f.Run({c.argument}), 0);
    const Screen& error = f.console.snaps().at(0);
    // A leading blank, the comma and the 31 characters after it make 33, so the padding fills the
    // row to 80 whatever the report's length.
    EXPECT_EQ(error.RowText(1), " " + c.report + ",   Press any key to continue..." +
                                    std::string(80 - 33 - c.report.size(), ' '));
    EXPECT_EQ(error.AttrAt(1, 1), 0x1F);
    EXPECT_EQ(error.AttrAt(80, 1), 0x1F);
    const Screen& after = f.console.snaps().at(1);
    // This second screen says "not found" for every case, including files that exist but are empty
    // or of the wrong kind.
    EXPECT_EQ(Trimmed(after.RowText(1)), c.shown_name + " File not found");
    EXPECT_EQ(Trimmed(after.RowText(2)), "Press any key to continue...");
    EXPECT_FALSE(f.console.script_done());  // the Down key was never read
    ASSERT_GE(f.speaker.plays(), 1);
    EXPECT_EQ(f.speaker.tones().at(0).hz, 700);
  }
}

TEST(Program, UnreadableFile) {
  // As a user whom file modes bind: root reads every file.
  test_support::AsUser([] {
    ProgramFixture f;
    const std::string path = f.Put("SECRET.TXT", "hidden");
    // Mode 0 takes away even the owner's right to read, so the file is found but cannot be opened.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    f.console.Snap();
    EXPECT_EQ(f.Run({"SECRET.TXT"}), 0);
    const Screen& error = f.console.snaps().at(0);
    EXPECT_EQ(error.RowText(1),
              " Unable to open file,   Press any key to continue..." + std::string(80 - 52, ' '));
    EXPECT_EQ(error.AttrAt(1, 1), 0x1F);
  });
}

TEST(Program, NoMemoryForThePageBuffers) {
  ProgramFixture f;
  f.Put("A.TXT", "a");
  // One byte short of two pages, which is too little for the buffers. The failure is reported
  // before any file is shown, and a single key then ends the program.
  f.program->SetBufferSize(2 * kPageCost - 1);
  f.console.Snap().Key(0x2D78).Key(keys::kDown);
  EXPECT_EQ(f.Run({"A.TXT"}), 0);
  const Screen& s = f.console.snaps().at(0);
  EXPECT_EQ(Trimmed(s.RowText(1)), "Failed to initialize LUMAPAGE.");
  EXPECT_EQ(Trimmed(s.RowText(2)), "Insufficient Memory");
  EXPECT_EQ(Trimmed(s.RowText(3)), "Press any key to continue...");
  EXPECT_FALSE(f.console.script_done());
}

}  // namespace
}  // namespace lumapage
