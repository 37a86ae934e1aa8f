#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "shelfwise/host_shelf_harness.h"
#include "shelfwise/shelf_harness.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kSpace = 0x3920, kRight = 0x4D00, kHome = 0x4700,
                   kUp = 0x4800, kPgUp = 0x4900, kEnd = 0x4F00, kDown = 0x5000, kPgDn = 0x5100,
                   kAlt0 = 0x8100;
constexpr uint16_t F(int n) { return static_cast<uint16_t>((0x3A + n) << 8); }
uint16_t Letter(char c) { return screenkit::KeyWordFor(c); }

// Default colours 7 15 14 11 1 0 4: list entries and page bodies are
// colour 4 on 5, titles and the highlight colour 2 on 7.
constexpr uint8_t kBody = 0x1B, kTitle = 0x4F;

// The topic list as the help names its entries.
constexpr std::array<std::string_view, 20> kTopics = {
    "Conventions   ", "Copying       ", "Deleting      ", "Renaming      ", "Moving        ",
    "New           ", "Disk Space    ", "File Filter   ", "Printing   ",    "DOS Commands  ",
    "Quiting       ", "Help          ", "Locating      ", "Attributes    ", "Change Drives ",
    "Sort Order    ", "Viewing Files ", "Editing Files ", "Special Keys  ", "Tagging Files ",
};
// The page each topic shows.
constexpr std::array<int, 20> kPageOfTopic = {1, 2, 3,  4,  5,  6,  7,  7,  8,  8,
                                              9, 9, 10, 11, 12, 12, 13, 13, 13, 14};

// The fourteen pages, a line per row from row 8: "=" starts a title line,
// an empty line is a blank body line.
constexpr std::array<std::string_view, 14> kPages = {
    // Conventions
    R"(=                       Conventions
1) The left side of the screen contains the directories
   and the right side contains the files. To activate
   the directories press the left arrow key, to activate
   the files press the right arrow key. The active
   window will have a double bar border around it.
2) To move the hilight bar use the up and down arrow
   keys.
3) To move the hilight bar on the options at the top of
   the screen press TAB to move it right and SHIFT+TAB
   to move it left. Press ENTER to execute the option.
4) Most options can be executed by a hot key (which is
   hilighted).

)",
    // Copying
    R"(=                  Copying  Directories
1) Hilight the directory you want to copy and press "C".
2) Select the destination drive and press ENTER.
3) Hilight the destination directory and press ENTER.
4) If the source directory contains sub-directories you
   will be asked if you wish to include them answer Y/N.

=                     Copying  Files
1) Hilight or tag the file(s) you want to copy and
   press "C". (see tagging files).
2) Select the destination drive and press ENTER.
3) Hilight the destination directory and press ENTER.
4) Select tagged or hilighted and press ENTER.
5) Press F2 to begin or ESC to abort.
)",
    // Deleting
    R"(=                 Deleting  Directories
1) Hilight the directory you want to Delete and press D
2) Next you will be asked to confirm the deletion (Y/N).
3) If the directory contains files or sub-directories
   you will again be asked to confirm the deletion.
CAUTION : This command will delete all files and any
          sub-directories in the selected directory !!!
=                    Deleting  Files
1) Hilight or tag the file(s) you want to Delete and
   press "D".  (see tagging files)
2) Select tagged or hilighted and press ENTER.
3) Press F2 to begin or ESC to abort.


)",
    // Renaming
    R"(=                 Renaming  Directories
1) Hilight the directory you want to Rename and press R.
2) Enter a valid DOS filename at the prompt.




=                    Renaming  Files
1) Hilight or tag the file(s) you want to Rename and
   press "R".  (see tagging files)
2) Select tagged or hilighted and press ENTER.
3) Enter a valid DOS filename at the prompt.


)",
    // Moving
    R"(=                  Moving  Directories
1) Hilight the directory you want to Move and press M
2) Hilight the destination directory and press ENTER.
3) Next you will be asked to confirm the Move (Y/N).
   This operation will move the selected directory and
   any sub-directories to the selected destination.

=                     Moving  Files
1) Hilight or tag the file(s) you want to Move and
   press "M".  (see tagging files)
2) Hilight the destination directory and press ENTER.
3) Select tagged or hilighted and press ENTER.
4) Press F2 to begin or ESC to abort.

)",
    // New
    R"(=               Creating  New  Directories
1) Hilight the directory that you want to add to and
   press N.
