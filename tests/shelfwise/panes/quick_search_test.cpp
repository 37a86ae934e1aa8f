// The quick search's walk through a pane: where it starts, how it wraps and
// gives up, and how the top row follows; and finding a directory in the tree.
#include "shelfwise/panes/quick_search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/panes/tree_lines.h"
#include "shelfwise/services_fixture.h"

namespace shelfwise::fakes {
namespace {

// 1 C:\, 2 ALPHA, 3 BETA, 4 DELTA, 5-24 DIR01-DIR20, 25 DOS, 26 DOS\BIN, 27 GAMMA.
struct TreeSearchTest : ServicesFixture {
  // The numbers in the tests are positions in this list, counted from 1, so the paths must stay in
  // tree order: DOS\BIN directly after DOS, and DIRnn on line nn + 4.
  TreeSearchTest() {
    std::vector<std::string> paths = {"C:\\", "C:\\ALPHA", "C:\\BETA", "C:\\DELTA"};
    for (int i = 1; i <= 20; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "C:\\DIR%02d", i);
      paths.push_back(name);
    }
    for (const char* p : {"C:\\DOS", "C:\\DOS\\BIN", "C:\\GAMMA"}) paths.push_back(p);
    state.DriveTree.TreeDrive = "C:\\";
    FillTree(paths, state.DriveTree);
    state.DirPaneActive = true;
    SetUpDirectoryPane(state);
  }
};

TEST_F(TreeSearchTest, SearchWrapsGivesUpAndTheTopFollows) {
  struct Case {
    const char* what;
    int current, top, start;
    const char* text;
    bool found;
    int want_current, want_top;
  };
  const Case cases[] = {
      {"from the highlight", 1, 1, 1, "D", true, 4, 1},
      {"the next match", 4, 1, 5, "D", true, 5, 1},
      {"wraps past the end, the top back to 1", 25, 17, 26, "D", true, 4, 1},
      {"the top follows the walk down", 4, 1, 5, "DOS", true, 25, 17},
      {"the root line from its start", 2, 1, 3, "C:", true, 1, 1},
      {"no match changes nothing", 4, 1, 5, "X", false, 4, 1},
      {"the highlight alone matches: no next one", 27, 17, 28, "G", false, 27, 17},
      {"a longer text from after the highlight", 4, 1, 5, "DI", true, 5, 1},
  };
  // A successful search moves the highlight and the top in the shared state, so both are set again
  // for each case.
  for (const Case& c : cases) {
    state.TreePane.PaneCurrent = c.current;
    state.TreePane.PaneTop = c.top;
    EXPECT_EQ(SearchFrom(state, c.start, c.text), c.found) << c.what;
    EXPECT_EQ(state.TreePane.PaneCurrent, c.want_current) << c.what;
    EXPECT_EQ(state.TreePane.PaneTop, c.want_top) << c.what;
  }
}

TEST_F(TreeSearchTest, ADepthNumberLineDoesNotMatchItsName) {
  // The match begins after the line-drawing characters. The literal is split because B is a hex
  // digit and would otherwise be read as part of \xC4.
  EXPECT_TRUE(
      DirectoryEntryMatches("\xB3 \xC0\xC4"
                            "BIN",
                            "BI"));
  EXPECT_FALSE(DirectoryEntryMatches("              10> DEEP", "DEEP"));
}

TEST_F(TreeSearchTest, FilePaneMatchesTheFileName) {
  state.DirPaneActive = false;
  for (const char* name : {"AUTOEXEC.BAT", "CONFIG.SYS", "COMMAND.COM"}) {
    FileEntry e;
    e.name = name;
    state.FileEntries.push_back(e);
  }
  state.FileCount = 3;
  state.FilePane.PaneCurrent = state.FilePane.PaneTop = 1;
  SetUpFilePane(state);
  EXPECT_TRUE(SearchFrom(state, 1, "CO"));
  EXPECT_EQ(state.FilePane.PaneCurrent, 2);
  EXPECT_TRUE(SearchFrom(state, 3, "CO"));
  EXPECT_EQ(state.FilePane.PaneCurrent, 3);
  // Start 4 is past the three files, so the search wraps. COMMAND.COM also begins with CO; the
  // third letter decides for entry 2.
  EXPECT_TRUE(SearchFrom(state, 4, "CON"));
  EXPECT_EQ(state.FilePane.PaneCurrent, 2);
}

TEST_F(TreeSearchTest, StartCharacters) {
  EXPECT_EQ(SearchStartChar(state, 0x80 + 0x20), 'D');  // Alt+D
  EXPECT_EQ(SearchStartChar(state, 0x80 + 0x10), 'Q');  // Alt+Q
  EXPECT_EQ(SearchStartChar(state, 0x80 + 0x32), 'M');  // Alt+M
  // Alt+1 has scan code 0x78, and 0x80 + 0x78 is 248. The codes for 1 to 8 end at 255, the last
  // value of a byte, so 9 and 0 have codes elsewhere.
  EXPECT_EQ(SearchStartChar(state, 248), '1');
  EXPECT_EQ(SearchStartChar(state, 255), '8');
  EXPECT_EQ(SearchStartChar(state, 134), '9');
  EXPECT_EQ(SearchStartChar(state, 135), '0');
  state.TreePane.PaneCurrent = 26;  // "│ └─BIN"
  // The letter comes from the highlighted name, after its line-drawing characters, and not from
  // the key that is passed in.
  EXPECT_EQ(SearchStartChar(state, 'L'), 'B');
}

TEST_F(TreeSearchTest, FindTreeEntryPutsTheHighlightOnThePath) {
  FindTreeEntry(state, "c:\\dos\\");
  EXPECT_EQ(state.CurrentPath, "C:\\DOS\\");
  EXPECT_EQ(state.TreePane.PaneCurrent, 25);
  EXPECT_EQ(state.TreePane.PaneCurrent, 25);
  EXPECT_EQ(state.TreePane.PaneTop, 17);

  // A path that is not in the tree (not even a part of a longer one) changes nothing.
  FindTreeEntry(state, "C:\\DO");
  // BIN is in the tree, but only below DOS: the whole path has to match, not just the last name.
  FindTreeEntry(state, "C:\\BIN");
  EXPECT_EQ(state.CurrentPath, "C:\\DOS\\");
  EXPECT_EQ(state.TreePane.PaneCurrent, 25);

  FindTreeEntry(state, "C:");
  EXPECT_EQ(state.CurrentPath, "C:\\");
  EXPECT_EQ(state.TreePane.PaneCurrent, 1);
  EXPECT_EQ(state.TreePane.PaneTop, 1);
  FindTreeEntry(state, "C:\\DIR09");
  EXPECT_EQ(state.TreePane.PaneCurrent, 13);
  EXPECT_EQ(state.TreePane.PaneTop, 8);
}

}  // namespace
}  // namespace shelfwise::fakes
