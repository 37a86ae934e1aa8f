/*
 * Runs the whole main screen in the harness and checks what it draws and what state it leaves
 * behind. A test first queues a script on the console (keys, waits, snapshots, callbacks), then
 * calls Run, which plays it through StartUp, and afterwards reads the snapshots in the order they
 * were taken. Expectations inside a Call are checked during Run, while that state is still on the
 * screen. Each script has to bring the program to its end with Esc. Columns and rows count from 1;
 * Char and AttrAt take the column first, RowText takes the row first.
 */
#include <gtest/gtest.h>

#include "platform/term/key_words.h"
#include "shelfwise/shelf_harness.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

// BIOS key words: scan code in the high byte, character in the low byte, so Esc is 0x01 with 0x1B.
// Keys without a character, such as F9, have 0 in the low byte. Tab and Shift+Tab share scan code
// 0x0F and differ only there.
constexpr uint16_t kEsc = 0x011B, kTab = 0x0F09, kShiftTab = 0x0F00, kRight = 0x4D00,
                   kLeft = 0x4B00, kF9 = 0x4300, kF10 = 0x4400, kAltF2 = 0x6900, kAltF3 = 0x6A00,
                   kCtrlS = 0x1F13, kCtrlC = 0x2E03;

// Default colours: 7 15 14 11 1 0 4.
constexpr uint8_t kText = 0x1E;     // colour 3 on 5
// The background is the high four bits and the foreground the low four. Colours count from 1 in
// the list above, so colour 4 on 5 is 11 on 1, which gives 0x1B. These constants must follow any
// change of the default colours.
constexpr uint8_t kFrame = 0x1B;    // colour 4 on 5
constexpr uint8_t kHigh = 0x4F;     // colour 2 on 7
constexpr uint8_t kHotKey = 0x14;   // colour 7 on 5
constexpr uint8_t kPattern = 0x07;  // colour 1 on 6

