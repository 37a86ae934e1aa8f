/*
 * Tests the alarm from three sides: whether it is due at a given time, what its window draws and
 * what ends it, and how it rings from the idle routine, the main screen and the screen saver. The
 * last test leaves the alarm out and checks that the saver comes and goes over other screens.
 * Input is a script queued before the code under test runs, and a Snap step records the screen
 * only when that code reaches it. The order of the steps therefore matters, and the number of
 * snapshots shows whether a window opened and how long it stayed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/term/input_event.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/accessories/screen_saver.h"
#include "shelfwise/services/services.h"
#include "shelfwise/services_fixture.h"
#include "shelfwise/shelf_harness.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

// Default colours: the window in colour 2 on 7, white on red.
constexpr uint8_t kWindow = 0x4F;

TEST(AlarmDue, AtItsMinuteOrAnyTimeAfterWhileArmed) {
  MenuSettingsRecord alarm;
  alarm.AlarmYear = 2026;
  alarm.AlarmMonth = 12;
  alarm.AlarmDay = 20;
  alarm.AlarmHour = 11;
  alarm.AlarmMinute = 15;
  alarm.AlarmArmed = true;
  // The date stays fixed while each case sets the armed flag, hour and minute anew, so nothing
  // carries over from the case before. The last two cases guard against plain minute arithmetic:
  // 11:75 would add up to 12:15, and 24:00 to midnight of the next day, so both would look due.
  struct Case {
    const char* name;
    platform::ClockReading now;
    bool armed;
    bool due;
    uint16_t hour = 11;  // of the alarm
    uint16_t minute = 15;
  };
  const std::vector<Case> cases = {
      {"a second before its minute", {2026, 12, 20, 0, 11, 14, 59, 99}, true, false},
      {"at its minute", {2026, 12, 20, 0, 11, 15, 0, 0}, true, true},
      {"late in its minute", {2026, 12, 20, 0, 11, 15, 59, 99}, true, true},
      {"a missed minute", {2026, 12, 20, 0, 11, 17, 3, 0}, true, true},
      {"hours later", {2026, 12, 20, 0, 23, 59, 0, 0}, true, true},
      {"past midnight", {2026, 12, 21, 1, 0, 5, 0, 0}, true, true},
      {"an hour earlier at the same minute", {2026, 12, 20, 0, 10, 15, 0, 0}, true, false},
      {"the day before", {2026, 12, 19, 6, 11, 15, 0, 0}, true, false},
      {"not armed", {2026, 12, 20, 0, 11, 15, 0, 0}, false, false},
      // A time of day that no clock shows is never due, not carried over
      // into the next hour or day.
      {"minute 75, an hour later", {2026, 12, 20, 0, 12, 15, 0, 0}, true, false, 11, 75},
      {"hour 24, past midnight", {2026, 12, 21, 1, 0, 0, 5, 0}, true, false, 24, 0},
  };
  for (const Case& c : cases) {
    alarm.AlarmArmed = c.armed;
    alarm.AlarmHour = c.hour;
    alarm.AlarmMinute = c.minute;
    EXPECT_EQ(AlarmDue(alarm, c.now), c.due) << c.name;
  }
}

// Calls RingAlarm directly, without asking whether the alarm is due. The clock is still set,
// because the window's title shows its time.
struct AlarmWindow : fakes::ServicesFixture {
  AlarmWindow() {
    clock.Set({2026, 12, 20, 0, 11, 15, 0, 0});
    state.MenuSettings.AlarmArmed = true;
    state.MenuSettings.AlarmText = "Wake up";
    // Each row gets its own letter, from b in row 1 to z in row 25, so a row that is overwritten
    // or restored from the wrong place shows up in a comparison.
    for (int r = 1; r <= 25; ++r) kit.FillArea(1, r, 80, r, static_cast<uint8_t>('a' + r), 3, 2);
    before = kit.screen();
    // The two hooks only count their calls, so a test can tell whether the alarm window let either
    // of them run.
    kit.SetKeyHook([this](uint8_t&) { ++hooked; });
    kit.SetIdleHook([this] { ++idled; });
  }
  Screen before;
  int hooked = 0;
  int idled = 0;
};

TEST_F(AlarmWindow, RowsTwentyOneToTwentyFiveExactly) {
  // The script has to be queued first, since RingAlarm returns only after it gets a key. The
  // snapshot catches the open window, then Enter closes it.
  console.Snap().Key(0x1C0D);
  RingAlarm(state);
  ASSERT_EQ(console.snaps().size(), 1u);
  const Screen& s = console.snaps()[0];
  // The title is 28 characters, and 24 + 28 + 26 fills the 78 cells between the corners.
  const std::string title = " Alarm Clock  11:15:00 a.m. ";
  EXPECT_EQ(s.RowText(21),
            "\xC9" + std::string(24, '\xCD') + title + std::string(26, '\xCD') + "\xBB");
  EXPECT_EQ(s.RowText(22), "\xBA" + std::string(78, ' ') + "\xBA");
  EXPECT_EQ(s.RowText(23),
            "\xBA" + std::string(35, ' ') + "Wake up" + std::string(36, ' ') + "\xBA");
  EXPECT_EQ(s.RowText(24), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(s.RowText(25),
            std::string(25, ' ') + "Press any key to continue..." + std::string(27, ' '));
  for (int r = 21; r <= 24; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(s.AttrAt(c, r), kWindow) << c << "," << r;
  }
  for (int c = 1; c <= 80; ++c) {
    // The 28 characters of the prompt take columns 26 to 53 in yellow, and the blanks on both
    // sides are white.
    const bool text = c >= 26 && c < 26 + 28;
    EXPECT_EQ(s.AttrAt(c, 25), text ? 0x0E : 0x0F) << c;
  }
  for (int r = 1; r <= 20; ++r) EXPECT_EQ(s.RowText(r), before.RowText(r));
}

TEST_F(AlarmWindow, ATextWiderThanTheWindowIsCutToItsInside) {
  struct Case {
    size_t length;
    int first_col;  // where the text starts on row 23
  };
  // The expected columns follow 40 minus half the length, rounded down: 7 gives 37, and 76 and 77
  // give 2. A length of 78 would give 1, which is the border, so the text starts at 2 and at most
  // 78 characters fit, in columns 2 to 79.
  for (const Case c :
       {Case{7, 37}, Case{76, 2}, Case{77, 2}, Case{78, 2}, Case{79, 2}, Case{255, 2}}) {
    SCOPED_TRACE("a text of " + std::to_string(c.length));
    std::string text;
    for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('A' + i % 26);
    state.MenuSettings.AlarmText = text;
    // Ringing clears the armed flag, so each round sets it again.
    state.MenuSettings.AlarmArmed = true;
    console.Snap().Key(0x1C0D);
    // Snapshots pile up over the rounds. Snap has only queued its step here, so this count does
    // not include it yet.
    const size_t snaps = console.snaps().size();
    RingAlarm(state);
    ASSERT_EQ(console.snaps().size(), snaps + 1);
    const std::string row = console.snaps().back().RowText(23);
    EXPECT_EQ(row.front(), '\xBA');
    EXPECT_EQ(row.back(), '\xBA');
    const std::string shown = text.substr(0, 78);
    EXPECT_EQ(row.substr(static_cast<size_t>(c.first_col - 1), shown.size()), shown);
  }
}

TEST_F(AlarmWindow, BeepsThriceThenWaitsForAKeyNotTheMouse) {
  struct Case {
    bool sound;
    size_t sounds;
  };
  for (const Case c : {Case{true, 3}, Case{false, 0}}) {
    SCOPED_TRACE(c.sound ? "sound on" : "sound off");
    state.SoundOn = c.sound;
    state.MenuSettings.AlarmArmed = true;
    // The rounds share one fixture, so the count of sounds starts again from zero.
    speaker.sounds = 0;
    // Pointer moves and both buttons come before the snapshot. If one of them closed the window,
    // RingAlarm would return with the Snap step unplayed and the count below would not grow.
    console.Wait(2000)
        .Mouse(60, 5, 0)
        .Mouse(60, 5, platform::kMouseLeft)
        .Mouse(60, 5, 0)
        .Mouse(60, 5, platform::kMouseRight)
        .Mouse(60, 5, 0)
        .Wait(1000)
        .Snap()
        .Key(0x3B00);  // F1, an extended key
    const size_t snaps = console.snaps().size();
    RingAlarm(state);
    EXPECT_EQ(static_cast<size_t>(speaker.sounds), c.sounds);
    ASSERT_EQ(console.snaps().size(), snaps + 1) << "the mouse did not end it";
    EXPECT_EQ(console.snaps().back().RowText(23).substr(36, 7), "Wake up");
    EXPECT_FALSE(state.MenuSettings.AlarmArmed);
    // The kit's own screen and the one the console shows are compared separately, as both must be
    // back to what they were before the window.
    EXPECT_EQ(kit.screen().cells(), before.cells());
    EXPECT_EQ(console.screen().cells(), before.cells());
    EXPECT_EQ(hooked, 0);
    EXPECT_EQ(idled, 0) << "no saver starts over the window";
    // The closing key counts as input, so the idle time is measured from the moment the window
    // went away.
    EXPECT_EQ(state.LastInputMs, clock.MonotonicMs());
  }
}

// The idle routine rings the alarm at its first call at or after the
// alarm's minute (a command may have held the program through it), once.
TEST(IdleRoutine, RingsTheAlarmAtTheFirstCallAfterAMissedMinuteOnce) {
  ShelfHarness h({2026, 12, 20, 0, 10, 30, 0, 0});
  MenuSettingsRecord& m = h.state.MenuSettings;
  m.Colours = kDefaultColours;
  m.AlarmYear = 2026;
  m.AlarmMonth = 12;
  m.AlarmDay = 20;
  m.AlarmHour = 10;
  m.AlarmMinute = 31;
  m.AlarmArmed = true;
  m.AlarmText = "Time for tea";
  h.state.DateLineOn = false;
  h.state.CommandBusy = true;
  NoteInput(h.state);
  RememberMouse(h.state);
  h.console.Snap().Key(0x1C0D);
  // Each call rings or not; a ring shows the window in a snapshot.
  auto rings = [&] {
    const size_t before = h.console.snaps().size();
    IdleRoutine(h.state);
    if (h.console.snaps().size() == before) return false;
    EXPECT_NE(h.console.snaps().back().RowText(23).find("Time for tea"), std::string::npos);
    return true;
  };
  h.clock.Advance(59'990);
  EXPECT_FALSE(rings()) << "10:30:59.99";
  h.clock.Advance(150'000);  // busy until 10:33:29
  EXPECT_TRUE(rings());
  EXPECT_FALSE(m.AlarmArmed);
  // Gives a second ring a snapshot to be seen by and a key to end it, so that an unwanted one is
  // reported as a failure.
  h.console.Snap().Key(0x1C0D);
  h.clock.Advance(60'000);
  EXPECT_FALSE(rings()) << "once";
}

// A Menu.sys with the saver after `idle` seconds (0: none), steps of 100 ms
// and an alarm for 10:31 on the day the tests start.
std::string MenuSysWithAlarm(int idle) {
  return std::to_string(idle) +
         " 100\r\n7 15 14 11 1 0 4\r\n1 12 20 2026 10 31 Time for tea\r\nSHELFWISE\r\n";
}

// The high byte is the scan code and the low byte the character, so Tab is 0x0F with 9.
constexpr uint16_t kTab = 0x0F09, kEnter = 0x1C0D, kEsc = 0x011B;

bool AlarmShown(const Screen& s) { return s.RowText(23).find("Time for tea") != std::string::npos; }

// Every row but the clock line as it was.
void ExpectMainScreenBack(const Screen& now, const Screen& before) {
  // Row 6 also holds the alarm mark, which callers check on their own. A failed ASSERT leaves only
  // this helper, and the calling test goes on.
  for (int r = 1; r <= 25; ++r) {
    if (r == 6) continue;
    EXPECT_EQ(now.RowText(r), before.RowText(r)) << "row " << r;
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(now.AttrAt(c, r), before.AttrAt(c, r)) << c << "," << r;
  }
}

TEST(MainScreenAlarm, RingsAtItsMinuteOnceAndTheMarkGoes) {
  const std::string menu_sys = MenuSysWithAlarm(0);
  ShelfHarness h({2026, 12, 20, 0, 10, 30, 0, 0}, menu_sys.c_str());
  // The snapshots fall at about 10:30:01, 10:31:00, 10:31:01 and 10:33:01. The Tab between the
  // second and third closes the window. It must not reach the main screen as well, where it would
  // move the option bar and spoil the comparison with the first snapshot.
  h.console.Wait(1000)
      .Snap()
      .Wait(59'100)
      .Snap()
      .Key(kTab)
      .Wait(500)
      .Snap()
      .Wait(120'000)
      .Snap()
      .Key(kEsc);
  EXPECT_EQ(h.Run(), 0);
  const auto& snaps = h.console.snaps();
  ASSERT_EQ(snaps.size(), 4u);
  EXPECT_EQ(snaps[0].Char(37, 6), 0x0E) << "the alarm mark";
  EXPECT_EQ(snaps[0].AttrAt(37, 6), 0x0E);
  EXPECT_TRUE(AlarmShown(snaps[1]));
  EXPECT_NE(snaps[1].RowText(21).find(" Alarm Clock  10:31:00 a.m. "), std::string::npos);
  ExpectMainScreenBack(snaps[2], snaps[0]);
  EXPECT_NE(snaps[2].Char(37, 6), 0x0E) << "the mark went with the alarm";
  EXPECT_FALSE(AlarmShown(snaps[3]));
}

TEST(MainScreenAlarm, RingsInsideTheSaverWhichGoesOnAfterItsKey) {
  const std::string menu_sys = MenuSysWithAlarm(5);
  ShelfHarness h({2026, 12, 20, 0, 10, 30, 0, 0}, menu_sys.c_str());
  h.console.Wait(4000)
      .Snap()        // 10:30:04, the main screen
      .Wait(56'500)  // 10:31:00.5, the saver runs and the alarm rang in it
      .Snap()
      .Wait(30'000)  // far longer than the idle time
      .Snap()
      .Key(kEnter)
      .Wait(2000)
      .Snap()     // the saver again
      .Key(kTab)  // ends it, and nothing else
      .Wait(500)
      .Snap()
      .Key(kEsc);
  EXPECT_EQ(h.Run(), 0);
  const auto& snaps = h.console.snaps();
  ASSERT_EQ(snaps.size(), 5u);
  for (const size_t i : {1u, 2u}) {
    SCOPED_TRACE("snapshot " + std::to_string(i));
    EXPECT_TRUE(AlarmShown(snaps[i]));
    for (int r = 1; r <= 20; ++r) {
      // The high four bits of an attribute are the background, so zero means black. The rows above
      // the window must stay the saver's, even after 30 seconds without input.
      for (int c = 1; c <= 80; ++c) ASSERT_EQ(snaps[i].AttrAt(c, r) & 0xF0, 0) << c << "," << r;
    }
  }
  // Only two seconds passed since Enter, less than the five the saver needs to start, so a dark
  // screen here means that it went on and was not started afresh.
  EXPECT_FALSE(AlarmShown(snaps[3]));
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(snaps[3].AttrAt(c, r) & 0xF0, 0) << c << "," << r;
  }
  ExpectMainScreenBack(snaps[4], snaps[0]);
  EXPECT_NE(snaps[4].RowText(4).find("Copy selected files"), std::string::npos)
      << "the Tab that ended the saver did not move the option bar";
}

// The accessories, the prompts and the choosers read their keys with the
// idle routine running: the saver comes over them, and a key ends it without
// acting on them.
TEST(SaverInTheAccessories, ComesOverThemAndGivesThemBackUntouched) {
  // The acting key is sent while the saver is up. If it were passed on, the accessory's screen
  // would change and no longer match the first snapshot.
  struct Case {
    const char* name;
    uint16_t open;
    uint16_t acting;     // a key the accessory would show the effect of
    const char* marker;  // a text of the accessory's screen
  };
  const std::vector<Case> cases = {
      {"the calculator", 0x6A00, 0x0837, "T A L L Y P A D"},       // Alt+F3, 7
      {"the calendar", 0x6900, 0x3920, " 12 13 14 15 16 17 18 "},  // Alt+F2, Space
      {"the help screens", 0x3B00, 0x5000, "Press any hilighted key for quick Help"},  // F1, Down
      {"a prompt", 0x2166, 0x2D78, "Enter new filespec"},                              // f, x
      {"the print utility", 0x1970, 0x4D00, "<D>irectory listing"},                    // p, Right
  };
  // The saver starts after 5 seconds as above, but the third line has no alarm date or text.
  const std::string menu_sys = "5 100\r\n7 15 14 11 1 0 4\r\n1\r\nSHELFWISE\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfHarness h({2026, 12, 20, 0, 10, 30, 0, 0}, menu_sys.c_str());
    // The first snapshot comes one second after the opening key, before the saver is due. The next
    // comes seven seconds after that key, when it must be running.
    h.console.Wait(1000)
        .Key(c.open)
        .Wait(1000)
        .Snap()
        .Wait(6000)
        .Snap()
        .Key(c.acting)
        .Wait(500)
        .Snap()
        .Key(kEsc);
    EXPECT_EQ(h.Run(), 0);
    const auto& snaps = h.console.snaps();
    ASSERT_EQ(snaps.size(), 3u);
    // Proves that the accessory opened. Without this, a key that opened nothing would pass,
    // because the main screen would be compared with itself.
    EXPECT_TRUE(ScreenShows(snaps[0], c.marker));
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        ASSERT_EQ(snaps[1].AttrAt(col, r) & 0xF0, 0) << "dark at " << col << "," << r;
      }
    }
    // Here the helper compares the accessory's screen before and after the saver, not the main
    // screen.
    ExpectMainScreenBack(snaps[2], snaps[0]);
  }
}

}  // namespace
}  // namespace shelfwise::testing
