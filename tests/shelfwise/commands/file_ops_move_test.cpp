// Option Move over a fixture drive: what moves on the host, what is refused
// with both files intact, and what the tree, its cache and the tags show
// afterwards.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/names.h"
#include "shelfwise/commands/file_ops.h"
#include "shelfwise/host_shelf_harness.h"
#include "shelfwise/services/services.h"
#include "support/run_as.h"
#include "support/tree_snapshot.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kDown = 0x5000, kUp = 0x4800,
                   kSpace = 0x3920, kF2 = 0x3C00, kEnd = 0x4F00, kKeyY = 0x1579, kLeft = 0x4B00;

// The tree: C:\ 1, A 2, A\SUB 3, B 4, B\SUB 5, then MENU. A holds ONE.TXT
// and TWO.TXT; B holds another TWO.TXT.
struct Drive {
  Drive() {
    h.Dir("A");
    h.Dir("A/SUB");
    h.Dir("B");
    h.Dir("B/SUB");
    h.File("A/ONE.TXT", "one");
    h.File("A/TWO.TXT", "two");
    h.File("B/TWO.TXT", "other");
  }
  bool HostHas(const std::string& rel) const {
    struct stat st;
    return lstat(h.Host(rel).c_str(), &st) == 0;
  }
  // Plays a script of keys: 'v' Down, '^' Up, '>' Right, '<' Left, '$' End, '\n'
  // Enter, '2' F2, ' ' Space, '@' before '2' or 'y' that key with an Esc
  // waiting behind it (pressed while the operation runs), '#' a snapshot,
  // anything else typed; then the screen is taken.
  const Screen& Run(const std::string& script) {
    for (size_t i = 0; i < script.size(); ++i) {
      const char c = script[i];
      switch (c) {
        case '@':
          h.console.Burst({script[++i] == '2' ? kF2 : kKeyY, kEsc});
          break;
        case '$':
          h.console.Key(kEnd);
          break;
        case '<':
          h.console.Key(kLeft);
          break;
        case '#':
          h.console.Snap();
          break;
        case 'v':
          h.console.Key(kDown);
          break;
        case '^':
          h.console.Key(kUp);
          break;
        case '>':
          h.console.Key(kRight);
          break;
        case '\n':
          h.console.Key(kEnter);
          break;
        case '2':
          h.console.Key(kF2);
          break;
        case ' ':
          h.console.Key(kSpace);
          break;
        default:
          h.console.Type(std::string(1, c));
      }
    }
    h.console.Snap().Key(kEsc).Key(kEsc).Key(kEsc);
    h.Run();
    EXPECT_FALSE(h.console.snaps().empty());
    return h.console.snaps().empty() ? h.console.screen() : h.console.snaps()[0];
  }
  HostShelfHarness h;
};

