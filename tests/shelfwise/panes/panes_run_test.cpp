// Whole runs of the file manager over a fixture drive: the tree walk and its
// cache, the file pane following the tree, focus changes with their marker
// lines, sorting, tagging, filtering and the quick search.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "shelfwise/host_shelf_harness.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kLeft = 0x4B00, kDown = 0x5000,
                   kUp = 0x4800, kSpace = 0x3920, kF5 = 0x3F00, kF8 = 0x4200, kBackspace = 0x0E08,
                   kAltD = 0x2000, kAltU = 0x1600, kAltR = 0x1300, kTab = 0x0F09;
constexpr uint8_t kText = 0x1E;   // colour 3 on 5
constexpr uint8_t kFrame = 0x1B;  // colour 4 on 5
constexpr uint8_t kHigh = 0x4F;   // colour 2 on 7

const std::string kBranch = "\xC3\xC4", kLast = "\xC0\xC4", kBar = "\xB3";

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The directory pane's lines from row 10 on.
std::vector<std::string> TreeRows(const Screen& s, int n) {
  std::vector<std::string> rows;
  for (int r = 10; r < 10 + n; ++r) rows.push_back(Trimmed(s.RowText(r, 6, 31)));
  return rows;
}

// The file names shown in the file pane from row 10 on (blank rows end it).
std::vector<std::string> FileRows(const Screen& s) {
  std::vector<std::string> names;
  for (int r = 10; r <= 20; ++r) {
    std::string name;
    for (char c : s.RowText(r, 36, 47)) {
      if (c != ' ') name += c;
    }
    if (name.empty()) break;
    names.push_back(name);
  }
  return names;
}

using Names = std::vector<std::string>;

// C:\ with DATA, DOS\BIN, MENU, UTIL and a few files.
struct PanesRun : ::testing::Test {
  PanesRun() {
    h.Dir("DATA");
    h.Dir("DOS");
    h.Dir("DOS/BIN");
    h.Dir("UTIL");
    h.File("README.TXT", std::string(1234, 'r'), {1997, 1, 5, 9, 5, 0});
    h.File("AUTOEXEC.BAT", std::string(100, 'a'), {2001, 3, 4, 13, 0, 0});
    h.File("CONFIG.SYS", std::string(50, 'c'), {1999, 12, 31, 0, 15, 0});
    h.File("DOS/BIN/X.EXE", "x");
    h.File("UTIL/A.BAK", "1");
    h.File("UTIL/B.BAK", "22");
    h.File("UTIL/C.TXT", "333");
    h.File("UTIL/BAK1.DOC", "4444");
  }
  HostShelfHarness h;
};

TEST_F(PanesRun, WalkDrawsTheTreeWritesTheCacheAndTheFilePaneFollows) {
  h.console.Wait(100).Snap().Wait(300).Snap().Key(kEsc);
  EXPECT_EQ(h.Run(), 0);
  ASSERT_EQ(h.console.snaps().size(), 2u);
  const Screen& tree = h.console.snaps()[0];
  EXPECT_EQ(TreeRows(tree, 7),
            (Names{"C:\\", kBranch + "DATA", kBranch + "DOS", kBar + " " + kLast + "BIN",
                   kBranch + "MENU", kLast + "UTIL", ""}));
  EXPECT_EQ(tree.AttrAt(4, 10), kHigh);
  EXPECT_EQ(tree.AttrAt(32, 10), kHigh);
  EXPECT_EQ(tree.AttrAt(4, 11), kText);
  EXPECT_EQ(tree.Char(3, 10), 0xBA);                          // six entries fit: no arrows
  EXPECT_EQ(tree.RowText(10, 36, 47), std::string(12, ' '));  // not yet followed

  const Screen& followed = h.console.snaps()[1];
  EXPECT_EQ(FileRows(followed), (Names{"AUTOEXEC.BAT", "CONFIG.SYS", "README.TXT"}));
  EXPECT_EQ(followed.RowText(10, 36, 77), "AUTOEXEC.BAT       100   03/04/01    1:00p");
  EXPECT_EQ(followed.AttrAt(36, 10), kText);  // no highlight in the unfocused pane
  EXPECT_NE(followed.RowText(22, 33, 79).find(" 1,384 Bytes in 3 Files "), std::string::npos);
  EXPECT_EQ(followed.RowText(8, 3, 33).find("C:\\*.*"), 12u);
  EXPECT_EQ(followed.AttrAt(16, 8), kHigh);

  // Line 1: the count and the host directory of the drive.
  EXPECT_EQ(h.Read("MENU/DRIVEC.LOG"), "7 " + h.tree.Path("c") +
                                           "\r\n"
                                           "C:\\                       \r\nC:\\\r\n" +
                                           kBranch + "DATA\r\nC:\\DATA\r\n" + kBranch +
                                           "DOS\r\nC:\\DOS\r\n" + kBar + " " + kLast +
                                           "BIN\r\nC:\\DOS\\BIN\r\n" + kBranch +
                                           "MENU\r\nC:\\MENU\r\n" + kLast + "UTIL\r\nC:\\UTIL\r\n");
}

