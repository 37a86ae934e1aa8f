#include "shelfwise/accessories/screen_saver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/term/input_event.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/services/services.h"
#include "shelfwise/shelf_harness.h"

namespace shelfwise::testing {
namespace {

using screenkit::Attr;
using screenkit::Screen;

// Every cell blank on black (the saver's dark screen).
bool AllDark(const Screen& s) {
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      if (s.Char(c, r) != ' ' || (s.AttrAt(c, r) & 0xF0) != 0) return false;
    }
  }
  return true;
}

// The cells of the saver's text on an otherwise dark screen; -1 when a cell
// has a background colour or a character that is not of the text.
int LitCells(const Screen& s, std::string_view text) {
  int lit = 0;
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      if ((s.AttrAt(c, r) & 0xF0) != 0) return -1;
      if (s.Char(c, r) == ' ') continue;
      if (text.find(static_cast<char>(s.Char(c, r))) == std::string_view::npos) return -1;
      ++lit;
    }
  }
  return lit;
}

// The screen holds exactly these characters (col, row, char) in `attr`, and
// every other cell is dark.
void ExpectOnlyCells(const Screen& s, const std::vector<std::tuple<int, int, char>>& cells,
                     uint8_t attr) {
  Screen want;
  want.Clear(0x00);
  for (const auto& [c, r, ch] : cells) want.PutChar(c, r, static_cast<uint8_t>(ch), attr);
  for (int r = 1; r <= Screen::kRows; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(s.RowText(r), want.RowText(r));
    for (const auto& [c, rr, ch] : cells) {
      if (rr == r) {
        EXPECT_EQ(s.AttrAt(c, r), attr) << "column " << c;
      }
    }
    for (int c = 1; c <= Screen::kCols; ++c) EXPECT_EQ(s.AttrAt(c, r) & 0xF0, 0) << "column " << c;
  }
}

TEST(SaverPath, DrawsEveryPlaceAndColourOfItsRangeAndNothingElse) {
  for (const bool ega_vga : {true, false}) {
    SCOPED_TRACE(ega_vga ? "EGA or VGA" : "CGA");
    std::mt19937 random(12345);
    std::set<int> rows, cols, colours;
    for (int i = 0; i < 20000; ++i) {
      const SaverPath p = DrawSaverPath(random, ega_vga);
      rows.insert(p.row);
      cols.insert(p.col);
      colours.insert(p.colour);
    }
    std::set<int> want_rows, want_cols;
    for (int r = 1; r <= 24; ++r) want_rows.insert(r);
    for (int c = 16; c <= 79; ++c) want_cols.insert(c);
    EXPECT_EQ(rows, want_rows);
    EXPECT_EQ(cols, want_cols);
    const std::set<int> want_colours =
        ega_vga ? std::set<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}
                : std::set<int>{2, 3, 6, 7, 10, 11, 14, 15};
    EXPECT_EQ(colours, want_colours);
  }
}

// One pass of "HELLO" in light red, 100 ms a step, seen in the middle of a
// step (after its character was written, before the text moved on).
struct PassCase {
  const char* name;
  SaverPath path;
  int step;  // seen during this step
  std::vector<std::tuple<int, int, char>> cells;
};

TEST(SaverPass, TextEntersAtTheEdgeRunsAlongItsColumnAndTurnsLeftAtItsRow) {
  const std::vector<PassCase> cases = {
      {"odd row 1: rises from row 25",
       {1, 20, 12},
       3,
       {{20, 23, 'H'}, {20, 24, 'E'}, {20, 25, 'L'}}},
      {"odd row 1: runs left along row 1",
       {1, 20, 12},
       29,
       {{16, 1, 'H'}, {17, 1, 'E'}, {18, 1, 'L'}, {19, 1, 'L'}, {20, 1, 'O'}}},
      {"even row 24: drops from row 1",
       {24, 40, 12},
       3,
       {{40, 1, 'L'}, {40, 2, 'E'}, {40, 3, 'H'}}},
      {"even row 24: runs left along row 24",
       {24, 40, 12},
       28,
       {{36, 24, 'H'}, {37, 24, 'E'}, {38, 24, 'L'}, {39, 24, 'L'}, {40, 24, 'O'}}},
      {"odd row 13 at the last column: half turned",
       {13, 79, 12},
       15,
       {{77, 13, 'H'}, {78, 13, 'E'}, {79, 13, 'L'}, {79, 14, 'L'}, {79, 15, 'O'}}},
      {"even row 2: turns after one step down",
       {2, 16, 12},
       4,
       {{14, 2, 'H'}, {15, 2, 'E'}, {16, 2, 'L'}, {16, 1, 'L'}}},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfHarness h;
    h.state.MenuSettings.SaverText = "HELLO";
    h.state.MenuSettings.SaverStepMs = 100;
    h.kit.ClearArea(1, 1, 80, 25, 0, 0);
    RememberMouse(h.state);
    h.console.Wait((c.step - 1) * 100 + 50).Snap();
    EXPECT_FALSE(RunSaverPass(h.state, c.path));  // the script's end presses Esc
    ASSERT_EQ(h.console.snaps().size(), 1u);
    ExpectOnlyCells(h.console.snaps()[0], c.cells, Attr(12, 0));
  }
}

