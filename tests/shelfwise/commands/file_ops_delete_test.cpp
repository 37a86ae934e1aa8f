// D over a real drive: the highlighted file, the tagged files and the
// highlighted directory, each checked on the host afterwards; and the
// removal walk itself with a fault put in its way.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shelfwise/commands/file_ops_remove.h"
#include "shelfwise/host_shelf_harness.h"
#include "support/run_as.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

// Each code is a BIOS keystroke: scan code in the high byte, ASCII in the low one, so arrows and
// F2 end in 00. Letters in the scripts are plain characters, for example 'd' is 0x0064 with no
// scan code.
constexpr uint16_t kEsc = 0x011B, kRight = 0x4D00, kDown = 0x5000, kSpace = 0x3920, kF2 = 0x3C00;

// Uses lstat so that a symbolic link counts by itself: a link whose target is gone still exists
// here, and one left behind by a removal is noticed.
bool Exists(const std::string& host) {
  struct stat st {};
  return lstat(host.c_str(), &st) == 0;
}

// Every cache file the walks wrote into C:\MENU, as one text.
std::string TreeCaches(const HostShelfHarness& h) {
  std::string all;
  for (const auto& e : std::filesystem::directory_iterator(h.Host("MENU"))) {
    // Menu.sys lives in the same directory but is not a tree cache, so its text must stay out of
    // the search.
    if (e.path().filename() == "Menu.sys") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    all += text.str();
  }
  return all;
}

TEST(Delete, EachRefusalGivesItsMessageAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(HostShelfHarness&)> fixture;
    std::vector<uint16_t> keys;  // from the directory pane on C:\ (root)
    const char* message;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"the root directory",
       [](HostShelfHarness&) {},
       {'d'},
       "You cannot delete the root directory",
       {"MENU/Menu.sys"}},
      {"a read-only file",
       [](HostShelfHarness& h) {
         h.File("RO.TXT", "x");
         // Unlinking on the host asks for write permission on the directory, not on the file, so
         // the host alone would let this file go. The refusal has to come from the program looking
         // at the file's mode.
         ASSERT_EQ(chmod(h.Host("RO.TXT").c_str(), 0444), 0);
       },
       {kRight, 'd', kF2},
       "File access to RO.TXT denied",
       {"RO.TXT"}},
      {"a read-only file inside the directory",
       [](HostShelfHarness& h) {
         h.Dir("BOX");
         // Nothing protects A.TXT itself. That it survives shows the directory is checked as a
         // whole before its first file is removed.
         h.File("BOX/A.TXT", "a");
         h.File("BOX/RO.TXT", "x");
         ASSERT_EQ(chmod(h.Host("BOX/RO.TXT").c_str(), 0444), 0);
       },
       {kDown, 'd', 'y', 'y'},
       "File access to RO.TXT denied",
       {"BOX/A.TXT", "BOX/RO.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostShelfHarness h;
    c.fixture(h);
    for (uint16_t k : c.keys) h.console.Key(k);
    // The snapshot is queued behind the last key of the case, so it catches the message while it
    // is still up; Esc comes after it.
    h.console.Snap().Key(kEsc);
    h.Run();
    ASSERT_EQ(h.console.snaps().size(), 1u);
    EXPECT_NE(ErrorLine(h.console.snaps()[0]).find(c.message), std::string::npos)
        << ErrorLine(h.console.snaps()[0]);
    for (const std::string& rel : c.kept) EXPECT_TRUE(Exists(h.Host(rel))) << rel;
  }
}

// A directory is asked about twice and a file once. The scripts answer n or Esc at each of the
// directory's two questions and Esc at the file's.
TEST(Delete, NOrEscAtAQuestionChangesNothing) {
  // From the directory pane on C:\ (then BOX, MENU); Right goes to the file pane on C:\.
  const std::vector<std::vector<uint16_t>> scripts = {{kDown, 'd', 'n'},
                                                      {kDown, 'd', kEsc},
                                                      {kDown, 'd', 'y', 'n'},
                                                      {kDown, 'd', 'y', kEsc},
                                                      {kRight, 'd', kEsc}};
  for (const auto& keys : scripts) {
    SCOPED_TRACE(keys.size());
    HostShelfHarness h;
    h.Dir("BOX");
    h.File("BOX/A.TXT", "a");
    h.File("TOP.TXT", "t");
    for (uint16_t k : keys) h.console.Key(k);
    h.Run();
    EXPECT_TRUE(Exists(h.Host("BOX/A.TXT")));
    EXPECT_TRUE(Exists(h.Host("TOP.TXT")));
  }
}