// On a monochrome display (a terminal of fewer than 8 colours, NO_COLOR) the
// colours of Menu.sys cannot tell a highlight from the lines beside it: the
// highlighted option, the tree line and the file line are black on light
// grey, which the terminal shows in reverse video; the rest keeps its colours.
TEST_F(PanesRun, OnAMonochromeDisplayTheHighlightsAreReverseVideo) {
  constexpr uint8_t kReverse = 0x70;
  h.console.SetColour(false);
  h.console.Wait(400).Snap().Key(kRight).Snap().Key(kTab).Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 3u);
  const auto expect_row = [](const Screen& s, int row, int from, int to, uint8_t attr) {
    for (int col = from; col <= to; ++col) EXPECT_EQ(s.AttrAt(col, row), attr) << col << "," << row;
  };
  const Screen& tree = h.console.snaps()[0];
  expect_row(tree, 3, 4, 9, kReverse);  // " Copy "
  expect_row(tree, 3, 10, 77, kText);
  expect_row(tree, 10, 4, 32, kReverse);  // C:\ in the tree
  expect_row(tree, 11, 4, 32, kText);
  expect_row(tree, 10, 34, 78, kText);  // the file pane without the focus

  const Screen& files = h.console.snaps()[1];
  expect_row(files, 10, 34, 78, kReverse);  // AUTOEXEC.BAT
  expect_row(files, 11, 34, 78, kText);
  expect_row(files, 10, 4, 32, kText);  // the tree without the focus

  const Screen& option = h.console.snaps()[2];
  expect_row(option, 3, 4, 10, kText);
  expect_row(option, 3, 11, 18, kReverse);  // " Delete "
}

// A run killed while writing the cache left its temporary copy: the next
// start removes it.
TEST_F(PanesRun, AStartRemovesTheTemporaryCacheOfAKilledRun) {
  const pid_t killed = fork();
  if (killed == 0) _exit(0);
  ASSERT_GT(killed, 0);
  ASSERT_EQ(waitpid(killed, nullptr, 0), killed);
  const std::string leftover = "MENU/DRIVEC.LOG." + std::to_string(killed) + "-0.tmp";
  h.File(leftover, "2\r\nC:\\\r\nC:\\\r\n");
  h.console.Key(kEsc);
  EXPECT_EQ(h.Run(), 0);
  EXPECT_NE(access(h.Host(leftover).c_str(), F_OK), 0);
  EXPECT_EQ(access(h.Host("MENU/DRIVEC.LOG").c_str(), F_OK), 0);
}

