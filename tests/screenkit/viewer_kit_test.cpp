// The viewer's kit: key-table matching, the mouse layer, windows with their
// frames, bars and hit test, error classes, the line editor, standard output
// on the screen and number conversions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "screenkit/core/headless_console.h"
#include "screenkit/viewer/command_processor.h"
#include "screenkit/viewer/command_window.h"
#include "screenkit/viewer/commands.h"
#include "screenkit/viewer/kit.h"
#include "screenkit/viewer/line_editor.h"
#include "screenkit/viewer/numbers.h"
#include "screenkit/viewer/window.h"

namespace screenkit {
namespace {

// A key word carries the scan code in the high byte and the character in the low byte: Ctrl+K is
// scan 0x25, character 0x0B. Cursor keys have no character, so their low byte is 0.
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kCtrlK = 0x250B;

// Member order matters: the console and speaker are built from the clock, and the kit from all
// three. Members are constructed in declaration order, so moving the clock down would hand out a
// reference to an object not yet built.
struct KitFixture {
  platform::FakeClock clock;
  HeadlessConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  ViewerKit kit{console, clock, speaker};
};

// Gives role i the attribute 0x10 + i, so a cell's attribute tells which role painted it. Tests
// can then compare a cell with 0x10 plus the role's index.
ColourSet PlainColours() {
  ColourSet set;
  for (size_t i = 0; i < set.size(); ++i) set[i] = ColourPair{static_cast<uint8_t>(0x10 + i), 0x07};
  return set;
}

// --- Key tables.

const std::vector<uint8_t> kSmallTable = {
    2, 0x1B, 4,          // Esc
    3, 0x00, 0x3B, 31,   // F1
    3, 0x0B, 0x02, 81,   // Ctrl+K B
    3, 0x0B, 0x30, 60,   // Ctrl+K 0
    3, 0x11, 0x06, 103,  // Ctrl+Q F
    0,
};

// A table entry is a count of the bytes after it, then the key bytes, then the command; a count of
// 0 ends the table. The second key after Ctrl+K matches 0x02 whether it comes as 'b' (0x62), 'B'
// (0x42) or Ctrl+B (0x02), since the low five bits agree. The digit 0x30 matches as itself.
TEST(CommandProcessor, MatchesSequencesWithNormalisedSecondKeys) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    uint16_t command;
  };
  const std::vector<Case> cases = {
      {"plain key", {kEsc}, 4},
      {"extended key", {0x3B00}, 31},
      {"prefix then lower-case letter", {kCtrlK, 0x3062}, 81},
      {"prefix then capital", {kCtrlK, 0x3042}, 81},
      {"prefix then control key", {kCtrlK, 0x3002}, 81},
      {"prefix then digit", {kCtrlK, 0x0B30}, 60},
      {"prefix then unknown letter", {kCtrlK, 0x2D78}, kCmdChar},
      {"prefix then Esc", {kCtrlK, kEsc}, kCmdChar},
      {"prefix then extended key", {kCtrlK, kUp}, kCmdChar},
      {"first key is not normalised", {0x1E62}, kCmdChar},
      {"unknown extended key", {0x4400}, kCmdChar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new processor for each case, so a prefix left waiting by one failing case can't change the
    // next.
    CommandProcessor processor(kSmallTable);
    uint16_t command = 0;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      const bool done = processor.Feed(c.keys[i], command);
      // Feed returns true only when a sequence is settled. For Ctrl+K and 'b' that is false after
      // the first key and true after the second.
      EXPECT_EQ(done, i + 1 == c.keys.size()) << "after key " << i;
    }
    EXPECT_EQ(command, c.command);
    // A sequence that matches nothing must also drop its prefix; otherwise the next key would be
    // read as a second key.
    EXPECT_FALSE(processor.pending());
  }
}