TEST(SaverPass, AFullPassLeavesTheScreenDarkWhateverItsTextAndPath) {
  for (const std::string& text : {std::string("HELLO"), std::string(), std::string(80, 'W')}) {
    for (const SaverPath path :
         {SaverPath{1, 16, 9}, SaverPath{24, 79, 9}, SaverPath{13, 50, 9}, SaverPath{2, 16, 9}}) {
      SCOPED_TRACE("text of " + std::to_string(text.size()) + ", row " + std::to_string(path.row) +
                   ", column " + std::to_string(path.col));
      ShelfHarness h;
      h.state.MenuSettings.SaverText = text;
      h.state.MenuSettings.SaverStepMs = 0x10000 + 10;  // the low 16 bits are the pause
      h.kit.ClearArea(1, 1, 80, 25, 0, 0);
      RememberMouse(h.state);
      h.console.Wait(1'000'000);
      const int64_t start = h.clock.MonotonicMs();
      EXPECT_TRUE(RunSaverPass(h.state, path));
      EXPECT_TRUE(AllDark(h.kit.screen()));
      const int blanks = path.row % 2 == 1 ? 25 - path.row + path.col : path.row + path.col;
      EXPECT_EQ(h.clock.MonotonicMs() - start, 10 * (static_cast<int64_t>(text.size()) + blanks));
    }
  }
}

// What ends the saver, and what does not: the screen comes back whole, the
// key or click that ended it is gone and never reached the key hook.
struct EndCase {
  const char* name;
  std::function<void(screenkit::HeadlessConsole&)> act;
  bool ends;
};

TEST(ScreenSaver, AKeyOrTheMouseEndsItAndTheScreenComesBackWhole) {
  const std::vector<EndCase> cases = {
      {"a key", [](auto& c) { c.Key(0x0F09); }, true},
      {"an extended key", [](auto& c) { c.Key(0x3B00); }, true},
      {"the pointer one cell to the right", [](auto& c) { c.Mouse(41, 13, 0); }, true},
      {"the pointer one cell up", [](auto& c) { c.Mouse(40, 12, 0); }, true},
      {"the pointer far away", [](auto& c) { c.Mouse(70, 3, 0); }, true},
      {"a right click", [](auto& c) { c.Mouse(40, 13, platform::kMouseRight).Mouse(40, 13, 0); },
       true},
      {"a left click", [](auto& c) { c.Mouse(40, 13, platform::kMouseLeft).Mouse(40, 13, 0); },
       true},
      {"a middle click", [](auto& c) { c.Mouse(40, 13, platform::kMouseMiddle).Mouse(40, 13, 0); },
       true},
      {"a mouse report in the same cell", [](auto& c) { c.Mouse(40, 13, 0); }, false},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfHarness h;
    h.state.MenuSettings.SaverText = "SHELFWISE";
    h.state.MenuSettings.SaverStepMs = 50;
    for (int r = 1; r <= 25; ++r) h.kit.PutText(1, r, r % 16, 1, "row " + std::to_string(r));
    h.kit.screen().SetCursor(7, 9);
    h.kit.RestoreCursor();
    const Screen before = h.kit.screen();
    int hooked = 0;
    h.kit.SetKeyHook([&](uint8_t&) { ++hooked; });
    RememberMouse(h.state);

    h.console.Wait(2000).Snap();
    c.act(h.console);
    h.console.Wait(1000).Snap().Key(0x1C0D);  // Enter ends it when the act did not
    RunScreenSaver(h.state);

    ASSERT_GE(h.console.snaps().size(), 1u);
    const Screen& during = h.console.snaps()[0];
    EXPECT_FALSE(during.cursor_visible());
    EXPECT_GT(LitCells(during, "SHELFWISE"), 0) << "the text runs on the dark screen";
    // The snap after the act is taken only while the saver still runs.
    EXPECT_EQ(h.console.snaps().size(), c.ends ? 1u : 2u);
    if (!c.ends) {
      EXPECT_NE(h.console.snaps()[1].cells(), during.cells()) << "the text moves on";
    }

    EXPECT_EQ(h.kit.screen().cells(), before.cells());
    EXPECT_TRUE(h.kit.screen().cursor_visible());
    EXPECT_EQ(h.kit.screen().cursor_col(), 7);
    EXPECT_EQ(h.kit.screen().cursor_row(), 9);
    EXPECT_EQ(h.console.screen().cells(), before.cells()) << "shown as well";
    EXPECT_EQ(h.state.LastInputMs, h.clock.MonotonicMs());
    h.clock.Advance(1000);  // a click's code would be queued by now
    EXPECT_FALSE(h.kit.KeyPressed());
    EXPECT_EQ(hooked, 0);
    EXPECT_FALSE(h.kit.SlotUsed(4));
    EXPECT_FALSE(MouseActive(h.state));
  }
}