TEST_F(PanesRun, FocusChangesLeaveMarkerLines) {
  h.console.Keys({kDown, kDown, kDown, kDown, kDown}).Key(kRight).Snap().Call([&](const Screen&) {
    EXPECT_EQ(h.dos->CurrentDirectory('C'), "C:\\UTIL");
  });
  h.console.Keys({kDown, kDown}).Key(kLeft).Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 2u);
  const Screen& files = h.console.snaps()[0];
  // UTIL handed over: its files, the first highlighted; the marker points at them.
  EXPECT_EQ(FileRows(files), (Names{"A.BAK", "B.BAK", "BAK1.DOC", "C.TXT"}));
  EXPECT_EQ(files.AttrAt(36, 10), kHigh);
  EXPECT_EQ(files.RowText(15, 4, 32), "  " + kLast + "UTIL " + std::string(19, '\xCD') + "\x10");
  EXPECT_EQ(files.AttrAt(4, 15), kText);
  EXPECT_EQ(files.Char(33, 10), 0xBA);
  EXPECT_EQ(files.Char(3, 9), 0xDA);
  EXPECT_EQ(files.RowText(8, 3, 33).find("C:\\UTIL\\*.*"), 10u);
  EXPECT_EQ(files.AttrAt(14, 8), kText);

  // Back in the tree: the file marker stays on BAK1.DOC, the highlight on UTIL.
  const Screen& back = h.console.snaps()[1];
  EXPECT_EQ(back.RowText(12, 34, 78), "  " + files.RowText(12, 36, 77) + " ");
  EXPECT_EQ(back.RowText(12, 36, 40), "BAK1 ");
  EXPECT_EQ(back.AttrAt(36, 12), kFrame);
  EXPECT_EQ(back.AttrAt(6, 15), kHigh);
  EXPECT_EQ(back.Char(3, 9), 0xC9);
}

TEST_F(PanesRun, SortMenuOrdersAndDirections) {
  h.console.Key(kRight).Key(kF5).Snap().Type("s").Snap().Type("d").Snap();
  // Esc at the direction question: the list stays, the next reading uses the order.
  h.console.Key(kF5).Type("e").Key(kEsc).Snap();
  h.console.Key(kF5).Type("n").Type("a").Snap();
  h.console.Key(kF5).Type("u").Call([&](const Screen& s) {
    EXPECT_EQ(h.state->SortOrder, SortKey::kUnsorted);
    EXPECT_EQ(s.RowText(23, 27, 50).find("(A)scending"), std::string::npos);
  });
  h.console.Key(kEsc);
  h.Run();
  const auto& snaps = h.console.snaps();
  ASSERT_EQ(snaps.size(), 5u);
  EXPECT_EQ(snaps[0].RowText(21, 26, 54), " F3 - Change File Sort Order ");
  EXPECT_EQ(snaps[0].RowText(23, 17, 63), " (N)ame   (E)xt   (S)ize   (D)ate   (U)nsorted ");
  EXPECT_EQ(snaps[0].AttrAt(17, 23), 0x0F);  // on the current order: name
  EXPECT_EQ(snaps[1].RowText(23, 27, 54), " (A)scending   (D)esending  ");
  EXPECT_EQ(FileRows(snaps[2]), (Names{"README.TXT", "AUTOEXEC.BAT", "CONFIG.SYS"}));
  EXPECT_EQ(FileRows(snaps[3]), (Names{"README.TXT", "AUTOEXEC.BAT", "CONFIG.SYS"}));
  EXPECT_EQ(FileRows(snaps[4]), (Names{"AUTOEXEC.BAT", "CONFIG.SYS", "README.TXT"}));
}

TEST_F(PanesRun, EscAfterChoosingAnOrderKeepsTheListButTheNextReadingSorts) {
  // Extension, then Esc at the direction; the tree hands over UTIL afterwards.
  h.console.Key(kRight).Key(kF5).Type("e").Key(kEsc).Snap();
  h.console.Key(kLeft).Keys({kDown, kDown, kDown, kDown, kDown}).Key(kRight).Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 2u);
  EXPECT_EQ(FileRows(h.console.snaps()[0]), (Names{"AUTOEXEC.BAT", "CONFIG.SYS", "README.TXT"}));
  EXPECT_EQ(FileRows(h.console.snaps()[1]), (Names{"A.BAK", "B.BAK", "BAK1.DOC", "C.TXT"}));
  EXPECT_EQ(h.state->SortOrder, SortKey::kExtension);
}