2) Enter a valid DOS filename at the prompt and press
   ENTER.


=                  Creating  New  Files
1) While the files are active press N.
2) Enter a valid DOS filename at the prompt and press
   ENTER.
3) You will then be in the editor so you can enter data
   into the newly created file.

)",
    // Disk Space, File Filter
    R"(=             Checking Available Disk Space
1) Press S.
2) Select the drive to check and press ENTER.
3) The information will pop up on the screen.



=              Changing  the  File  Filter
1) Press F.
2) Enter a new file filter at the prompt.
   Examples:  *.*   - all files.
              *.EXE - all files with a .EXE extension.
              A*.*  - all files begining with letter A.

)",
    // Printing, DOS Commands
    R"(=                        Printing
1) Press P.
2) Select Directory listing, Directory Tree, or (if the
   files are active) Hilighted File and press ENTER.



=                Executing DOS Commands
1) Press O.
2) At the prompt type in the DOS command you want to
   execute and press ENTER.
3) After the command has finished you will be returned
   to SHELFWISE.
NOTE: The currently hilighted directory will be used.
)",
    // Quiting, Help
    R"(=                  Quiting SHELFWISE
1) Press ESC at the main screen to return to GATEROOM.





=                        Help
1) Press F1 to pop up this help file.
2) Press ESC to return to SHELFWISE.




)",
    // Locating
    R"(=                 Locating  Directories
1) While the directories are active press L or F2.
2) Enter a full or partial name at the prompt. Any
   matches will be shown at the top of the prompt box.
3) Select Continue Search or Switch to Directory.


=                    Locating  Files
1) While the files are active press L or F2.
2) Enter a full or partial name at the prompt. Any
   matches will be shown at the top of the prompt box.
3) Select Continue Search or Switch to File.

NOTE: Locate searches the entire drive.
)",
    // Attributes
    R"(=            Changing  Directory  Attributes
1) Hilight the directory that you want to change and
   press A or F3.
2) Press space to toggle the appropriate attributes and
   press ENTER when done or ESC to abort.


=               Changing  File  Attributes
1) Hilight or tag the file(s) you want to change and
   press A or F3.
2) Select tagged or hilighted and press ENTER.
3) Press space to toggle the appropriate attributes and
   press ENTER when done or ESC to abort.

)",
    // Change Drives, Sort Order
    R"(=              Changing to a different Drive
1) Press F4.
2) Hilight the drive to change to and press ENTER.




=                     File sort order
1) Press F5.
2) Hilight the desired order and press ENTER.
3) Hilight Ascending or Descending and press ENTER.



)",
    // Viewing Files, Editing Files, Special Keys
    R"(=              Editing or Viewing Files
1) While the files are active hilight the file you want
   to use and press V (or F6) to view it or E (or F7)
   to edit it.

=                   Special Keys
 Ctrl+ C     - Toggles key click on/off
 Ctrl+ S     - Toggles the sound on/off
 Ctrl+ Enter - Executes the hilighted file provided it
               has an extension of EXE, COM or BAT.
 Alt+  A-Z   - Pressing Alt+ A thru Z will move the
               hilight bar to the next matching name
               beginning with the letter you pushed.

)",
    // Tagging Files
    R"(=                     Tagging  Files
1) While the files are active hilight the file you want
   to tag and press the SPACEBAR. An arrow will be
   placed in front of the file name and the hilight bar
   will be moved down to the next file.
NOTE:  You cannot tag directories.

2) If you want to tag all or several files press T or F8
   You can then select:
 All       - Tags all files.
 Untag all - Untags all files.
 Invert    - Untags tagged files & tags untagged files.
 by Filter - Enter in a file mask such as *.BAK which.
             would mark all files with a .BAK extension.
)",
};

struct PageLine {
  std::string text;
  bool title = false;
};

std::vector<PageLine> PageLines(int page) {
  std::vector<PageLine> lines;
  std::string_view rest = kPages[static_cast<size_t>(page - 1)];
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    const bool title = line.starts_with('=');
    if (title) line.remove_prefix(1);
    lines.push_back({std::string(line), title});
  }
  return lines;
}