// The idle routine on a machine at rest: after each step (the clocks run on,
// the wall clock may be set), one call, and whether the saver ran in it.
struct IdleStep {
  int64_t advance_ms = 0;
  std::optional<platform::ClockReading> wall;  // set before the clocks run on
  bool saver = false;
};
struct IdleCase {
  const char* name;
  double idle_seconds;
  platform::ClockReading start;
  std::vector<IdleStep> steps;
};

struct IdleRig {
  IdleRig(double idle_seconds, const platform::ClockReading& start) : h(start) {
    h.state.MenuSettings.Colours = kDefaultColours;
    h.state.MenuSettings.SaverIdleSeconds = idle_seconds;
    h.state.MenuSettings.SaverStepMs = 100;
    h.state.MenuSettings.SaverText = "Z";
    // Only the saver's part of the idle routine is watched.
    h.state.DateLineOn = false;
    h.state.CommandBusy = true;
    NoteInput(h.state);
    RememberMouse(h.state);
  }
  // One idle call; true when the saver ran in it (it then shows a snapshot,
  // and the script's end presses Esc).
  bool IdleCall() {
    if (h.console.script_done()) h.console.Snap();
    const size_t before = h.console.snaps().size();
    IdleRoutine(h.state);
    if (h.console.snaps().size() == before) return false;
    EXPECT_GT(LitCells(h.console.snaps().back(), "Z"), 0) << "dark, with the text";
    return true;
  }
  ShelfHarness h;
};