TEST_F(PanesRun, TagsMenuAndSummary) {
  h.console.Key(kRight).Key(kSpace).Snap();    // AUTOEXEC tagged, highlight on CONFIG
  h.console.Key(kF8).Snap().Type("i").Snap();  // invert: CONFIG and README
  h.console.Type("t").Type("u").Snap().Key(kEsc).Snap();
  h.console.Type("T").Type("a").Snap().Key(kEsc);
  h.Run();
  const auto& snaps = h.console.snaps();
  ASSERT_EQ(snaps.size(), 6u);
  EXPECT_EQ(snaps[0].Char(34, 10), 0x10);
  EXPECT_EQ(snaps[0].AttrAt(36, 11), kHigh);
  EXPECT_NE(snaps[0].RowText(22, 33, 79).find(" 100 Bytes in 1 Tagged File "), std::string::npos);
  EXPECT_EQ(snaps[1].RowText(21, 35, 45), " Tag Files ");
  EXPECT_EQ(snaps[1].RowText(23, 14, 67), "  (A)ll     (U)ntag all     (I)nvert     by (F)ilter  ");
  EXPECT_EQ(snaps[2].Char(34, 10), ' ');
  EXPECT_EQ(snaps[2].Char(34, 11), 0x10);
  EXPECT_EQ(snaps[2].Char(34, 12), 0x10);
  EXPECT_NE(snaps[2].RowText(22, 33, 79).find(" 1,284 Bytes in 2 Tagged Files "),
            std::string::npos);
  // Untag all keeps the menu open (on its second option); Esc closes it.
  EXPECT_EQ(snaps[3].RowText(21, 35, 45), " Tag Files ");
  EXPECT_EQ(snaps[3].AttrAt(25, 23), 0x0F);
  EXPECT_EQ(snaps[3].Char(34, 11), ' ');
  EXPECT_EQ(snaps[4].RowText(21, 1, 80).find("Tag Files"), std::string::npos);
  EXPECT_NE(snaps[4].RowText(22, 33, 79).find(" 1,384 Bytes in 3 Files "), std::string::npos);
  EXPECT_EQ(snaps[5].Char(34, 10), 0x10);
  EXPECT_EQ(snaps[5].Char(34, 12), 0x10);
}

TEST_F(PanesRun, FilterChangesTheListAndAFilterWithoutMatchShowsNoFiles) {
  h.console.Key(kRight).Type("f").Snap();
  h.console.Keys({kBackspace, kBackspace, kBackspace}).Type("*.bat").Key(kEnter).Snap();
  h.console.Type("F").Keys({kBackspace, kBackspace, kBackspace, kBackspace, kBackspace});
  h.console.Type("*.zzz").Key(kEnter).Snap().Key(kSpace).Snap().Key(kEsc);
  h.Run();
  const auto& snaps = h.console.snaps();
  ASSERT_EQ(snaps.size(), 4u);
  EXPECT_EQ(snaps[0].RowText(23, 29, 61), "Enter new filespec   *.*         ");
  EXPECT_EQ(FileRows(snaps[1]), (Names{"AUTOEXEC.BAT"}));
  EXPECT_EQ(snaps[1].AttrAt(36, 10), kHigh);
  EXPECT_NE(snaps[1].RowText(8, 3, 33).find("C:\\*.BAT"), std::string::npos);
  EXPECT_EQ(snaps[2].RowText(10, 34, 50), "  No Files Found ");
  EXPECT_EQ(snaps[2].AttrAt(36, 10), kHigh);
  EXPECT_EQ(snaps[2].RowText(11, 36, 60), std::string(25, ' '));
  EXPECT_NE(snaps[2].RowText(22, 33, 79).find(" 0 Bytes in 0 Files "), std::string::npos);
  // The line of the empty list names no file: Space does not tag it.
  EXPECT_EQ(snaps[3].Char(34, 10), ' ');
  EXPECT_NE(snaps[3].RowText(22, 33, 79).find(" 0 Bytes in 0 Files "), std::string::npos);
}