TEST(MoveOption, MovesWhatIsHighlightedOrRefusesItWithItsMessage) {
  struct Case {
    const char* what;
    std::string script;
    std::string message;  // "" when nothing is refused
    std::string made;     // the host entry the source now is, "" when refused
    std::string gone;     // the source's old host entry
  };
  const std::vector<Case> cases = {
      {"file", "v>mvv\n2", "", "B/ONE.TXT", "A/ONE.TXT"},
      {"file onto another", "v>vmvv\n2", "TWO.TXT Already exists ", "", ""},
      {"file into its own directory", "v>m\n", "Source and Destination are the same", "", ""},
      {"directory", "vmvv\ny", "", "B/A/ONE.TXT", "A"},
      {"directory onto another", "vvmv\ny", "SUB Already exists ", "", ""},
      {"directory into itself", "vmv\n", "The destination is part of the source", "", ""},
      {"directory onto itself", "vm\n", "Source and Destination are the same", "", ""},
      {"root", "m", "You cannot move the root directory", "", ""},
      {"Esc at the destination", "v>m", "", "", ""},
      {"Esc at the begin prompt", "v>mvv\n", "", "", ""},
      {"N at the question", "vmvv\nn", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive t;
    HostShelfHarness& h = t.h;
    const Screen& screen = t.Run(c.script);
    if (c.message.empty()) {
      EXPECT_FALSE(ScreenShows(screen, " ERROR ")) << screen.RowText(22);
    } else {
      EXPECT_TRUE(ScreenShows(screen, c.message)) << c.message;
    }
    if (c.made.empty()) {
      EXPECT_EQ(h.Read("A/ONE.TXT"), "one");
      EXPECT_EQ(h.Read("A/TWO.TXT"), "two");
      EXPECT_EQ(h.Read("B/TWO.TXT"), "other");
      EXPECT_TRUE(t.HostHas("A/SUB"));
      EXPECT_TRUE(t.HostHas("B/SUB"));
    } else {
      EXPECT_TRUE(t.HostHas(c.made)) << c.made;
      EXPECT_FALSE(t.HostHas(c.gone)) << c.gone;
    }
  }
}

TEST(MoveOption, AMovedDirectoryIsInTheTreeAndItsCacheFile) {
  Drive t;
  HostShelfHarness& h = t.h;
  t.Run("vmvv\ny");
  EXPECT_EQ(h.Read("B/A/ONE.TXT"), "one");
  EXPECT_TRUE(t.HostHas("B/A/SUB"));
  const std::string cache = h.Read("MENU/DRIVEC.LOG");
  EXPECT_NE(cache.find("C:\\B\\A\\SUB\r\n"), std::string::npos);
  EXPECT_EQ(cache.find("C:\\A\r\n"), std::string::npos);
  EXPECT_EQ(cache.find("C:\\A\\"), std::string::npos);
  const std::vector<std::string>& paths = h.state->DriveTree.TreePaths;
  EXPECT_NE(std::find(paths.begin(), paths.end(), "C:\\B\\A\\SUB"), paths.end());
  EXPECT_EQ(std::find(paths.begin(), paths.end(), "C:\\A"), paths.end());
}

// Three long host names share one alias basis; the DOS names of those left
// are renumbered as soon as one of them leaves, so a group taken by its DOS
// names would move a file the user did not tag.
TEST(MoveOption, TaggedFilesAreTheOnesTaggedWhenAliasesAreRenumbered) {
  Drive t;
  HostShelfHarness& h = t.h;
  const std::vector<std::string> hosts = {"longname-one.txt", "longname-three.txt",
                                          "longname-two.txt"};
  h.Dir("G");
  for (const std::string& host : hosts) h.File("G/" + host, host);
  const platform::NameTable before(hosts);
  const std::string first = *before.HostName("LONGNA~1.TXT");
  const std::string second = *before.HostName("LONGNA~2.TXT");
  const std::string untagged = *before.HostName("LONGNA~3.TXT");
  const platform::NameTable after({second, untagged});
  ASSERT_EQ(*after.HostName("LONGNA~2.TXT"), untagged);

  // G is the tree's entry 6; the first two aliases tagged, then moved to B.
  t.Run("vvvvv>  m^^\nT2");
  EXPECT_EQ(h.Read("B/" + first), first);
  EXPECT_EQ(h.Read("B/" + second), second);
  EXPECT_EQ(h.Read("G/" + untagged), untagged);
  EXPECT_FALSE(t.HostHas("B/" + untagged));
  for (int i = 1; i <= h.state->FileCount; ++i)
    EXPECT_FALSE(h.state->FilePane.PaneTags.IsTagged(i));
}

// A tmpfs mounted on a directory of the drive: a second host file system
// under the one drive letter. Unmounted again afterwards.
class Mounted {
 public:
  Mounted(const std::string& host_dir, const std::string& options, bool read_only)
      : dir_(host_dir),
        ok_(mount("tmpfs", host_dir.c_str(), "tmpfs", read_only ? MS_RDONLY : 0, options.c_str()) ==
            0) {}
  ~Mounted() {
    if (ok_) {
      EXPECT_EQ(umount2(dir_.c_str(), MNT_DETACH), 0);
    }
  }
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string dir_;
  bool ok_;
};

// ZZ, the tree's last entry (End), is another host file system. Whatever the
// outcome, A is either whole where it was or whole in ZZ.
TEST(MoveOption, AcrossHostFileSystemsAllIsCopiedFirstOrNothingChanges) {
  test_support::AsRoot([&] {
    struct Case {
      const char* what;
      const char* options;  // of the tmpfs on ZZ
      bool read_only;
      size_t big;  // bytes of A/BIG.BIN, 0 for none
      bool deep;   // A holds a path that fits the limit there but not in ZZ
      std::string script;
      std::string message;             // "" when nothing is refused
      std::vector<std::string> moved;  // what of A is in ZZ afterwards, none when refused
    };
    const std::string none;
    const std::vector<Case> cases = {
        {"directory", "size=4m", false, 0, false, "vm$\ny", none, {""}},
        {"tagged files, one dot-named",
         "size=4m",
         false,
         0,
         false,
         "v>  m$\nT2",
         none,
         {".hidden", "ONE.TXT"}},
        {"directory without the room",
         "size=64k",
         false,
         200000,
         false,
         "vm$\ny",
         "Destination disk is full",
         {}},
        {"files without the room",
         "size=64k",
         false,
         200000,
         false,
         "v>  m$\nT2",
         "Destination disk is full",
         {}},
        {"directory onto a read-only disk",
         "size=4m",
         true,
         0,
         false,
         "vm$\ny",
         "File access to C:\\ZZ denied",
         {}},
        {"files onto a read-only disk",
         "size=4m",
         true,
         0,
         false,
         "v>  m$\nT2",
         "File access to C:\\ZZ denied",
         {}},
        {"a path inside the directory too long there",
         "size=4m",
         false,
         0,
         true,
         "vm$\ny",
         "You have exceeded the 67 character maximum length for a path name ",
         {}},
        {"Esc while a directory moves", "size=4m", false, 0, false, "vm$\n@y", none, {}},
        {"Esc while files move", "size=4m", false, 0, false, "v>  m$\nT@2", none, {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Drive t;
      HostShelfHarness& h = t.h;
      h.Dir("A/.git");
      h.File("A/.git/config", "[core]\n");
      h.File("A/.hidden", "dot-named");
      if (c.big > 0) h.File("A/BIG.BIN", std::string(c.big, 'b'));
      if (c.deep) {
        // C:\A\DDDDDDDD\...\ABCDEFGH is 67 characters; below C:\ZZ 70.
        std::string rel = "A";
        for (int i = 0; i < 6; ++i) h.Dir(rel += "/DDDDDDDD");
        h.File(rel + "/ABCDEFGH", "deep");
      }
      h.Dir("ZZ");
      Mounted zz(h.Host("ZZ"), c.options, c.read_only);
      ASSERT_TRUE(zz.ok()) << strerror(errno);
      const test_support::TreeSnapshot before = test_support::Snapshot(h.Host("A"));
      const Screen& screen = t.Run(c.script);
      if (c.message.empty()) {
        EXPECT_FALSE(ScreenShows(screen, " ERROR ")) << screen.RowText(23);
      } else {
        EXPECT_TRUE(ScreenShows(screen, c.message)) << c.message;
      }
      const test_support::TreeSnapshot source = test_support::Snapshot(h.Host("A"));
      const test_support::TreeSnapshot copy = test_support::Snapshot(h.Host("ZZ"));
      if (c.moved.empty()) {
        EXPECT_EQ(source, before);
        EXPECT_EQ(copy.size(), 1u) << "something was left in ZZ";
      } else if (c.moved[0].empty()) {
        EXPECT_TRUE(source.empty());
        EXPECT_EQ(test_support::Snapshot(h.Host("ZZ/A")), before);
      } else {
        for (const std::string& name : c.moved) {
          ASSERT_TRUE(copy.contains(name)) << name << " did not arrive";
          EXPECT_EQ(copy.at(name), before.at(name)) << name;
          EXPECT_FALSE(source.contains(name)) << name;
        }
        EXPECT_EQ(copy.size(), c.moved.size() + 1) << "something more is in ZZ";
      }
    }
  });
}

// Each file of a group is checked before the first one moves: one that
// cannot go keeps all of them where they are.
TEST(MoveOption, AGroupIsCheckedWholeBeforeAnyFileMoves) {
  struct Case {
    const char* what;
    std::string script;
    std::string message;
  };
  // A holds ONE.TXT, TWO.TXT and ZZZZZZZZ.TXT; B a TWO.TXT and the chain
  // B\DDDDDDDD\... (entries 5 to 10), at whose end C:\B\...\ONE.TXT is 66
  // characters but C:\B\...\ZZZZZZZZ.TXT 71. The last file of each group
  // is the one refused.
  const std::vector<Case> cases = {
      {"a target in the way", "v>  mvv\nT2", "TWO.TXT Already exists "},
      {"a path too long", "v> v mvvvvvvvv\nT2",
       "You have exceeded the 67 character maximum length for a path name "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive t;
    HostShelfHarness& h = t.h;
    h.File("A/ZZZZZZZZ.TXT", "last");
    std::string rel = "B";
    for (int i = 0; i < 6; ++i) h.Dir(rel += "/DDDDDDDD");
    const test_support::TreeSnapshot before = test_support::Snapshot(h.Host(""));
    const Screen& screen = t.Run(c.script);
    EXPECT_TRUE(ScreenShows(screen, c.message)) << c.message;
    test_support::TreeSnapshot after = test_support::Snapshot(h.Host(""));
    // Only the program's own files changed.
    std::erase_if(after, [](const auto& e) { return e.first.starts_with("MENU"); });
    std::erase_if(after, [](const auto& e) { return e.first.empty(); });
    test_support::TreeSnapshot expected = before;
    std::erase_if(expected, [](const auto& e) { return e.first.starts_with("MENU"); });
    std::erase_if(expected, [](const auto& e) { return e.first.empty(); });
    EXPECT_EQ(after, expected);
  }
}

// A file of A that the host will not let go once A is copied across: the
// copy stays whole in ZZ, the file stays in A, and both messages say so.
TEST(MoveOption, ASourceThatCannotGoAfterItsCopyIsWholeIsKeptAndNamed) {
  test_support::AsRoot([&] {
    Drive t;
    HostShelfHarness& h = t.h;
    h.Dir("ZZ");
    Mounted zz(h.Host("ZZ"), "size=4m", false);
    ASSERT_TRUE(zz.ok()) << strerror(errno);
    const test_support::TreeSnapshot before = test_support::Snapshot(h.Host("A"));
    // The immutable flag, whose refusal reads as any user's: root of a user
    // namespace may not set it (that takes the host's CAP_LINUX_IMMUTABLE).
    if (!test_support::SetImmutable(h.Host("A/TWO.TXT"), true)) {
      GTEST_SKIP() << "no immutable files: not root of the host, or a file system without them";
    }
    const Screen& first = t.Run("vm$\ny# ");
    EXPECT_TRUE(test_support::SetImmutable(h.Host("A/TWO.TXT"), false));
    EXPECT_TRUE(ScreenShows(first, "File access to TWO.TXT denied"));
    ASSERT_GE(h.console.snaps().size(), 2u);
    EXPECT_TRUE(
        ScreenShows(h.console.snaps()[1], "Moved whole to C:\\ZZ\\A, but part of C:\\A is left"));
    EXPECT_EQ(test_support::Snapshot(h.Host("ZZ/A")), before);
    EXPECT_EQ(h.Read("A/TWO.TXT"), "two");
    EXPECT_FALSE(t.HostHas("A/ONE.TXT"));
  });
}

// C:\A\DDDDDDDD\... seven deep is 67 characters; below C:\B it would be
// 69. The move is refused before anything changes, though inside one host
// file system it would be one rename.
TEST(MoveOption, ADirectoryWhoseSubdirectoryWouldPassThePathLimitStays) {
  Drive t;
  HostShelfHarness& h = t.h;
  std::string rel = "A";
  for (int i = 0; i < 7; ++i) h.Dir(rel += "/DDDDDDDD");
  const test_support::TreeSnapshot before = test_support::Snapshot(h.Host("A"));
  // The tree: C:\ 1, A 2, the chain 3 to 9, A\SUB 10, B 11.
  const Screen& screen = t.Run("vmvvvvvvvvv\ny");
  EXPECT_TRUE(
      ScreenShows(screen, "You have exceeded the 67 character maximum length for a path name "));
  EXPECT_EQ(test_support::Snapshot(h.Host("A")), before);
  EXPECT_FALSE(t.HostHas("B/A"));
}

// A directory moved into a host file system mounted inside the drive is in
// the tree below the mount point, its subdirectories with it; the tree's
// cache file says the same.
TEST(MoveOption, TheTreeShowsADirectoryMovedIntoAMountedOne) {
  test_support::AsRoot([&] {
    Drive t;
    HostShelfHarness& h = t.h;
    h.Dir("A/SUB/DEEP");
    h.File("A/SUB/DEEP/END.TXT", "end");
    h.Dir("ZZ");
    Mounted zz(h.Host("ZZ"), "size=4m", false);
    ASSERT_TRUE(zz.ok()) << strerror(errno);
    h.File("ZZ/OLD.TXT", "old");
    struct stat drive {};
    struct stat mounted {};
    ASSERT_EQ(stat(h.Host("").c_str(), &drive), 0);
    ASSERT_EQ(stat(h.Host("ZZ").c_str(), &mounted), 0);
    ASSERT_NE(drive.st_dev, mounted.st_dev);
    // A (the tree's entry 2) to ZZ (the last).
    const Screen& screen = t.Run("vm$\ny");
    EXPECT_FALSE(ScreenShows(screen, " ERROR ")) << screen.RowText(23);
    EXPECT_FALSE(t.HostHas("A"));
    EXPECT_EQ(h.Read("ZZ/A/SUB/DEEP/END.TXT"), "end");
    EXPECT_EQ(h.Read("ZZ/OLD.TXT"), "old");
    const std::vector<std::string> want = {
        "C:\\",   "C:\\B",     "C:\\B\\SUB",     "C:\\MENU",
        "C:\\ZZ", "C:\\ZZ\\A", "C:\\ZZ\\A\\SUB", "C:\\ZZ\\A\\SUB\\DEEP"};
    EXPECT_EQ(h.state->DriveTree.TreePaths, want);
    const std::string cache = h.Read("MENU/DRIVEC.LOG");
    for (const std::string& path : want) {
      EXPECT_NE(cache.find(path + "\r\n"), std::string::npos) << path;
    }
    EXPECT_EQ(cache.find("C:\\A\r\n"), std::string::npos);
    EXPECT_EQ(cache.find("C:\\A\\"), std::string::npos);
  });
}

// The directory the file pane listed goes with a directory moved across
// host file systems, and stays when the move is stopped.
TEST(MoveOption, TheListedDirectoryFollowsADirectoryMovedAcross) {
  test_support::AsRoot([&] {
    const struct {
      const char* script;
      const char* listed;
    } cases[] = {{"v><m$\ny", "C:\\ZZ\\A\\"}, {"v><m$\n@y", "C:\\A\\"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.script);
      Drive t;
      HostShelfHarness& h = t.h;
      h.Dir("ZZ");
      Mounted zz(h.Host("ZZ"), "size=4m", false);
      ASSERT_TRUE(zz.ok()) << strerror(errno);
      t.Run(c.script);
      EXPECT_EQ(h.state->CurrentPath, c.listed);
    }
  });
}

}  // namespace
}  // namespace shelfwise::testing