// True when rows 8 to 21 show the page from column 23, every line 56 wide,
// in the colours of its kind.
bool ShowsPage(const Screen& s, int page) {
  const std::vector<PageLine> lines = PageLines(page);
  for (int i = 0; i < 14; ++i) {
    std::string want = lines[static_cast<size_t>(i)].text;
    want.resize(56, ' ');
    if (s.RowText(8 + i, 23, 78) != want) return false;
    const uint8_t attr = lines[static_cast<size_t>(i)].title ? kTitle : kBody;
    for (int c = 23; c <= 78; ++c) {
      if (s.AttrAt(c, 8 + i) != attr) return false;
    }
  }
  return true;
}

// An entry of the list as it stands on its row from column 4: a blank tag
// mark, a blank and the text, 17 wide.
std::string ListCell(int topic) {
  std::string cell = "  " + std::string(kTopics[static_cast<size_t>(topic - 1)]);
  cell.resize(17, ' ');
  return cell;
}

// What the help shows: the highlighted topic, the first visible one and
// the page (0 for none found).
struct HelpView {
  int topic = 0;
  int top = 0;
  int page = 0;
  bool operator==(const HelpView&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const HelpView& v) {
    return os << "{topic " << v.topic << ", top " << v.top << ", page " << v.page << "}";
  }
};

HelpView ViewOf(const Screen& s) {
  HelpView v;
  for (int t = 1; t <= 10; ++t) {
    if (s.RowText(11, 4, 20) == ListCell(t)) v.top = t;
  }
  for (int r = 11; r <= 21; ++r) {
    if (v.top != 0 && s.AttrAt(4, r) == kTitle) v.topic = v.top + r - 11;
  }
  for (int p = 1; p <= 14; ++p) {
    if (ShowsPage(s, p)) v.page = p;
  }
  return v;
}

TEST(Help, OpensWithTheTopicListBesidePageOne) {
  ShelfHarness h;
  h.console.Type("h").Snap().Key(kEsc).Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 1u);
  const Screen& s = h.console.snaps()[0];
  // The help area, and the topic frame at its left.
  EXPECT_EQ(s.RowText(8, 3, 21), "\xC9" + std::string(17, '\xCD') + "\xBB");
  EXPECT_EQ(s.RowText(9, 3, 21), "\xBA S W - H E L P   \xBA");
  EXPECT_EQ(s.RowText(10, 3, 21), "\xCC" + std::string(17, '\xCD') + "\xB9");
  EXPECT_EQ(s.RowText(22, 3, 21), "\xC8" + std::string(17, '\xCD') + "\xBC");
  EXPECT_EQ(s.RowText(22, 22, 79), std::string(58, ' '));
  EXPECT_EQ(s.RowText(15, 79, 79), " ");
  for (int c : {3, 9, 21, 22, 79}) EXPECT_EQ(s.AttrAt(c, 22), kBody) << c;
  // Entries 1 to 11 on rows 11 to 21, the first highlighted; an arrow tells
  // of more below.
  for (int t = 1; t <= 11; ++t) {
    EXPECT_EQ(s.RowText(10 + t, 4, 20), ListCell(t)) << t;
    for (int c = 4; c <= 20; ++c) ASSERT_EQ(s.AttrAt(c, 10 + t), t == 1 ? kTitle : kBody) << t;
  }
  EXPECT_EQ(s.Char(3, 11), 0xBA);
  EXPECT_EQ(s.Char(3, 21), 0x19);
  EXPECT_EQ(s.Char(22, 15), ' ');
  EXPECT_TRUE(ShowsPage(s, 1));
  // Row 23: the two hints on black.
  EXPECT_EQ(s.RowText(23, 2, 70),
            "    Esc-Quit Help              "
            "Press any hilighted key for quick Help");
  EXPECT_EQ(s.AttrAt(2, 23), 0x0F);
  EXPECT_EQ(s.AttrAt(6, 23), 0x0E);
  EXPECT_EQ(s.AttrAt(8, 23), 0x0E);
  EXPECT_EQ(s.AttrAt(9, 23), 0x0F);
  EXPECT_EQ(s.AttrAt(31, 23), 0x0F);
  EXPECT_EQ(s.AttrAt(33, 23), 0x0F);
  EXPECT_EQ(s.AttrAt(70, 23), 0x0F);
}