TEST_F(PanesRun, QuickSearchInTheTree) {
  h.console.Key(kAltD).Snap();   // DATA
  h.console.Key(kSpace).Snap();  // DOS
  h.console.Key(kSpace).Snap();  // wraps back to DATA
  h.console.Type("o").Snap();    // "DO" after DATA: DOS
  h.console.Key(kEnter).Snap();
  h.console.Key(kAltU).Key(kEsc).Snap();  // UTIL, then back to DOS
  h.console.Key(kEsc);
  h.Run();
  const auto& snaps = h.console.snaps();
  ASSERT_EQ(snaps.size(), 6u);
  EXPECT_EQ(snaps[0].RowText(21, 31, 48), " Directory Search ");
  EXPECT_EQ(snaps[0].RowText(23, 25, 60), "Enter search string >   D           ");
  EXPECT_EQ(snaps[0].RowText(25, 32, 47), "Space-Next match");
  EXPECT_EQ(snaps[0].AttrAt(11, 11), kHigh);
  EXPECT_EQ(snaps[1].AttrAt(11, 12), kHigh);
  EXPECT_EQ(snaps[2].AttrAt(11, 11), kHigh);
  EXPECT_EQ(snaps[3].AttrAt(11, 12), kHigh);
  EXPECT_EQ(snaps[3].RowText(23, 49, 50), "DO");
  EXPECT_EQ(snaps[4].AttrAt(11, 12), kHigh);
  EXPECT_EQ(snaps[4].RowText(21, 32, 49).find("Search"), std::string::npos);
  EXPECT_EQ(snaps[5].AttrAt(11, 12), kHigh);
  EXPECT_EQ(snaps[5].AttrAt(11, 15), kText);
}

TEST_F(PanesRun, QuickSearchInTheFilesAndLInTheTree) {
  h.console.Key(kRight).Key(kAltR).Key(kEnter).Snap();
  h.console.Key(kLeft).Keys({kDown, kDown, kDown, kDown, kDown}).Type("l").Snap().Key(kEnter);
  h.console.Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 2u);
  EXPECT_EQ(h.console.snaps()[0].AttrAt(36, 12), kHigh);  // README.TXT
  EXPECT_EQ(h.console.snaps()[0].RowText(21, 1, 80).find("File Search"), std::string::npos);
  EXPECT_EQ(h.console.snaps()[1].RowText(23, 25, 49), "Enter search string >   U");
}

TEST_F(PanesRun, CacheIsReadOnTheNextFocusAndWalkedAgainWhenGoneOrDamaged) {
  const std::string two = "3 " + h.tree.Path("c") + "\r\nC:\\                       \r\nC:\\\r\n" +
                          kLast + "UTIL\r\nC:\\UTIL\r\n";
  h.console.Key(kRight).Call(
      [&](const Screen&) { std::ofstream(h.Host("MENU/DRIVEC.LOG"), std::ios::binary) << two; });
  h.console.Key(kLeft).Snap().Key(kRight).Call(
      [&](const Screen&) { unlink(h.Host("MENU/DRIVEC.LOG").c_str()); });
  h.console.Key(kLeft).Snap().Key(kRight).Call([&](const Screen&) {
    std::ofstream(h.Host("MENU/DRIVEC.LOG"), std::ios::binary) << "9\r\n\x01\x02\r\nZ:\\NOPE\r\n";
  });
  h.console.Key(kLeft).Snap().Key(kEsc);
  h.Run();
  const auto& snaps = h.console.snaps();
  ASSERT_EQ(snaps.size(), 3u);
  EXPECT_EQ(TreeRows(snaps[0], 3), (Names{"C:\\", kLast + "UTIL", ""}));
  EXPECT_EQ(TreeRows(snaps[1], 6)[5], kLast + "UTIL");
  EXPECT_EQ(TreeRows(snaps[2], 6)[5], kLast + "UTIL");
  EXPECT_EQ(h.Read("MENU/DRIVEC.LOG").substr(0, 3), "7 /");
}

