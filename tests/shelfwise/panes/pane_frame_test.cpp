// The directory pane's left frame line, where the pane list draws its scroll
// arrows: after a command that drew a tree with its arrows (a destination
// chooser, a shorter tree, another drive's tree) the frame is whole again;
// after New's editor the screen comes back as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "shelfwise/host_shelf_harness.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kRight = 0x4D00, kDown = 0x5000, kF2 = 0x3C00,
                   kF4 = 0x3E00;
constexpr uint8_t kText = 0x1E;   // colour 3 on 5
constexpr uint8_t kFrame = 0x1B;  // colour 4 on 5
const std::string kSingle = "\xB3", kDouble = "\xBA";

std::string Twice(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// Column 3 of rows 10 to 20 holds `ch` in `attr` on every row.
void ExpectFrameLine(const Screen& s, const std::string& ch, uint8_t attr) {
  for (int row = 10; row <= 20; ++row) {
    EXPECT_EQ(s.RowText(row, 3, 3), ch) << "row " << row;
    EXPECT_EQ(s.AttrAt(3, row), attr) << "row " << row;
  }
}

// The attributes of columns `col1` to `col2` of a row, one byte a cell.
std::string RowAttrs(const Screen& s, int row, int col1, int col2) {
  std::string attrs;
  for (int col = col1; col <= col2; ++col) attrs += static_cast<char>(s.AttrAt(col, row));
  return attrs;
}

// The directory pane, its left frame line included, row by row.
void ExpectSamePane(const Screen& before, const Screen& after) {
  for (int row = 9; row <= 21; ++row) {
    EXPECT_EQ(after.RowText(row, 3, 32), before.RowText(row, 3, 32)) << "row " << row;
    EXPECT_EQ(RowAttrs(after, row, 3, 32), RowAttrs(before, row, 3, 32))
        << "attributes of row " << row;
  }
}

TEST(PaneFrame, BesideTheFilePaneTheTreeIsAsBeforeAfterEachFileCommand) {
  // C:\ has 14 directories, so its tree scrolls; D: a short tree or one that
  // scrolls too. The file pane lists C:\ throughout.
  struct Case {
    const char* what;
    int d_directories;
    std::vector<uint16_t> keys;
  };
  std::vector<uint16_t> deep_down(14, kDown);
  auto with = [](std::vector<uint16_t> keys, const std::vector<uint16_t>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  const Case cases[] = {
      {"copy to a short tree on D", 3, {'c', 'd', kEnter, 'h', kF2}},
      {"copy to a scrolled tree on D", 15, with({'c', 'd'}, with(deep_down, {kEnter, 'h', kF2}))},
      {"copy to a scrolled tree on C", 0, with({'c', 'c'}, with(deep_down, {kEnter, 'h', kF2}))},
      {"copy left at the destination", 15, with({'c', 'd'}, with(deep_down, {kEsc}))},
      {"move to a scrolled tree", 0, with({'m'}, with(deep_down, {kEnter, 'h', kF2}))},
      {"move left at the destination", 0, with({'m'}, with(deep_down, {kEsc}))},
      {"delete", 0, {'d', 'h', kF2}},
      {"rename", 0, {'r', 'h', 'X', '.', 'T', 'X', 'T', kEnter}},
      {"new file, then the editor", 0, {'n', 'N', 'E', 'W', '.', 'T', 'X', 'T', kEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostShelfHarness h;
    test_support::ScratchDir other;
    h.more_drives = ";D=" + other.path();
    for (int i = 0; i < 14; ++i) h.Dir("D" + std::to_string(10 + i));
    for (int i = 0; i < c.d_directories; ++i) other.Dir("E" + std::to_string(10 + i));
    h.File("A.TXT", "a");
    h.File("B.TXT", "b");
    // An editor that returns at once: New hands it the file it made.
    h.File("MENU/QUILLW20.EXE", "#!/bin/sh\nexit 0\n");
    chmod(h.Host("MENU/QUILLW20.EXE").c_str(), 0755);
    h.console.Key(kRight).Snap();
    h.Press(c.keys);
    h.console.Snap();
    h.Run();
    ASSERT_EQ(h.console.snaps().size(), 2u);
    const Screen& after = h.console.snaps()[1];
    // The single frame of the pane without the focus, and the marker line
    // on the listed root.
    EXPECT_EQ(after.RowText(10, 3, 33), kSingle + "  C:\\ " + Twice("\xCD", 22) + "\x10" + kDouble);
    ExpectFrameLine(after, kSingle, kText);
    ExpectSamePane(h.console.snaps()[0], after);
  }
}

TEST(PaneFrame, AShorterTreeInTheFocusedPaneLeavesNoScrollArrowBelowIt) {
  // C:\, BIG, its 12 subdirectories and MENU scroll, with the down arrow on
  // row 20; deleting BIG leaves two entries, and D: holds two directories.
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    std::string second_line;
  };
  const Case cases[] = {
      {"delete", {kDown, 'd', 'y', 'y'}, "\xC0\xC4MENU"},
      {"drive change",
       {kF4, 'd'},
       "\xC3\xC4"
       "E10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostShelfHarness h;
    test_support::ScratchDir other;
    h.more_drives = ";D=" + other.path();
    other.Dir("E10");
    other.Dir("E11");
    h.Dir("BIG");
    for (int i = 0; i < 12; ++i) h.Dir("BIG/S" + std::to_string(10 + i));
    h.console.Snap();
    h.Press(c.keys);
    h.console.Snap();
    h.Run();
    ASSERT_EQ(h.console.snaps().size(), 2u);
    ASSERT_EQ(h.console.snaps()[0].RowText(20, 3, 3), "\x19");
    const Screen& after = h.console.snaps()[1];
    EXPECT_EQ(after.RowText(11, 3, 33), kDouble + "  " + c.second_line +
                                            std::string(27 - c.second_line.size(), ' ') + kDouble);
    EXPECT_EQ(after.RowText(20, 3, 33), kDouble + std::string(29, ' ') + kDouble);
    ExpectFrameLine(after, kDouble, kFrame);
  }
}

TEST(PaneFrame, TheDestinationChooserDrawsAShorterTreeWhole) {
  // C:\\ shows 14 directories and scrolls; D: holds two. While the
  // destination on D is chosen, nothing of C's tree stays beside D's.
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
  };
  const Case cases[] = {
      {"copy a file", {kRight, 'c', 'd'}},
      {"copy a directory", {kDown, 'c', 'd'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostShelfHarness h;
    test_support::ScratchDir other;
    h.more_drives = ";D=" + other.path();
    other.Dir("E10");
    other.Dir("E11");
    for (int i = 0; i < 14; ++i) h.Dir("D" + std::to_string(10 + i));
    h.File("A.TXT", "a");
    h.Press(c.keys);
    h.console.Snap().Key(kEsc);
    h.Run();
    ASSERT_FALSE(h.console.snaps().empty());
    const Screen& choosing = h.console.snaps()[0];
    EXPECT_EQ(choosing.RowText(10, 4, 8), "  D:\\");
    EXPECT_EQ(choosing.RowText(12, 4, 10),
              "  \xC0\xC4"
              "E11");
    for (int row = 13; row <= 20; ++row) {
      EXPECT_EQ(choosing.RowText(row, 4, 32), std::string(29, ' ')) << "row " << row;
    }
    // The frame line whole beside the chooser's tree, which does not scroll.
    ExpectFrameLine(choosing, kDouble, kFrame);
  }
}

}  // namespace
}  // namespace shelfwise::testing