TEST(Delete, ADirectoryGoesWholeLinksAsLinksAndTheTreeFollows) {
  HostShelfHarness h;
  h.Dir("GONE");
  h.Dir("GONE/SUB");
  h.Dir("GONE/.git");
  h.File("GONE/.git/HEAD", "ref");
  h.File("GONE/SUB/DEEP.TXT", "d");
  h.File("KEEP.TXT", "k");
  h.Dir("OUTSIDE");
  h.File("OUTSIDE/TARGET.TXT", "t");
  // A walk that followed this link would empty OUTSIDE, so TARGET.TXT is the witness that only the
  // link went. TOFILE does the same for a link to a file, with KEEP.TXT as witness.
  ASSERT_EQ(symlink(h.Host("OUTSIDE").c_str(), h.Host("GONE/TODIR").c_str()), 0);
  ASSERT_EQ(symlink(h.Host("KEEP.TXT").c_str(), h.Host("GONE/TOFILE").c_str()), 0);
  // Tree: C:\, GONE, SUB, MENU, OUTSIDE.
  h.console.Key(kDown).Type("d").Snap().Type("y").Snap().Type("y");
  h.Run();
  EXPECT_FALSE(Exists(h.Host("GONE")));
  EXPECT_EQ(h.Read("KEEP.TXT"), "k");
  EXPECT_EQ(h.Read("OUTSIDE/TARGET.TXT"), "t");
  const auto& snaps = h.console.snaps();
  ASSERT_EQ(snaps.size(), 2u);
  // Row 23 holds the question. The first snapshot is taken before the first y, the second between
  // the two answers.
  EXPECT_NE(snaps[0].RowText(23).find("C:\\GONE"), std::string::npos);
  EXPECT_NE(snaps[1].RowText(23).find("GONE"), std::string::npos);
  const ShelfState& s = *h.state;
  for (const std::string& path : s.DriveTree.TreePaths) {
    EXPECT_EQ(path.find("GONE"), std::string::npos) << path;
  }
  EXPECT_EQ(TreeCaches(h).find("GONE"), std::string::npos);
  // Guards the check above: empty or absent caches would also lack GONE, but a cache written for
  // the remaining tree must name OUTSIDE.
  EXPECT_NE(TreeCaches(h).find("OUTSIDE"), std::string::npos);
}

TEST(Delete, TheShorterTreeLeavesNoLinesOfTheOldOneInThePane) {
  HostShelfHarness h;
  h.Dir("GONE");
  h.Dir("GONE/SUB");
  h.Dir("GONE/SUB/DEEPER");
  // Tree: C:\, GONE, SUB, DEEPER, MENU; then C:\ and MENU.
  h.console.Key(kDown).Type("d").Type("y").Type("y").Snap();
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 1u);
  const Screen& screen = h.console.snaps()[0];
  EXPECT_NE(screen.RowText(11, 4, 32).find("MENU"), std::string::npos);
  // The old tree took five rows, 10 to 14, and the new one takes 10 and 11. Lines not wiped would
  // show from row 12 on. Columns 4 to 32 inclusive make the 29 blanks.
  for (int row = 12; row <= 20; ++row) {
    EXPECT_EQ(screen.RowText(row, 4, 32), std::string(29, ' ')) << row;
  }
}

// Host names whose 8.3 aliases are numbered in one directory.
const std::vector<std::string> kLongNames = {"foobar_one.txt", "foobar_two.txt", "foobar_three.txt",
                                             "foobar_four.txt"};

// The two lists run in parallel: dos[i] and host[i] belong to the same row of the file pane.
struct Listed {
  std::vector<std::string> dos, host;
};

Listed ListOf(const ShelfState& s) {
  Listed out;
  for (int i = 0; i < s.FileCount; ++i) {
    out.dos.push_back(s.FileEntries[static_cast<size_t>(i)].name);
    out.host.push_back(s.FileEntries[static_cast<size_t>(i)].host_name);
  }
  return out;
}

TEST(Delete, TaggedFilesAreTheOnesSeenThoughAliasesRenumber) {
  // First run: how the four are listed. Second: the first two tagged and deleted.
  HostShelfHarness look;
  for (const std::string& n : kLongNames) look.File(n, n);
  look.console.Key(kRight);
  look.Run();
  const Listed before = ListOf(*look.state);
  ASSERT_EQ(before.dos.size(), 4u);
  // Makes sure the names really get numbered aliases; without them the second run would prove
  // nothing.
  ASSERT_EQ(before.dos[0], "FOOBAR~1.TXT");

  HostShelfHarness h;
  for (const std::string& n : kLongNames) h.File(n, n);
  // Space tags the highlighted file and moves down, so two of them tag rows 0 and 1. Once the
  // first file is gone the aliases may be numbered anew, and a second lookup by alias could hit an
  // untagged file.
  h.console.Key(kRight).Key(kSpace).Key(kSpace).Type("d").Type("t").Key(kF2);
  h.Run();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Exists(h.Host(before.host[i])), i >= 2) << before.host[i];
  }
  // What is left is listed, and not tagged.
  const ShelfState& s = *h.state;
  ASSERT_EQ(s.FileCount, 2);
  EXPECT_EQ(s.FilePane.PaneTags.Count(), 0);
}