TEST(MainScreen, FirstScreenHasEveryRowOfTheLayout) {
  ShelfHarness h;
  // The clock starts at exactly 10:30:00, so a wait of 100 ms leaves the seconds at 00 for the
  // check of the time line.
  h.console.Wait(100).Snap().Key(kEsc);
  EXPECT_EQ(h.Run(), 0);
  // ASSERT leaves the test at once, so a script that stopped early cannot lead to an index past
  // the end of the snapshots.
  ASSERT_EQ(h.console.snaps().size(), 1u);
  const Screen& s = h.console.snaps()[0];

  EXPECT_EQ(s.Char(1, 1), 0xB0);
  EXPECT_EQ(s.AttrAt(1, 1), kPattern);
  // Title box and shadow.
  EXPECT_EQ(s.Char(3, 2), 0xC9);
  EXPECT_EQ(s.Char(79, 5), 0xBC);
  EXPECT_EQ(s.AttrAt(3, 2), kFrame);
  EXPECT_EQ(s.RowText(2, 31, 49), " S H E L F W I S E ");
  EXPECT_EQ(s.AttrAt(31, 2), kText);
  EXPECT_EQ(s.RowText(3, 4, 77),
            " Copy   Delete   Rename   Move   New   Space   Filter   Print   dOs   Esc ");
  // " Copy " fills columns 4 to 9 and is highlighted with its blanks; column 10 is the gap before
  // " Delete " and keeps the text colour.
  EXPECT_EQ(s.AttrAt(4, 3), kHigh);
  EXPECT_EQ(s.AttrAt(10, 3), kText);
  EXPECT_EQ(s.RowText(4, 4, 52), " Copy selected files or a directory to any drive ");
  EXPECT_EQ(s.AttrAt(4, 4), kText);
  // The box spans columns 3 to 79 and rows 2 to 5, so its shadow falls one column to the left and
  // one row down. Row 6 lies in it, which is why its hints have a black background.
  EXPECT_EQ(s.AttrAt(2, 6), 0x0F);  // the shadow
  // Row 6: hints and the date and time line.
  EXPECT_EQ(s.RowText(6, 3, 12), "Tab Select");
  EXPECT_EQ(s.AttrAt(3, 6), 0x0E);
  EXPECT_EQ(s.AttrAt(7, 6), 0x0F);
  EXPECT_EQ(s.RowText(6, 65, 77), "Enter Execute");
  EXPECT_EQ(s.RowText(6, 17, 62), "Sunday December 20, 2026      10:30:00 a.m.   ");
  // The date line starts at column 17 and the year is 20 characters in, so column 37 holds the
  // first digit of 2026. AlarmMarkStaysOnTheDateLine expects the mark in this same cell.
  EXPECT_EQ(s.Char(37, 6), '2');  // no alarm: the date line keeps column 37
  EXPECT_EQ(s.AttrAt(17, 6), 0x07);
  // Headings of row 8: the directory pane has the focus.
  EXPECT_EQ(s.RowText(8, 34, 79), "    Filename        Size     Date      Time   ");
  EXPECT_EQ(s.AttrAt(34, 8), kText);
  EXPECT_EQ(s.Char(33, 8), 0xB0);
  // Pane frames: the directory pane double, the file pane single.
  EXPECT_EQ(s.Char(3, 9), 0xC9);
  // Both panes share column 33 as a border. It is drawn in the double style of the pane that has
  // the focus: here the directory pane's right side, with the file pane focused that pane's left
  // corner.
  EXPECT_EQ(s.Char(33, 10), 0xBA);
  EXPECT_EQ(s.Char(79, 9), 0xBF);
  EXPECT_EQ(s.AttrAt(3, 9), kFrame);
  EXPECT_EQ(s.AttrAt(79, 9), kFrame);
  EXPECT_EQ(s.AttrAt(20, 22), kText);
  EXPECT_EQ(s.AttrAt(2, 23), 0x0F);
  EXPECT_EQ(s.AttrAt(79, 23), kPattern);
  // Row 23 and the key line.
  EXPECT_EQ(s.RowText(23, 6, 24), "\x1A \x1B  Change Windows");
  EXPECT_EQ(s.AttrAt(6, 23), 0x0E);
  EXPECT_EQ(s.AttrAt(10, 23), 0x0F);
  EXPECT_EQ(s.RowText(23, 40, 72), std::string(33, ' '));
  EXPECT_EQ(s.RowText(25),
            "F1-Help  F2-Locate  F3-Attributes  F4-Drive  F5-Sort  F6-View  F7-Edit  F8-Info ");
  EXPECT_EQ(s.AttrAt(1, 25), kHotKey);
  // In "F1-Help" the hyphen at column 3 has the text colour, while the key name and the first
  // letter of the label have the hot key colour.
  EXPECT_EQ(s.AttrAt(3, 25), kText);
  EXPECT_EQ(s.AttrAt(4, 25), kHotKey);
  EXPECT_FALSE(s.blink());
  EXPECT_FALSE(s.cursor_visible());
}

TEST(MainScreen, LeavingRestoresTheStartDirectoryAndClearsTheScreen) {
  ShelfHarness h;
  // The directory is changed from within the script, after the program has started. Without that
  // the last check would pass even if nothing were restored.
  h.console.Call([&](const Screen&) { h.dos.current_directory = "C:\\ELSEWHERE"; }).Key(kEsc);
  EXPECT_EQ(h.Run(), 0);
  EXPECT_EQ(h.dos.current_directory, "C:\\MENU");
  EXPECT_EQ(h.console.screen().RowText(1), std::string(80, ' '));
  EXPECT_TRUE(h.console.screen().cursor_visible());
}