TEST(CommandProcessor, AddsEntriesWhileThereIsRoom) {
  CommandProcessor processor(kSmallTable);
  EXPECT_EQ(processor.entry_count(), 5);
  // The size counts the closing 0 but entry_count does not: one entry of 3 bytes, four of 4 and
  // the 0 make 20 bytes for 5 entries.
  EXPECT_EQ(processor.table().size(), kSmallTable.size());
  // A first key byte of 0 marks an extended key, and the second byte is then the scan code, as in
  // the F1 entry of the small table.
  const uint8_t keys[] = {0x00, 0xE8};
  ASSERT_TRUE(processor.AddEntry(keys, 134));
  uint16_t command = 0;
  EXPECT_TRUE(processor.Feed(kKeyMouseTrackPress, command));
  EXPECT_EQ(command, 134);
  // Adds the same keys again until AddEntry refuses, so the loop ends only if the room is limited.
  // One entry takes 4 bytes here: count, two key bytes, command. The two checks below pin that the
  // table stays within its room and that refusal comes only when another 4 bytes would not fit.
  while (processor.AddEntry(keys, 1)) {}
  EXPECT_LE(processor.table().size(), CommandProcessor::kTableRoom);
  EXPECT_GT(processor.table().size() + 4, CommandProcessor::kTableRoom);
}

// The last two constructor arguments are the commands for a tracked press and a tracked move. With
// a mouse they become two more entries, 5 + 2 = 7.
TEST(CommandWindow, AppendsTrackingEntriesOnlyWithAMouse) {
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse);
    KitFixture f;
    f.console.SetMouse(mouse);
    CommandWindow window(f.kit, kSmallTable, 134, 135);
    EXPECT_EQ(window.processor().entry_count(), mouse ? 7 : 5);
    // The move word is queued as a plain key, so it arrives in both rounds. Without a mouse there
    // is no entry for it and the result is kCmdChar.
    f.console.Key(kKeyMouseTrackMove).Key(kEsc);
    EXPECT_EQ(window.ReadCommand(), mouse ? 135 : kCmdChar);
  }
}

// --- The mouse layer.

std::vector<uint16_t> ReadUntil(ViewerKit& kit, uint16_t last) {
  std::vector<uint16_t> keys;
  // The limit of 100 reads keeps a test from looping on when the expected last word does not come;
  // the caller's comparison then fails instead.
  for (int i = 0; i < 100; ++i) {
    keys.push_back(kit.ReadKeyWord());
    if (keys.back() == last) break;
  }
  return keys;
}

// A press makes a key word and a release makes none. Adding the left button while the right is
// held gives a second word, kKeyMouseBoth, after the one for the right. Wheel steps of -1 and 1
// arrive as cursor up and down.
TEST(MouseLayer, ButtonsBecomeKeyWords) {
  KitFixture f;
  f.console.Mouse(10, 5, platform::kMouseLeft)
      .Mouse(10, 5, 0)
      .Mouse(12, 6, platform::kMouseRight)
      .Mouse(12, 6, platform::kMouseRight | platform::kMouseLeft)
      .Mouse(12, 6, 0)
      .Mouse(12, 6, 0, -1)
      .Mouse(12, 6, 0, 1)
      .Key(kEsc);
  EXPECT_EQ(ReadUntil(f.kit, kEsc), (std::vector<uint16_t>{kKeyMouseLeft, kKeyMouseRight,
                                                           kKeyMouseBoth, kUp, kDown, kEsc}));
  // The position outlives the event: it is still that of the last mouse event after Esc has been
  // read.
  EXPECT_EQ(f.kit.mouse_col(), 12);
  EXPECT_EQ(f.kit.mouse_row(), 6);
}