TEST(Help, EveryTopicShowsItsPageWordForWord) {
  ShelfHarness h;
  h.console.Type("h").Snap();
  for (int t = 2; t <= 20; ++t) h.console.Key(kDown).Snap();
  h.console.Key(kEsc).Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 20u);
  for (int t = 1; t <= 20; ++t) {
    SCOPED_TRACE("topic " + std::to_string(t));
    const Screen& s = h.console.snaps()[static_cast<size_t>(t - 1)];
    const int page = kPageOfTopic[static_cast<size_t>(t - 1)];
    const std::vector<PageLine> lines = PageLines(page);
    ASSERT_EQ(lines.size(), 14u);
    for (int i = 0; i < 14; ++i) {
      std::string want = lines[static_cast<size_t>(i)].text;
      ASSERT_LE(want.size(), 56u);
      want.resize(56, ' ');
      EXPECT_EQ(s.RowText(8 + i, 23, 78), want) << "row " << 8 + i;
    }
    EXPECT_TRUE(ShowsPage(s, page));  // the colours too
    const HelpView want{t, t <= 11 ? 1 : t - 10, page};
    EXPECT_EQ(ViewOf(s), want);
  }
}

struct KeyCase {
  const char* name;
  std::vector<uint16_t> keys;
  HelpView want;
};

TEST(Help, KeysMoveTheHighlightAndThePageTogether) {
  const std::vector<KeyCase> cases = {
      // Quick keys: the topic stands on the fifth row when the list allows.
      {"c", {Letter('c')}, {2, 1, 2}},
      {"C", {Letter('C')}, {2, 1, 2}},
      {"d", {Letter('d')}, {3, 1, 3}},
      {"r", {Letter('r')}, {4, 1, 4}},
      {"m", {Letter('m')}, {5, 1, 5}},
      {"n", {Letter('n')}, {6, 2, 6}},
      {"s", {Letter('s')}, {7, 3, 7}},
      {"f", {Letter('f')}, {8, 4, 7}},
      {"P", {Letter('P')}, {9, 5, 8}},
      {"o", {Letter('o')}, {10, 6, 8}},
      {"q", {Letter('q')}, {11, 7, 9}},
      {"h", {Letter('h')}, {12, 8, 9}},
      {"F1", {F(1)}, {12, 8, 9}},
      {"l", {Letter('l')}, {13, 9, 10}},
      {"F2", {F(2)}, {13, 9, 10}},
      {"a", {Letter('a')}, {14, 10, 11}},
      {"F3", {F(3)}, {14, 10, 11}},
      {"F4", {F(4)}, {15, 10, 12}},
      {"F5", {F(5)}, {16, 10, 12}},
      {"v", {Letter('v')}, {17, 10, 13}},
      {"F6", {F(6)}, {17, 10, 13}},
      {"E", {Letter('E')}, {18, 10, 13}},
      {"F7", {F(7)}, {18, 10, 13}},
      {"t", {Letter('t')}, {20, 10, 14}},
      {"F8", {F(8)}, {20, 10, 14}},
      {"a jump back from the end", {kEnd, Letter('c')}, {2, 1, 2}},
      {"a jump from a scrolled list", {kEnd, Letter('n')}, {6, 2, 6}},
      {"a second jump", {Letter('t'), Letter('q')}, {11, 7, 9}},
      // Letters of no topic, Enter and Space do nothing.
      {"x", {Letter('x')}, {1, 1, 1}},
      {"Enter and Space", {kDown, kEnter, kSpace}, {2, 1, 2}},
      // Alt+0 shares its code with the capital of the mouse's up move in
      // CP437: it must not move the page.
      {"Alt+0", {kDown, kDown, kAlt0}, {3, 1, 3}},
      // Steps, which stop at the ends.
      {"Up on the first", {kUp}, {1, 1, 1}},
      {"Down", {kDown, kDown}, {3, 1, 3}},
      {"Down on the last", {kEnd, kDown}, {20, 10, 14}},
      {"Up from the last", {kEnd, kUp}, {19, 10, 13}},
      {"Up from a jump", {Letter('f'), kUp}, {7, 4, 7}},
      {"End", {kEnd}, {20, 10, 14}},
      {"Home", {Letter('t'), kHome}, {1, 1, 1}},
      {"PgDn from 1", {kPgDn}, {12, 10, 9}},
      {"PgDn from 5", {Letter('m'), kPgDn}, {16, 10, 12}},
      {"PgDn from 9", {Letter('p'), kPgDn}, {20, 10, 14}},
      {"PgDn from 12", {Letter('h'), kPgDn}, {20, 10, 14}},
      {"PgUp from 20", {kEnd, kPgUp}, {9, 1, 8}},
      {"PgUp from 12", {Letter('h'), kPgUp}, {1, 1, 1}},
      {"PgUp from 5", {Letter('m'), kPgUp}, {1, 1, 1}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfHarness h;
    h.console.Type("h");
    for (uint16_t k : c.keys) h.console.Key(k);
    h.console.Snap().Key(kEsc).Key(kEsc);
    h.Run();
    ASSERT_EQ(h.console.snaps().size(), 1u);
    EXPECT_EQ(ViewOf(h.console.snaps()[0]), c.want);
  }
}

TEST(Help, ThePointerMovesTheHighlightAndThePageAndAClickDoesNothing) {
  ShelfHarness h;
  // The pointer starts in the middle of the screen; two rows are one step.
  h.console.Type("h").Mouse(40, 15, 0).Snap().Mouse(40, 19, 0).Snap().Mouse(40, 17, 0).Snap();
  // A left click on the entry of another topic.
  h.console.Mouse(10, 20, platform::kMouseLeft).Mouse(10, 20, 0).Wait(300).Snap();
  h.console.Key(kEsc).Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 4u);
  EXPECT_EQ(ViewOf(h.console.snaps()[0]), (HelpView{2, 1, 2}));
  EXPECT_EQ(ViewOf(h.console.snaps()[1]), (HelpView{3, 1, 3}));
  EXPECT_EQ(ViewOf(h.console.snaps()[2]), (HelpView{2, 1, 2}));
  EXPECT_EQ(ViewOf(h.console.snaps()[3]), (HelpView{2, 1, 2}));
}