TEST(MainScreen, AStartDirectoryThatCannotBeEnteredAtTheEndIsReportedAndItsRootLeft) {
  ShelfHarness h;
  h.dos.change_directory_errors["C:\\MENU"] = platform::DosError::kPathNotFound;
  h.console.Call([&](const Screen&) { h.dos.current_directory = "C:\\ELSEWHERE"; });
  // The first Esc leaves the main screen, the snapshot catches the error message, and the second
  // Esc answers it.
  h.console.Key(kEsc).Snap().Key(kEsc);
  EXPECT_EQ(h.Run(), 0);
  ASSERT_EQ(h.console.snaps().size(), 1u);
  EXPECT_NE(h.console.snaps()[0].RowText(23).find("C:\\MENU Path not found"), std::string::npos);
  EXPECT_TRUE(h.console.script_done());  // the message waited for its key
  EXPECT_EQ(h.dos.current_directory, "C:\\");
  EXPECT_EQ(h.console.screen().RowText(1), std::string(80, ' '));
}

TEST(MainScreen, TabAndShiftTabWrapTheBar) {
  ShelfHarness h;
  // The bar starts on Copy, the first option. Shift+Tab wraps to Esc, the last one, Tab wraps back
  // to Copy, and one more Tab reaches Delete.
  h.console.Key(kShiftTab).Snap().Key(kTab).Snap().Keys({kTab}).Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 3u);
  EXPECT_EQ(h.console.snaps()[0].AttrAt(73, 3), kHigh);  // " Esc "
  EXPECT_EQ(h.console.snaps()[0].RowText(4, 4, 19), " Exit SHELFWISE ");
  EXPECT_EQ(h.console.snaps()[1].AttrAt(4, 3), kHigh);
  EXPECT_EQ(h.console.snaps()[1].AttrAt(73, 3), kText);
  EXPECT_EQ(h.console.snaps()[2].AttrAt(11, 3), kHigh);  // " Delete "
  EXPECT_EQ(h.console.snaps()[2].RowText(4, 4, 40), " Delete selected files or a directory");
}

// F9 and F10 open the calendar and the calculator, as Alt+F2 and Alt+F3 do
// where a terminal lets them through: the same screens, and the main screen
// back after Esc.
TEST(MainScreen, F9AndF10OpenTheCalendarAndTheCalculator) {
  struct Case {
    const char* name;
    uint16_t key;
    uint16_t alt_key;
    const char* text;  // a text of its window
  };
  const Case cases[] = {
      {"F9: the calendar", kF9, kAltF2, "  S  M  T  W  T  F  S"},
      {"F10: the calculator", kF10, kAltF3, "T A L L Y P A D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Screen> shown;
    // Each key gets a fresh harness, so both windows open at the same clock time and their cells
    // can be compared one to one.
    for (uint16_t k : {c.key, c.alt_key}) {
      ShelfHarness h;
      // The waits add up to 200 ms, within the first second, so the running clock on row 6 does
      // not make the compared screens differ.
      h.console.Wait(100).Snap().Key(k).Wait(100).Snap().Key(kEsc).Snap().Key(kEsc);
      EXPECT_EQ(h.Run(), 0);
      ASSERT_EQ(h.console.snaps().size(), 3u);
      EXPECT_NE(h.console.snaps()[1].cells(), h.console.snaps()[0].cells()) << "nothing opened";
      EXPECT_EQ(h.console.snaps()[2].cells(), h.console.snaps()[0].cells())
          << "the main screen is not back";
      shown.push_back(h.console.snaps()[1]);
    }
    EXPECT_EQ(shown[0].cells(), shown[1].cells());
    bool found = false;
    for (int row = 1; row <= Screen::kRows; ++row)
      found = found || shown[0].RowText(row).find(c.text) != std::string::npos;
    EXPECT_TRUE(found) << c.text;
  }
}

TEST(MainScreen, OptionLettersSelectInEitherCaseAndMouseMovesTheBar) {
  ShelfHarness h;
  // P opens the print chooser, which Esc leaves; O opens the DOS Command prompt.
  h.console.Type("p").Snap().Key(kEsc).Type("O").Snap().Key(kEsc);
  // The two mouse reports lie four columns apart on one row, and the bar moves one option right,
  // from dOs to Esc.
  h.console.Mouse(40, 13, 0).Mouse(44, 13, 0).Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 3u);
  EXPECT_EQ(h.console.snaps()[0].RowText(4, 4, 20), " Print the curren");
  EXPECT_EQ(h.console.snaps()[0].AttrAt(59, 3), kHigh);  // " Print "
  EXPECT_EQ(h.console.snaps()[1].AttrAt(67, 3), kHigh);  // " dOs "
  EXPECT_EQ(h.console.snaps()[2].AttrAt(73, 3), kHigh);  // mouse right: " Esc "
}