TEST(IdleRoutine, StartsTheSaverAfterMoreThanTheIdleTimeOnTheMonotonicClock) {
  const platform::ClockReading morning{2026, 12, 20, 0, 10, 30, 0, 0};
  const platform::ClockReading before_midnight{2026, 12, 20, 0, 23, 59, 30, 0};
  const std::vector<IdleCase> cases = {
      {"at exactly the idle time, not yet", 60, morning, {{60'000, {}, false}, {10, {}, true}}},
      {"a real idle time", 90.5, morning, {{90'490, {}, false}, {20, {}, true}}},
      {"no idle time: never", 0, morning, {{36'000'000, {}, false}}},
      {"a negative idle time: never", -5, morning, {{36'000'000, {}, false}}},
      {"across midnight", 60, before_midnight, {{50'000, {}, false}, {10'010, {}, true}}},
      {"the wall clock set two hours on",
       60,
       morning,
       {{10'000, {}, false},
        {0, platform::ClockReading{2026, 12, 20, 0, 12, 30, 10, 0}, false},
        {49'000, {}, false},
        {1'010, {}, true}}},
      {"the wall clock set back",
       60,
       morning,
       {{30'000, {}, false},
        {0, platform::ClockReading{2026, 12, 20, 0, 9, 0, 0, 0}, false},
        {30'010, {}, true}}},
      {"after the saver the idle time starts again",
       60,
       morning,
       {{60'010, {}, true}, {59'000, {}, false}, {1'010, {}, true}}},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(c.name);
    IdleRig rig(c.idle_seconds, c.start);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      const IdleStep& step = c.steps[i];
      if (step.wall) rig.h.clock.Set(*step.wall);
      rig.h.clock.Advance(step.advance_ms);
      EXPECT_EQ(rig.IdleCall(), step.saver);
    }
  }
}

TEST(IdleRoutine, AKeyReadWithoutTheKeyHookCountsAsActivity) {
  // The accessories read keys without the main screen's key hook.
  IdleRig rig(60, {2026, 12, 20, 0, 10, 30, 0, 0});
  rig.h.console.Wait(50'000).Type("7");
  EXPECT_EQ(rig.h.kit.ReadKey(), '7');
  rig.h.clock.Advance(11'000);
  EXPECT_FALSE(rig.IdleCall());
  rig.h.clock.Advance(50'000);
  EXPECT_TRUE(rig.IdleCall());
}

// The hourly beep sounds when the idle routine waits through a full hour,
// not later for an hour that passed while it did not run (the saver, a
// command) nor for a wall clock set on over one.
TEST(IdleRoutine, BeepsForAFullHourOnlyWhileWaitingThroughIt) {
  struct Case {
    const char* name;
    double idle_seconds;
    platform::ClockReading start;
    std::function<void(IdleRig&)> run;
    int beeps;
  };
  auto calls = [](IdleRig& rig, int n) {
    for (int i = 0; i < n; ++i) {
      rig.h.clock.Advance(20);
      IdleRoutine(rig.h.state);
    }
  };
  const std::vector<Case> cases = {
      {"waiting through it",
       0,
       {2026, 12, 20, 0, 10, 59, 59, 50},
       [&](IdleRig& rig) { calls(rig, 50); },
       1},
      {"the saver running across it",
       20,
       {2026, 12, 20, 0, 10, 59, 30, 0},
       [&](IdleRig& rig) {
         calls(rig, 1);
         rig.h.clock.Advance(20'500);
         rig.h.console.Wait(60'000).Key(0x011B);
         IdleRoutine(rig.h.state);
         EXPECT_TRUE(rig.h.console.script_done()) << "the saver ran until 11:00:50";
         calls(rig, 50);
       },
       0},
      {"a command busy across it",
       0,
       {2026, 12, 20, 0, 10, 59, 30, 0},
       [&](IdleRig& rig) {
         calls(rig, 1);
         rig.h.clock.Advance(60'000);
         calls(rig, 50);
       },
       0},
      {"the wall clock set on over it",
       0,
       {2026, 12, 20, 0, 10, 30, 0, 0},
       [&](IdleRig& rig) {
         calls(rig, 1);
         rig.h.clock.Set({2026, 12, 20, 0, 11, 30, 0, 0});
         calls(rig, 50);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IdleRig rig(c.idle_seconds, c.start);
    c.run(rig);
    EXPECT_EQ(rig.h.speaker.plays(), c.beeps);
  }
}

}  // namespace
}  // namespace shelfwise::testing

namespace shelfwise::testing {
namespace {

// On a larger screen the saver darkens every cell of it, and its paths reach
// the screen's last row and column but one.
TEST(SaverOnALargerScreen, DarkensTheWholeScreenAndRunsOverIt) {
  std::mt19937 random(777);
  std::set<int> rows, cols;
  for (int i = 0; i < 40000; ++i) {
    const SaverPath p = DrawSaverPath(random, true, {200, 60});
    rows.insert(p.row);
    cols.insert(p.col);
  }
  EXPECT_EQ(*rows.begin(), 1);
  EXPECT_EQ(*rows.rbegin(), 59);
  EXPECT_EQ(*cols.begin(), 16);
  EXPECT_EQ(*cols.rbegin(), 199);

  ShelfHarness h;
  h.SetScreenSize({200, 60});
  h.state.MenuSettings.SaverText = "SHELFWISE";
  h.state.MenuSettings.SaverStepMs = 50;
  h.kit.FillArea(1, 1, 200, 60, 'x', 7, 1);
  const Screen before = h.kit.screen();
  RememberMouse(h.state);
  h.console.Wait(2000).Snap().Key(0x1C0D);
  RunScreenSaver(h.state);
  ASSERT_EQ(h.console.snaps().size(), 1u);
  const Screen& during = h.console.snaps()[0];
  for (int r = 1; r <= 60; ++r) {
    for (int c = 1; c <= 200; ++c) {
      ASSERT_NE(during.Char(c, r), 'x') << c << ", " << r;
      ASSERT_EQ(during.AttrAt(c, r) & 0xF0, 0) << c << ", " << r;
    }
  }
  EXPECT_EQ(h.kit.screen().cells(), before.cells()) << "given back whole";
}

}  // namespace
}  // namespace shelfwise::testing