// Tracking replaces the ordinary button words with a press word, a move word and then timed
// repeats while the button stays down. The second wait, after the release, gives an unwanted
// repeat time to show up in the count.
TEST(MouseLayer, HeldButtonRepeatsWhileTracked) {
  KitFixture f;
  f.kit.SetMouseTracking(true);
  f.console.Mouse(80, 10, platform::kMouseLeft)
      .Mouse(80, 11, platform::kMouseLeft)
      .Wait(600)
      .Mouse(80, 11, 0)
      .Wait(600)
      .Key(kEsc);
  std::vector<uint16_t> keys = ReadUntil(f.kit, kEsc);
  // Stops the test before the indexing below if too few words came. Press, move and Esc account
  // for three, so a fourth means at least one repeat.
  ASSERT_GE(keys.size(), 4u);
  EXPECT_EQ(keys[0], kKeyMouseTrackPress);
  EXPECT_EQ(keys[1], kKeyMouseTrackMove);  // the move
  // Repeats on the timer while held (after the first delay), none after the release.
  const int repeats = static_cast<int>(keys.size()) - 3;
  EXPECT_GE(repeats, 3);
  // The upper bound is one repeat per tick over the full 600 ms held, leaving out the first delay,
  // which can only lower the count.
  EXPECT_LE(repeats, 600 / ViewerKit::kRepeatTickMs);
  EXPECT_EQ(keys.back(), kEsc);
}

TEST(KeyReader, TakesAStopKeyAndLeavesTheOthersWaiting) {
  KitFixture f;
  f.console.Wait(10).Key(0x2D78).Wait(0).Key(kEsc).Wait(0).Key(0x1579);
  // The three keys are due at 10 ms, so the clock is moved past that before asking for a stop key.
  f.clock.Advance(20);
  // Esc is taken from behind the waiting 'x'. The second call finds no stop key, and 'x' and 'y'
  // must still be read in their old order.
  EXPECT_TRUE(f.kit.TakeStopKey());
  EXPECT_FALSE(f.kit.TakeStopKey());
  EXPECT_EQ(f.kit.ReadKeyWord(), 0x2D78);
  EXPECT_EQ(f.kit.ReadKeyWord(), 0x1579);
}

// --- Windows.

TEST(KitWindow, DrawsFrameTextsAndDividerAndErasesBack) {
  KitFixture f;
  f.kit.screen().Clear(0x47);
  f.kit.WriteText(5, 5, "under", 0x47);
  // A copy, not a reference, taken before the window exists. Erase is checked against it cell by
  // cell, including the text at row 5 that the interior covers.
  const Screen before = f.kit.screen();
  KitWindow window(f.kit);
  ASSERT_EQ(window.Create(4, 5, 20, 8, PlainColours(), kWindowFramed | kWindowClear),
            WindowStatus::kOk);
  // The frame is set wider than the default border: the interior starts at row 5 and the frame's
  // top is row 2, which leaves rows 3 and 4 for the offset text and the divider.
  window.SetFrame(3, 2, 21, 9);
  window.AddFrameText("Title", FrameTextPlace::kTopCentre, 0, 0, ColourPair{0x3E, 0x0F});
  window.AddFrameText("x", FrameTextPlace::kOffset, 2, 1, ColourPair{0x1E, 0x0F});
  window.AddDivider(2, 0xC6, 0xCD, 0xB5);
  window.Draw();
  const Screen& s = f.kit.screen();
  EXPECT_TRUE(window.IsCurrent());
  EXPECT_EQ(s.Char(3, 2), kFrameTopLeft);
  EXPECT_EQ(s.Char(21, 2), kFrameTopRight);
  EXPECT_EQ(s.Char(3, 9), kFrameBottomLeft);
  EXPECT_EQ(s.Char(21, 9), kFrameBottomRight);
  EXPECT_EQ(s.Char(3, 6), kFrameVertical);
  EXPECT_EQ(s.AttrAt(3, 6), 0x10 + colour_role::kFrame);
  // The frame spans columns 3 to 21; 19 less the 5 letters leaves 14, so 7 cells go before the
  // title and it starts at column 10.
  EXPECT_EQ(s.RowText(2, 10, 14), "Title");  // 19 columns, centred
  EXPECT_EQ(s.AttrAt(10, 2), 0x3E);
  EXPECT_EQ(s.Char(5, 3), 'x');  // offset from the frame's corner
  // The divider's row counts from the frame's top: 2 + 2 = 4. Its three characters are the left
  // end, the fill and the right end.
  EXPECT_EQ(s.Char(3, 4), 0xC6);
  EXPECT_EQ(s.Char(12, 4), 0xCD);
  EXPECT_EQ(s.Char(21, 4), 0xB5);
  EXPECT_EQ(s.RowText(6, 4, 20), std::string(17, ' '));  // cleared interior
  EXPECT_EQ(s.AttrAt(4, 6), 0x10 + colour_role::kText);

  // Row and column are 1-based within the interior: row 1 is screen row 5 and column 15 is 4 + 14
  // = 18. Three letters fit up to column 20, and the frame in column 21 must survive.
  window.WriteAt(1, 15, "abcdefgh", 0x70);  // cut at the interior's edge
  EXPECT_EQ(s.RowText(5, 18, 21), "abc\xB3");

  window.Erase();
  EXPECT_FALSE(window.IsCurrent());
  EXPECT_EQ(f.kit.screen().cells(), before.cells());
}