TEST_F(PanesRun, AVanishedDirectoryHandsOverTheRoot) {
  h.console.Keys({kDown, kDown, kDown, kDown, kDown}).Call([&](const Screen&) {
    EXPECT_EQ(unlink(h.Host("UTIL/A.BAK").c_str()) + unlink(h.Host("UTIL/B.BAK").c_str()) +
                  unlink(h.Host("UTIL/C.TXT").c_str()) + unlink(h.Host("UTIL/BAK1.DOC").c_str()) +
                  rmdir(h.Host("UTIL").c_str()),
              0);
  });
  h.console.Key(kRight).Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 1u);
  const Screen& s = h.console.snaps()[0];
  EXPECT_EQ(FileRows(s), (Names{"AUTOEXEC.BAT", "CONFIG.SYS", "README.TXT"}));
  EXPECT_EQ(s.RowText(10, 4, 8), "  C:\\");
  EXPECT_EQ(s.Char(32, 10), 0x10);
}

// The host DOS, but the directories in `refused` cannot be entered, as one
// closed to the user would be.
struct RefusingDos : platform::HostDos {
  using HostDos::HostDos;
  platform::DosError ChangeDirectory(const std::string& path) override {
    if (refused.count(path) != 0) return platform::DosError::kAccessDenied;
    return HostDos::ChangeDirectory(path);
  }
  std::set<std::string> refused;
};

TEST_F(PanesRun, ADirectoryThatCannotBeEnteredIsReportedAndHandsOverTheRoot) {
  h.Make<RefusingDos>();
  static_cast<RefusingDos&>(*h.dos).refused = {"C:\\UTIL"};
  auto current_is = [&](const std::string& dir) {
    return [&, dir](const Screen&) { EXPECT_EQ(h.dos->CurrentDirectory('C'), dir); };
  };
  // Resting on UTIL: the refusal is shown, UTIL listed all the same, and the
  // current directory stays where it was (the start directory).
  h.console.Keys({kDown, kDown, kDown, kDown, kDown}).Wait(300).Snap().Key(kEnter).Snap();
  h.console.Call(current_is("C:\\MENU"));
  // Handing UTIL over: shown again, and the root takes its place.
  h.console.Key(kRight).Snap().Key(kEnter).Snap().Call(current_is("C:\\")).Key(kEsc);
  h.Run();
  const auto& snaps = h.console.snaps();
  ASSERT_EQ(snaps.size(), 4u);
  for (const Screen* box : {&snaps[0], &snaps[2]}) {
    EXPECT_EQ(box->RowText(21, 37, 43), " ERROR ");
    EXPECT_NE(box->RowText(23).find("File access to C:\\UTIL denied"), std::string::npos);
  }
  EXPECT_EQ(FileRows(snaps[1]), (Names{"A.BAK", "B.BAK", "BAK1.DOC", "C.TXT"}));
  const Screen& root = snaps[3];
  EXPECT_EQ(FileRows(root), (Names{"AUTOEXEC.BAT", "CONFIG.SYS", "README.TXT"}));
  EXPECT_EQ(root.RowText(10, 4, 8), "  C:\\");
  EXPECT_EQ(root.Char(32, 10), 0x10);
}

TEST_F(PanesRun, AMissingDirectoryUnderTheHighlightIsReported) {
  h.console.Call([&](const Screen&) { EXPECT_EQ(rmdir(h.Host("DATA").c_str()), 0); });
  h.console.Key(kDown).Wait(300).Snap().Key(kEnter).Wait(300).Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 2u);
  EXPECT_NE(h.console.snaps()[0].RowText(23).find("Path not found"), std::string::npos);
  EXPECT_EQ(h.console.snaps()[1].RowText(10, 34, 50), "  No Files Found ");
}

TEST_F(PanesRun, TabMovesOnlyTheBarAndTheListKeepsItsHighlight) {
  h.console.Key(kRight).Key(kDown).Key(kTab).Snap().Key(kUp).Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 2u);
  EXPECT_EQ(h.console.snaps()[0].AttrAt(36, 11), kHigh);
  EXPECT_EQ(h.console.snaps()[1].AttrAt(36, 10), kHigh);
}

}  // namespace
}  // namespace shelfwise::testing