TEST(Delete, TagsFollowTheFilesByNameAfterTheListIsReadAgain) {
  HostShelfHarness h;
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) h.File(n, n);
  // C tagged, then the highlighted A deleted.
  h.console.Key(kRight).Key(kDown).Key(kDown).Key(kSpace);
  // Space left the highlight on D, so three times Up (0x4800) leads back to A.
  h.console.Key(0x4800).Key(0x4800).Key(0x4800).Type("d").Type("h").Key(kF2);
  h.Run();
  EXPECT_FALSE(Exists(h.Host("A.TXT")));
  const ShelfState& s = *h.state;
  ASSERT_EQ(s.FileCount, 3);
  EXPECT_EQ(s.FileEntries[1].name, "C.TXT");
  // The list is now B, C, D. C is entry 1 of FileEntries but is expected under tag number 2, as
  // tag numbers run one ahead of entry indexes. A tag kept by position would have stayed on 3,
  // which is D now.
  EXPECT_FALSE(s.FilePane.PaneTags.IsTagged(1));
  EXPECT_TRUE(s.FilePane.PaneTags.IsTagged(2));
  EXPECT_EQ(s.FilePane.PaneTags.Count(), 1);
}

// The removal walk on a scratch directory.
struct Walk {
  Walk() {
    tree.Dir("top");
    tree.Dir("top/locked");
    tree.File("top/locked/in.txt", "i");
    tree.File("top/a.txt", "a");
    tree.File("top/z.txt", "z");
  }
  std::string Top() const { return tree.Path("top"); }
  test_support::ScratchDir tree;
};

TEST(RemoveHostTree, ARefusedRemovalKeepsItsDirectoriesAndAsksWhetherToGoOn) {
  for (bool go_on : {true, false}) {
    SCOPED_TRACE(go_on);
    Walk w;
    std::vector<std::pair<std::string, int>> failures;
    RemoveOptions options;
    // A directory without write permission, as the host reports it to anyone but root.
    options.fault = [&](const std::string& path) {
      // The hook answers with an errno for the path about to be removed; 0 lets the removal go
      // ahead.
      return path == w.tree.Path("top/locked/in.txt") ? EACCES : 0;
    };
    options.failed = [&](const std::string& name, MessageCode code) {
      failures.emplace_back(name, Number(code));
      return go_on;
    };
    const RemoveResult r = RemoveHostTree(w.Top(), options);
    // A failure handed to the failed callback is not repeated in the result's code; only stopped
    // tells that the walk was cut short.
    EXPECT_EQ(r.code, MessageCode::kNone);
    EXPECT_EQ(failures, (std::vector<std::pair<std::string, int>>{{"in.txt", 5}}));
    EXPECT_EQ(r.stopped, !go_on);
    EXPECT_TRUE(Exists(w.tree.Path("top/locked/in.txt")));
    EXPECT_TRUE(Exists(w.Top()));
    // What was removed is gone; going on removes the rest too.
    const int left = Exists(w.tree.Path("top/a.txt")) + Exists(w.tree.Path("top/z.txt"));
    // The order of the walk is not fixed, so a stopped run may have removed neither, one or both
    // of these files. The count settles it: with one file removed, counts.files is 1 and one must
    // be left.
    EXPECT_EQ(left, go_on ? 0 : 2 - static_cast<int>(r.counts.files));
  }
}

TEST(RemoveHostTree, TheProgressStopsBetweenFiles) {
  Walk w;
  RemoveOptions options;
  int calls = 0;
  options.progress = [&](const std::string&, const RemoveCounts& counts) {
    EXPECT_EQ(counts.files + counts.directories, calls);
    // The callback runs before each removal with the counts so far: 0, 1, then 2. The third call
    // returns false, so exactly two of the five entries are gone and top, which still holds
    // others, stays.
    return ++calls <= 2;
  };
  const RemoveResult r = RemoveHostTree(w.Top(), options);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.counts.files + r.counts.directories, 2);
  EXPECT_TRUE(Exists(w.Top()));
}

TEST(RemoveHostTree, AnotherFileSystemInsideIsRefusedBeforeAnythingGoes) {
  test_support::AsRoot([&] {
    Walk w;
    ASSERT_EQ(mount("tmpfs", w.tree.Path("top/locked").c_str(), "tmpfs", 0, "size=64k"), 0)
        << strerror(errno);
    // Written after the mount, so it lies on the tmpfs. The temporary stream closes at the end of
    // the statement and does not keep the mount busy.
    std::ofstream(w.tree.Path("top/locked/mounted.txt")) << "m";
    const RemoveResult r = RemoveHostTree(w.Top(), {});
    EXPECT_EQ(Number(r.code), 16);
    EXPECT_EQ(r.subject, "locked");
    EXPECT_TRUE(Exists(w.tree.Path("top/a.txt")));
    EXPECT_TRUE(Exists(w.tree.Path("top/locked/mounted.txt")));
    // A plain unmount fails while a file or directory on the mount is held open, so this also
    // shows that the refused walk left no handle there.
    EXPECT_EQ(umount(w.tree.Path("top/locked").c_str()), 0);
  });
}

}  // namespace
}  // namespace shelfwise::testing