TEST(MainScreen, EscEndsTheProgramFromTheFilePaneToo) {
  ShelfHarness h;
  h.console.Key(kRight).Snap().Key(kEsc);
  EXPECT_EQ(h.Run(), 0);
  ASSERT_EQ(h.console.snaps().size(), 1u);
  const Screen& s = h.console.snaps()[0];
  // With the focus here the heading takes one more column on the left: it starts at 33, where the
  // other focus leaves the background pattern.
  EXPECT_EQ(s.RowText(8, 33, 79), "     Filename        Size     Date      Time   ");
  EXPECT_EQ(s.AttrAt(33, 8), kHigh);
  EXPECT_EQ(s.Char(33, 9), 0xC9);  // the file pane's double frame
  EXPECT_EQ(s.Char(3, 9), 0xDA);
  EXPECT_EQ(s.AttrAt(3, 9), kText);
  EXPECT_EQ(s.RowText(23, 40, 72), "Space  tag/untag hilighted file  ");
  EXPECT_EQ(s.RowText(25, 73, 80), "F8-Tag  ");
  EXPECT_EQ(s.AttrAt(76, 25), kHotKey);
}

TEST(MainScreen, LeftGoesBackToTheDirectoryPane) {
  ShelfHarness h;
  h.console.Keys({kRight, kLeft}).Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 1u);
  EXPECT_EQ(h.console.snaps()[0].Char(3, 9), 0xC9);
  EXPECT_EQ(h.console.snaps()[0].RowText(25, 73, 80), "F8-Info ");
  EXPECT_EQ(h.console.snaps()[0].RowText(23, 40, 72), std::string(33, ' '));
}

TEST(MainScreen, CtrlSAndCtrlCToggleWithTimedMessages) {
  ShelfHarness h;
  // Sound starts on, so the first Ctrl+S reports OFF. The callback reads the message while it
  // stands; the wait of 3500 ms then outlasts it.
  h.console.Key(kCtrlS).Call([](const Screen& s) {
    EXPECT_EQ(s.RowText(12, 27, 50), "       Sound  OFF       ");
    EXPECT_EQ(s.AttrAt(27, 12), kHigh);
  });
  h.console.Wait(3500).Snap().Key(kCtrlC).Call(
      [](const Screen& s) { EXPECT_EQ(s.RowText(12, 32, 55), "     Key click  ON      "); });
  h.console.Wait(3500).Key(kCtrlS).Call(
      [](const Screen& s) { EXPECT_EQ(s.RowText(12, 27, 50), "        Sound ON        "); });
  h.console.Key(kEsc);
  h.Run();
  EXPECT_TRUE(h.state.SoundOn);
  EXPECT_TRUE(h.kit.key_click());
  ASSERT_EQ(h.console.snaps().size(), 1u);
  EXPECT_EQ(h.console.snaps()[0].Get(27, 12),
            (screenkit::Cell{' ', kText}));  // the message is gone
}

