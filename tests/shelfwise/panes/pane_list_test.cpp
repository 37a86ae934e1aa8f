// The pane list: its keys, tagging, the modes and what it draws.
#include "shelfwise/panes/pane_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shelfwise/services_fixture.h"

namespace shelfwise::fakes {
namespace {

using screenkit::Screen;

constexpr uint16_t kDown = 0x5000, kUp = 0x4800, kHome = 0x4700, kEnd = 0x4F00, kPgUp = 0x4900,
                   kPgDn = 0x5100, kSpace = 0x3920, kEnter = 0x1C0D, kLeft = 0x4B00;
constexpr uint8_t kItem = 0x1E;  // colour 3 on 5
constexpr uint8_t kHigh = 0x4F;  // colour 2 on 7

struct PaneListTest : ServicesFixture {
  // A file list of n entries named F0001 and on, in the file pane.
  void Fill(int n) {
    state.FileEntries.clear();
    lines.clear();
    for (int i = 1; i <= n; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "F%04d   .TXT  %8d   01/02/03    4:05a", i, i);
      lines.push_back(line);
      FileEntry e;
      e.name = std::string(line, 5) + ".TXT";
      e.size = static_cast<uint64_t>(i);
      e.time = platform::DosTime{2003, 1, 2, 4, 5, 0};
      state.FileEntries.push_back(e);
    }
    state.FileCount = n;
    state.FileLongestLine = 42;
    SetUpFilePane(state);
  }
  void Run(PaneMode mode) { RunPaneList(state, state.FilePane, FileItems(state), mode); }
  const Screen& screen() const { return kit.screen(); }
  std::vector<std::string> lines;  // the lines the entries are drawn with
};

TEST_F(PaneListTest, KeysMoveTheHighlightAndTheTop) {
  struct Case {
    const char* what;
    int count, current, top;
    std::vector<uint16_t> keys;
    int want_current, want_top;
  };
  const Case cases[] = {
      {"Down wraps in a list that fits", 5, 5, 1, {kDown}, 1, 1},
      {"Down stays on the last of a scrolling list", 30, 30, 20, {kDown}, 30, 20},
      {"Down past the last row scrolls by one", 30, 11, 1, {kDown}, 12, 2},
      {"Up wraps in a list that fits", 5, 1, 1, {kUp}, 5, 1},
      {"Up stays on the first of a scrolling list", 30, 1, 1, {kUp}, 1, 1},
      {"Up above the top scrolls by one", 30, 5, 5, {kUp}, 4, 4},
      {"Home", 30, 20, 15, {kHome}, 1, 1},
      {"End of a short list keeps the top", 5, 2, 1, {kEnd}, 5, 1},
      {"End of a long list", 30, 2, 1, {kEnd}, 30, 20},
      {"PgUp by a page", 30, 20, 15, {kPgUp}, 9, 4},
      {"PgUp near the start", 30, 8, 1, {kPgUp}, 1, 1},
      {"PgUp in a list that fits", 5, 4, 1, {kPgUp}, 1, 1},
      {"PgDn by a page", 30, 5, 1, {kPgDn}, 16, 12},
      {"PgDn with the last page near", 30, 12, 8, {kPgDn}, 23, 19},
      {"PgDn beyond the end", 30, 20, 15, {kPgDn}, 30, 20},
      {"PgDn in a list that fits", 5, 2, 1, {kPgDn}, 5, 1},
      {"A highlight beyond a shorter list comes back to its end", 4, 9, 6, {}, 4, 1},
  };
  for (const Case& c : cases) {
    Fill(c.count);
    state.FilePane.PaneCurrent = c.current;
    state.FilePane.PaneTop = c.top;
    for (uint16_t k : c.keys) console.Key(k);
    console.Key(kEnter);
    Run(PaneMode::kReadKeys);
    EXPECT_EQ(state.FilePane.PaneCurrent, c.want_current) << c.what;
    EXPECT_EQ(state.FilePane.PaneTop, c.want_top) << c.what;
    EXPECT_EQ(state.FilePane.PaneRemembered, c.want_current) << c.what;
    EXPECT_EQ(state.FilePane.PaneLastKey, screenkit::key::kEnter) << c.what;
  }
}

TEST_F(PaneListTest, MouseMovesNeverWrap) {
  Fill(5);
  state.FilePane.PaneCurrent = 5;
  state.FilePane.PaneTop = 1;
  console.Mouse(40, 13, 0).Mouse(40, 16, 0).Key(kEnter);
  Run(PaneMode::kReadKeys);
  EXPECT_EQ(state.FilePane.PaneCurrent, 5);
  state.FilePane.PaneCurrent = 1;
  console.Mouse(40, 16, 0).Mouse(40, 10, 0).Key(kEnter);
  Run(PaneMode::kReadKeys);
  EXPECT_EQ(state.FilePane.PaneCurrent, 1);
  console.Mouse(40, 10, 0).Mouse(40, 14, 0).Key(kEnter);
  Run(PaneMode::kReadKeys);
  EXPECT_EQ(state.FilePane.PaneCurrent, 2);
}

TEST_F(PaneListTest, SpaceTagsAndMovesOn) {
  // The last item of a list that fits: tagged, and the highlight goes to item 1.
  Fill(5);
  state.FilePane.PaneCurrent = 5;
  console.Key(kSpace).Key(kEnter);
  Run(PaneMode::kReadKeys);
  EXPECT_TRUE(IsTagged(state, 5));
  EXPECT_EQ(state.FilePane.PaneCurrent, 1);
  // In a scrolling list it stays on the last item; a second Space untags.
  Fill(30);
  ClearAllTags(state);
  state.FilePane.PaneCurrent = 30;
  state.FilePane.PaneTop = 20;
  console.Key(kSpace).Snap().Key(kSpace).Key(kEnter);
  Run(PaneMode::kReadKeys);
  EXPECT_EQ(state.FilePane.PaneCurrent, 30);
  EXPECT_FALSE(IsTagged(state, 30));
  ASSERT_EQ(console.snaps().size(), 1u);
  EXPECT_EQ(console.snaps()[0].Char(34, 20), kTagMark);
  // Without tagging (the directory pane) Space does nothing.
  Fill(5);
  state.FilePane.PaneSetup.tagging = false;
  state.FilePane.PaneCurrent = 2;
  console.Key(kSpace).Key(kEnter);
  Run(PaneMode::kReadKeys);
  EXPECT_EQ(state.FilePane.PaneCurrent, 2);
  EXPECT_FALSE(IsTagged(state, 2));
}

TEST_F(PaneListTest, EndKeysOfEachPane) {
  Fill(5);
  console.Key(kLeft);
  Run(PaneMode::kReadKeys);
  EXPECT_EQ(state.FilePane.PaneLastKey, screenkit::key::kLeft);
  console.Type("f");  // no key hook here: only the capital F ends the file pane
  console.Type("F");
  Run(PaneMode::kReadKeys);
  EXPECT_EQ(state.FilePane.PaneLastKey, 'F');
  state.FilePane.PaneSetup = DirectoryPaneSettings(state);
  console.Key(kLeft).Key(0x4D00);  // Left does nothing in the directory pane; Right ends it
  Run(PaneMode::kReadKeys);
  EXPECT_EQ(state.FilePane.PaneLastKey, screenkit::key::kRight);
}

TEST_F(PaneListTest, ModeThreeClearsTagsAndStartsOnTheRemembered) {
  Fill(10);
  SetTag(state, 3, true);
  SetTag(state, 9, true);
  state.FilePane.PaneRemembered = 7;
  state.FilePane.PaneCurrent = 2;
  console.Key(kEnter);
  Run(PaneMode::kReadFresh);
  EXPECT_EQ(state.FilePane.PaneCurrent, 7);
  EXPECT_FALSE(IsTagged(state, 3));
  EXPECT_FALSE(IsTagged(state, 9));
}

TEST_F(PaneListTest, DrawsItemsMarksBarAndArrows) {
  Fill(30);
  SetTag(state, 16, true);
  state.FilePane.PaneCurrent = 17;
  state.FilePane.PaneTop = 15;
  Run(PaneMode::kDrawHighlight);
  const Screen& s = screen();
  // Item 15 on row 10: mark, blank, text, one blank to the bar's width of 45.
  EXPECT_EQ(s.RowText(10, 34, 78), "  " + lines[14] + " ");
  EXPECT_EQ(s.AttrAt(34, 10), kItem);
  EXPECT_EQ(s.Char(34, 11), kTagMark);
  EXPECT_EQ(s.AttrAt(34, 12), kHigh);
  EXPECT_EQ(s.AttrAt(78, 12), kHigh);
  EXPECT_EQ(s.RowText(12, 36, 40), "F0017");
  // More above and below: both arrows on the left frame line, colour 4 on 5.
  EXPECT_EQ(s.Char(33, 10), 0x18);
  EXPECT_EQ(s.Char(33, 20), 0x19);
  EXPECT_EQ(s.AttrAt(33, 10), 0x1B);

  state.FilePane.PaneCurrent = state.FilePane.PaneTop = 1;
  Run(PaneMode::kDrawHighlight);
  EXPECT_EQ(screen().Char(33, 10), 0xBA);
  EXPECT_EQ(screen().Char(33, 20), 0x19);

  // Mode 0: no bar, no arrows drawn.
  kit.ClearArea(33, 10, 33, 20, 7, 0);
  state.FilePane.PaneCurrent = 3;
  Run(PaneMode::kDrawPlain);
  EXPECT_EQ(screen().AttrAt(40, 12), kItem);
  EXPECT_EQ(screen().Char(33, 10), ' ');
}

TEST_F(PaneListTest, ShortListDrawsOnlyItsRowsWithANarrowerBar) {
  state.FileEntries = {FileEntry{}};  // drawn as "No Files Found"
  state.FileCount = 1;
  state.FileLongestLine = 14;
  SetUpFilePane(state);
  kit.ClearArea(34, 10, 78, 20, 14, 1);
  Run(PaneMode::kDrawHighlight);
  EXPECT_EQ(screen().RowText(10, 34, 50), "  No Files Found ");
  EXPECT_EQ(screen().AttrAt(50, 10), kHigh);
  EXPECT_EQ(screen().AttrAt(51, 10), kItem);
  EXPECT_EQ(screen().AttrAt(34, 11), kItem);
  EXPECT_EQ(screen().Char(33, 10), 0xBA);
}

TEST_F(PaneListTest, EachPaneKeepsItsOwnPosition) {
  // The tree pane's position and the file pane's tags stay as they are
  // while another list (the file pane's, a chooser's) runs and clamps its own.
  Fill(20);
  state.TreePane.PaneCurrent = 4;
  state.TreePane.PaneTop = 2;
  state.TreePane.PaneRemembered = 4;
  state.FilePane.PaneCurrent = 12;
  state.FilePane.PaneTop = 5;
  SetTag(state, 6, true);
  console.Key(kDown).Key(kDown).Key(kEnter);
  Run(PaneMode::kReadKeys);
  EXPECT_EQ(state.FilePane.PaneCurrent, 14);
  EXPECT_EQ(state.TreePane.PaneCurrent, 4);
  EXPECT_EQ(state.TreePane.PaneTop, 2);

  PaneCursor chooser;
  chooser.PaneSetup = state.FilePane.PaneSetup;
  chooser.PaneCurrent = 40;  // beyond the list: clamped, and only this one
  console.Key(kEnter);
  RunPaneList(state, chooser, FileItems(state), PaneMode::kReadKeys);
  EXPECT_EQ(chooser.PaneCurrent, 20);
  EXPECT_EQ(state.FilePane.PaneCurrent, 14);
  EXPECT_EQ(state.FilePane.PaneTop, 5);
  EXPECT_TRUE(IsTagged(state, 6));
  EXPECT_EQ(state.TreePane.PaneCurrent, 4);
}

}  // namespace
}  // namespace shelfwise::fakes