// The bars lie on the frame, one cell outside the interior: column 80 and row 24. Vertical arrows
// are at rows 3 and 23, so the track is rows 4 to 22 and its ends give 0 and 1900. The value 950
// puts the slider at 4 + 18 * 950 / 1900 = 13. The left frame column counts as inside, while rows
// 1 and 25 lie beyond the frame.
TEST(KitWindow, HitTestGivesRegionsAndScrollValues) {
  KitFixture f;
  KitWindow window(f.kit);
  ASSERT_EQ(window.Create(2, 3, 79, 23, PlainColours(), kWindowFramed), WindowStatus::kOk);
  window.AddScrollBar(true, 0, 1900);
  window.AddScrollBar(false, 0, 999);
  window.SetScrollValue(true, 950);
  struct Case {
    int col, row, region, sub;
    int64_t value;
  };
  const std::vector<Case> cases = {
      {80, 3, hit_region::kUpArrow, 0, 0},
      {80, 23, hit_region::kDownArrow, 0, 0},
      {80, 4, hit_region::kScrollBar, hit_sub::kVerticalTrack, 0},
      {80, 22, hit_region::kScrollBar, hit_sub::kVerticalTrack, 1900},
      {80, 13, hit_region::kScrollBar, hit_sub::kVerticalSlider, 950},
      {2, 24, hit_region::kLeftArrow, 0, 0},
      {79, 24, hit_region::kRightArrow, 0, 0},
      {3, 24, hit_region::kScrollBar, hit_sub::kHorizontalSlider, 0},
      {78, 24, hit_region::kScrollBar, hit_sub::kHorizontalTrack, 999},
      {40, 10, hit_region::kInside, 0, 0},
      {1, 10, hit_region::kInside, 0, 0},
      {40, 1, hit_region::kOutside, 0, 0},
      {40, 25, hit_region::kOutside, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
    const KitWindow::Hit hit = window.HitTest(c.col, c.row);
    EXPECT_EQ(hit.region, c.region);
    EXPECT_EQ(hit.sub_code, c.sub);
    EXPECT_EQ(hit.value, c.value);
  }
}

// first and last are the arrow cells, so the track has 18 steps. Half of 2^40 lands at 4 + 9 = 13,
// which needs 64-bit arithmetic. Values beyond either end are held at the track's ends.
TEST(ScrollBar, SliderFollowsValuesOfAnyWidth) {
  ScrollBar bar;
  bar.present = true;
  bar.first = 3;
  bar.last = 23;  // track 4..22
  bar.min = 0;
  bar.max = (int64_t{1} << 40);
  const std::vector<std::pair<int64_t, int>> cases = {
      {0, 4}, {bar.max, 22}, {bar.max / 2, 13}, {-5, 4}, {bar.max + 5, 22}};
  for (auto [value, cell] : cases) {
    bar.value = value;
    EXPECT_EQ(bar.SliderCell(), cell) << value;
  }
  // An empty range, where min equals max, must not lead to a division by zero: the slider rests on
  // the first track cell and the last cell still gives 0.
  bar.max = 0;
  bar.value = 0;
  EXPECT_EQ(bar.SliderCell(), 4);
  EXPECT_EQ(bar.ValueAt(22), 0);
}

// Three outcomes are pinned: shown and kept pending (2, 1000, 40005), shown but not kept (10002,
// 27100, 39001), and neither (0 and 10000).
TEST(ReportError, FatalClassesStayPending) {
  struct Case {
    int code;
    bool shown;
    int pending;
  };
  const std::vector<Case> cases = {
      {2, true, 2},         {30, true, 30},    {1000, true, 1000},
      {10002, true, 0},     {27100, true, 0},  {39001, true, 0},
      {40005, true, 40005}, {10000, false, 0}, {0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    KitFixture f;
    KitWindow window(f.kit);
    window.set_unit_code(9);
    std::vector<int> shown;
    window.SetErrorProc([&](uint8_t unit, int& code, const std::string& message) {
      EXPECT_EQ(unit, 9);
      EXPECT_EQ(message, "text");
      shown.push_back(code);
    });
    window.ReportError(c.code, "text");
    EXPECT_EQ(shown.size(), c.shown ? 1u : 0u);
    EXPECT_EQ(window.error_code(), c.pending);
    // Reading error_code leaves the error in place; TakeError returns it and clears it, so the
    // order of these three checks matters.
    EXPECT_EQ(window.TakeError(), c.pending);
    EXPECT_EQ(window.error_code(), 0);
  }
}

TEST(ReportError, DefaultProcedureBeepsAndAFatalErrorIsNotLost) {
  KitFixture f;
  KitWindow window(f.kit);
  window.ReportError(5, "Unable to open file");
  window.ReportError(27100, "Search string not found");
  // The later 27100 is shown but is not a pending class, so it must not overwrite the 5. Both
  // reports still beep, hence two plays.
  EXPECT_EQ(window.error_code(), 5);
  ASSERT_EQ(f.speaker.plays(), 2);
  EXPECT_EQ(f.speaker.tones()[0].hz, 700);
  EXPECT_EQ(f.speaker.tones()[0].ms, 100);
}

// The text written before the error beep is on the terminal while the beep
// and its delay last, not only at the next key read.
TEST(ReportError, BeepSoundsOverTheTextWrittenBeforeIt) {
  // Records row 1 of the console at the moment Play is called, which shows whether the kit's text
  // had reached the terminal by then. It keeps a reference, so the console must be created first
  // and outlive it.
  struct RowOneAtPlay final : platform::Speaker {
    explicit RowOneAtPlay(const HeadlessConsole& console) : console(console) {}
    void Play(std::span<const platform::Tone>) override {
      rows.push_back(console.screen().RowText(1));
    }
    const HeadlessConsole& console;
    std::vector<std::string> rows;
  };
  platform::FakeClock clock;
  HeadlessConsole console{clock};
  RowOneAtPlay speaker{console};
  ViewerKit kit{console, clock, speaker};
  kit.WriteText(2, 1, "Search string not found", 0x1F);
  kit.ErrorBeep();
  ASSERT_EQ(speaker.rows.size(), 1u);
  // The text starts at column 2, so the row begins with one blank: 1 + 23 characters = 24.
  EXPECT_EQ(speaker.rows[0].substr(0, 24), " Search string not found");
}

// --- The line editor.

TEST(LineEditor, EditsTheTextBehindThePrompt) {
  struct Case {
    const char* what;
    std::string start;
    std::vector<uint16_t> keys;
    bool upper, trim;
    size_t max;
    uint16_t result;
    std::string text;
  };
  // The first key decides what happens to the old text: a character replaces it, while a cursor
  // move or backspace starts editing it. In "abc", Left puts the cursor before 'c', so 'Z' goes in
  // there and gives "abZc".
  const std::vector<Case> cases = {
      {"first character replaces", "abc", {0x2D78, kEnter}, false, false, 10, kCmdDone, "x"},
      {"a move keeps the text", "abc", {kLeft, 0x2C5A, kEnter}, false, false, 10, kCmdDone, "abZc"},
      {"Enter keeps it as it is", "abc", {kEnter}, false, false, 10, kCmdDone, "abc"},
      {"Esc leaves it unchanged", "abc", {0x2D78, kEsc}, false, false, 10, kCmdQuit, "abc"},
      {"backspace", "abc", {0x0E08, kEnter}, false, false, 10, kCmdDone, "ab"},
      {"Ctrl+Y clears", "abc", {0x1519, 0x1E61, kEnter}, false, false, 10, kCmdDone, "a"},
      {"upper case", "", {0x1E61, 0x3062, kEnter}, true, false, 10, kCmdDone, "AB"},
      {"trimmed", "", {0x3920, 0x1E61, 0x3920, kEnter}, false, true, 10, kCmdDone, "a"},
      {"at most the maximum",
       "",
       {0x0231, 0x0332, 0x0433, kEnter},
       false,
       false,
       2,
       kCmdDone,
       "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KitFixture f;
    LineEditor editor(f.kit, PlainColours());
    editor.SetForceUpper(c.upper);
    editor.SetTrimBlanks(c.trim);
    for (uint16_t k : c.keys) f.console.Key(k);
    // The string is both the starting text and the result. After Esc it must still hold the
    // starting text, even though 'x' had replaced it on the screen.
    std::string text = c.start;
    EXPECT_EQ(editor.ReadString(1, 1, " Line: ", c.max, 20, text), c.result);
    EXPECT_EQ(text, c.text);
    EXPECT_FALSE(f.kit.screen().cursor_visible());
  }
}

TEST(LineEditor, ShowsPromptAndScrollsALongField) {
  KitFixture f;
  LineEditor editor(f.kit, PlainColours());
  std::string text = "0123456789";
  // The snapshot is queued ahead of Enter, so it catches the field while the editor is still
  // waiting for input.
  f.console.Snap().Key(kEnter);
  editor.ReadString(1, 2, " Find: ", 30, 5, text);
  const Screen& shown = f.console.snaps().at(0);
  // The prompt fills columns 1 to 7 and the field columns 8 to 12. With the cursor behind the last
  // digit, four digits and the cursor's cell fill the five columns, so "6789" shows and the cursor
  // is at 12.
  EXPECT_EQ(shown.RowText(2, 1, 13), " Find: 6789  ");
  EXPECT_EQ(shown.AttrAt(1, 2), 0x10 + colour_role::kPrompt);
  EXPECT_EQ(shown.AttrAt(8, 2), 0x10 + colour_role::kSelectedField);
  EXPECT_EQ(shown.cursor_col(), 12);
}

// Enter takes the default, but Esc means no even when the default is 'Y'. A lower-case 'n' works
// as a default and is shown as 'N'.
TEST(LineEditor, YesNoTakesYOrTheDefault) {
  struct Case {
    char fallback;
    uint16_t key;
    bool result;
  };
  const std::vector<Case> cases = {
      {'N', 0x1579, true}, {'N', 0x1559, true}, {'Y', 0x316E, false}, {'N', kEnter, false},
      {'Y', kEnter, true}, {'Y', kEsc, false},  {'n', kEnter, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fallback << " " << c.key);
    KitFixture f;
    LineEditor editor(f.kit, PlainColours());
    f.console.Key(0x2D78).Key(c.key);  // an x is not an answer
    EXPECT_EQ(editor.YesNo(1, 1, "Overwrite?", c.fallback), c.result);
    // The brackets hold the default, not the answer: they still show 'N' after a 'y'.
    EXPECT_EQ(f.kit.screen().RowText(1, 1, 15),
              std::string("Overwrite? [") + (c.fallback == 'Y' ? 'Y' : 'N') + "] ");
  }
}

// --- Standard output on the screen.

TEST(StandardOutput, LinesScrollAtTheBottomAndInputEchoes) {
  KitFixture f;
  f.kit.ClearScreen();
  for (int i = 1; i <= 26; ++i) f.kit.OutputLine("line " + std::to_string(i));
  EXPECT_EQ(f.kit.screen().RowText(1, 1, 6), "line 3");
  EXPECT_EQ(f.kit.screen().RowText(24, 1, 7), "line 26");
  EXPECT_EQ(f.kit.screen().cursor_row(), 25);

  f.kit.OutputText("Name: ");
  f.console.Type("abx").Key(0x0E08).Type("c").Key(kEnter);
  EXPECT_EQ(f.kit.InputLine(79), "abc");
  // The prompt was written on row 25; Enter scrolls it up to row 24. The blank after "abc" shows
  // that the backspace and the 'c' left nothing of the 'x' behind.
  EXPECT_EQ(f.kit.screen().RowText(24, 1, 10), "Name: abc ");

  // Esc with text typed drops the text and reading goes on, so "zz" is lost and "q" returned. On
  // an empty line, as below, Esc ends the input with an empty string without an Enter.
  f.console.Type("zz").Key(kEsc).Type("q").Key(kEnter);
  EXPECT_EQ(f.kit.InputLine(79), "q");
  f.console.Key(kEsc);
  EXPECT_EQ(f.kit.InputLine(79), "");
}

TEST(ScreenWrites, FlexWriteSwitchesAttributes) {
  KitFixture f;
  // The 0x01 marker switches between the two attributes and takes no cell, so "Esc" fills columns
  // 2 to 4. The literal must stay split after the marker: 'E' is a hex digit, and "\x01Esc" would
  // be read as the single character 0x1E followed by "sc".
  f.kit.FlexWrite(2, 25,
                  "\x01"
                  "Esc"
                  "\x01"
                  " Quit",
                  0x0F, 0x0E);
  const Screen& s = f.kit.screen();
  EXPECT_EQ(s.RowText(25, 2, 9), "Esc Quit");
  EXPECT_EQ(s.AttrAt(2, 25), 0x0E);
  EXPECT_EQ(s.AttrAt(4, 25), 0x0E);
  EXPECT_EQ(s.AttrAt(5, 25), 0x0F);
  EXPECT_EQ(s.AttrAt(9, 25), 0x0F);
  // The cell after the text keeps the screen's own attribute, so the write does not run past its
  // last character.
  EXPECT_EQ(s.AttrAt(10, 25), 0x07);
}

// Blanks around a number are accepted but not within it, and '$' introduces hex. The smallest
// 64-bit value must parse although its digits without the sign would overflow, as the case before
// it shows.
TEST(Numbers, TextToIntegerAndBack) {
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  };
  const std::vector<Case> cases = {
      {"42", true, 42},
      {"42   ", true, 42},
      {"  7", true, 7},
      {"-5", true, -5},
      {"+3", true, 3},
      {"$FF", true, 255},
      {"", false, 0},
      {"   ", false, 0},
      {"abc", false, 0},
      {"4 2", false, 0},
      {"-", false, 0},
      {"9223372036854775807", true, INT64_MAX},
      {"9223372036854775808", false, 0},
      {"-9223372036854775808", true, INT64_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t value = 0;
    EXPECT_EQ(TextToInteger(c.text, value), c.ok);
    // The value is compared only after success; what the output holds after a failure is left
    // open.
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
  int32_t small = 0;
  EXPECT_TRUE(TextToInt32("2147483647", small));
  // One above the largest 32-bit value must be refused, not cut down to fit.
  EXPECT_FALSE(TextToInt32("2147483648", small));
  EXPECT_EQ(IntegerText(-12), "-12");
  // Hex output is padded with zeros to eight digits and has no '$' in front.
  EXPECT_EQ(HexText8(0x1A2B), "00001A2B");
}

}  // namespace
}  // namespace screenkit