TEST(MainScreen, HourlyBeepSoundsOnceAndOnlyWithSound) {
  for (bool sound : {true, false}) {
    // One second before the hour, so the wait of 5000 ms crosses 11:00:00 once and goes on long
    // enough to show a repeated beep.
    ShelfHarness h({2026, 12, 20, 0, 10, 59, 59, 0});
    // With Ctrl+S first, the hour turns during this wait, when the sound is already off.
    if (!sound) h.console.Key(kCtrlS).Wait(3500);
    h.console.Wait(5000).Key(kEsc);
    h.Run();
    int beeps = 0;
    // Only 800 Hz tones count, so other sounds do not disturb the result; each comparison adds 0
    // or 1.
    for (const auto& t : h.speaker.tones()) beeps += t.hz == 800;
    EXPECT_EQ(beeps, sound ? 1 : 0) << sound;
  }
}

TEST(MainScreen, CtrlHintLineShowsWhileCtrlIsHeld) {
  ShelfHarness h;
  platform::ShiftState ctrl;
  ctrl.ctrl = true;
  // The hint is up after 400 ms of holding, and 100 ms after the release the key line is back. The
  // next test holds Ctrl for just 100 ms before its key and expects no hint, so the delay must lie
  // between the two.
  h.console.Hold(ctrl).Wait(400).Snap().Hold({}).Wait(100).Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 2u);
  const Screen& held = h.console.snaps()[0];
  EXPECT_EQ(held.RowText(25, 1, 30), " Ctrl+C Click          Ctrl+S ");
  EXPECT_EQ(held.AttrAt(2, 25), kHotKey);
  EXPECT_EQ(held.AttrAt(6, 25), 0x1B);  // colour 4 on 5
  EXPECT_EQ(h.console.snaps()[1].RowText(25, 1, 7), "F1-Help");
}

TEST(MainScreen, CtrlSWithinTheFirstMomentShowsNoHint) {
  ShelfHarness h;
  platform::ShiftState ctrl;
  ctrl.ctrl = true;
  h.console.Hold(ctrl).Wait(100).Key(kCtrlS).Call([](const Screen& s) {
    EXPECT_EQ(s.RowText(25, 1, 7), "F1-Help");
    EXPECT_EQ(s.RowText(12, 27, 50), "       Sound  OFF       ");
  });
  h.console.Hold({}).Key(kEsc);
  h.Run();
  EXPECT_FALSE(h.state.SoundOn);
}

TEST(MainScreen, AltHintLine) {
  ShelfHarness h;
  platform::ShiftState alt;
  alt.alt = true;
  h.console.Hold(alt).Wait(400).Snap().Hold({}).Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 1u);
  EXPECT_EQ(h.console.snaps()[0].RowText(25, 10, 40), "Alt+F2 Calendar       Alt+F3 Ca");
}

TEST(MainScreen, AlarmMarkStaysOnTheDateLine) {
  ShelfHarness h({2026, 12, 20, 0, 10, 30, 0, 0},
                 "300\r\n7 15 14 11 1 0 4\r\n1 12 20 2026 11 15 Wake up\r\nSAVER\r\n");
  h.console.Wait(2000).Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 1u);
  EXPECT_EQ(h.console.snaps()[0].Char(37, 6), 0x0E);
  EXPECT_EQ(h.console.snaps()[0].AttrAt(37, 6), 0x0E);
}

// Without Menu.sys the screen has the shipped colours, and the screen saver
// waits its shipped time instead of starting at once.
TEST(MainScreen, MissingMenuSysGivesTheShippedColoursAndSaverTime) {
  // A null text leaves MENU.SYS out of the fake DOS altogether, which differs from an empty file.
  ShelfHarness h({2026, 12, 20, 0, 10, 30, 0, 0}, nullptr);
  h.console.Wait(5000).Snap().Key(kEsc);
  EXPECT_EQ(h.Run(), 0);
  ASSERT_EQ(h.console.snaps().size(), 1u);
  EXPECT_EQ(h.console.snaps()[0].AttrAt(31, 2), kText);
  EXPECT_EQ(h.console.snaps()[0].RowText(2, 31, 49), " S H E L F W I S E ");
}

}  // namespace
}  // namespace shelfwise::testing