struct LeaveCase {
  const char* name;
  bool file_pane;
  bool right_button;  // else Esc
};

TEST(Help, EscAndTheRightButtonGiveTheMainScreenBackAsItWas) {
  const LeaveCase cases[] = {
      {"directory pane, Esc", false, false},
      {"directory pane, right button", false, true},
      {"file pane with a tag, Esc", true, false},
      {"file pane with a tag, right button", true, true},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostShelfHarness h;
    h.File("A.TXT", "a");
    h.File("B.TXT", "bb");
    if (c.file_pane) h.console.Key(kRight).Key(kSpace);  // tags the first file
    h.console.Snap().Type("h").Keys({kDown, kDown, Letter('t')}).Snap();
    if (c.right_button) {
      h.console.Mouse(40, 13, platform::kMouseRight).Mouse(40, 13, 0).Wait(300);
    } else {
      h.console.Key(kEsc);
    }
    // Home draws the list again from the pane's own state.
    h.console.Snap().Key(kHome).Snap().Key(kEsc);
    EXPECT_EQ(h.Run(), 0);
    ASSERT_EQ(h.console.snaps().size(), 4u);
    const Screen& before = h.console.snaps()[0];
    const Screen& help = h.console.snaps()[1];
    const Screen& after = h.console.snaps()[2];
    EXPECT_EQ(ViewOf(help), (HelpView{20, 10, 14}));
    for (int r = 11; r <= 21; ++r) EXPECT_EQ(help.Char(4, r), ' ') << "no tag mark, row " << r;
    for (int r = 1; r <= 25; ++r) {
      EXPECT_EQ(after.RowText(r), before.RowText(r)) << "row " << r;
      for (int col = 1; col <= 80; ++col) {
        ASSERT_EQ(after.AttrAt(col, r), before.AttrAt(col, r)) << col << "," << r;
      }
    }
    EXPECT_EQ(after.cursor_visible(), before.cursor_visible());
    if (c.file_pane) {
      const Screen& home = h.console.snaps()[3];
      EXPECT_EQ(home.Char(34, 10), 0x10);  // the tag survived the help
      EXPECT_EQ(home.Char(34, 11), ' ');
      EXPECT_EQ(home.AttrAt(36, 10), 0x4F);
    }
  }
}

TEST(Help, TheIdleRoutineRunsWhileTheHelpWaitsAndLeavesItAlone) {
  ShelfHarness h;
  h.console.Type("h").Key(kDown).Snap().Wait(5100).Snap().Key(kEsc).Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 2u);
  const Screen& first = h.console.snaps()[0];
  const Screen& later = h.console.snaps()[1];
  EXPECT_NE(later.RowText(6).find("10:30:05 a.m."), std::string::npos) << later.RowText(6);
  for (int r = 7; r <= 25; ++r) EXPECT_EQ(later.RowText(r), first.RowText(r)) << "row " << r;
  EXPECT_EQ(ViewOf(later), (HelpView{2, 1, 2}));
}

}  // namespace
}  // namespace shelfwise::testing
