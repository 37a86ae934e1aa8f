// The tree caches in a host directory of their own (SHELFWISE_CACHE, as the
// installed launcher sets it): written and read there, whatever drive the
// directory lies on or none, and nothing written into the menu directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shelfwise/host_shelf_harness.h"
#include "shelfwise/panes/tree_cache.h"
#include "shelfwise/panes/tree_lines.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kF4 = 0x3E00;

std::vector<std::string> TreeNames(const Screen& s) {
  std::vector<std::string> names;
  for (int r = 10; r <= 20; ++r) {
    std::string line = s.RowText(r, 4, 29);
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) continue;
    names.push_back(line.substr(line.find_first_not_of("\xB3\xC3\xC0\xC4 ")));
  }
  return names;
}

// A process number no process has now: a child that has ended.
pid_t GonePid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(TreeCacheDirectory, TheCacheIsWrittenAndReadThereAndTheMenuDirectoryIsLeftAlone) {
  // Beside drive C, on no drive at all; and as a directory of drive C.
  for (const bool on_drive : {false, true}) {
    SCOPED_TRACE(on_drive ? "on drive C" : "on no drive");
    HostShelfHarness h;
    test_support::ScratchDir elsewhere;
    h.Dir("DOCS");
    std::string cache = elsewhere.path() + "/cache";
    if (on_drive) {
      h.Dir("CACHE");
      cache = h.Host("CACHE");
    } else {
      elsewhere.Dir("cache");
    }
    // A killed run's half-written cache, and one of the menu directory that
    // is no business of this run.
    const std::string leftover = "DRIVEC.LOG." + std::to_string(GonePid()) + "-0.tmp";
    test_support::WriteFile(cache + "/" + leftover, "1\r\n");
    h.File("MENU/" + leftover, "1\r\n");

    elsewhere.Dir("d");
    h.more_drives = ";D=" + elsewhere.Path("d");
    ShelfState& s = h.Make();
    s.CacheDirectory = cache;
    // After the first walk the cache is replaced by one of a tree the drive
    // does not hold: the next load shows it, so it was read from there.
    h.console.Key(kF4).Type("c").Snap();
    h.console.Call([&](const Screen&) {
      DriveTreeRecord planted;
      planted.TreeDrive = "C:\\";
      planted.HostRoot = h.tree.Path("c");
      FillTree({"C:\\", "C:\\PLANTED"}, planted);
      test_support::WriteFile(cache + "/DRIVEC.LOG", FormatTreeCache(planted));
    });
    h.console.Key(kF4).Type("d").Key(kF4).Type("c").Snap().Key(kEsc);
    EXPECT_EQ(h.Run(), 0);

    ASSERT_EQ(h.console.snaps().size(), 2u);
    std::vector<std::string> walked = {"C:\\", "DOCS", "MENU"};
    if (on_drive) walked.insert(walked.begin() + 1, "CACHE");
    EXPECT_EQ(TreeNames(h.console.snaps()[0]), walked);
    EXPECT_EQ(TreeNames(h.console.snaps()[1]), (std::vector<std::string>{"C:\\", "PLANTED"}));
    EXPECT_TRUE(test_support::Exists(cache + "/DRIVED.LOG"));
    EXPECT_FALSE(test_support::Exists(h.Host("MENU/DRIVEC.LOG")));
    EXPECT_FALSE(test_support::Exists(h.Host("MENU/DRIVED.LOG")));
    EXPECT_FALSE(test_support::Exists(cache + "/" + leftover));
    EXPECT_TRUE(test_support::Exists(h.Host("MENU/" + leftover)));
  }
}

TEST(TreeCacheDirectory, OnlyARegularFileIsReadAsTheCache) {
  test_support::ScratchDir dir;
  DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  tree.HostRoot = "/srv";
  FillTree({"C:\\", "C:\\DOS"}, tree);
  ASSERT_EQ(WriteHostTreeCache(dir.Path("DRIVEC.LOG"), tree), platform::DosError::kNone);
  ASSERT_EQ(mkfifo(dir.Path("DRIVED.LOG").c_str(), 0600), 0);
  dir.Dir("DRIVEE.LOG");

  DriveTreeRecord read;
  read.TreeDrive = "C:\\";
  read.HostRoot = "/srv";
  EXPECT_EQ(ReadHostTreeCache(HostTreeCacheName(dir.path(), 'C'), read), TreeCacheRead::kLoaded);
  EXPECT_EQ(read.TreePaths, tree.TreePaths);
  EXPECT_EQ(read.TreeLines, tree.TreeLines);
  // A FIFO is not waited on, a directory not read, a missing file not made.
  for (const char letter : {'D', 'E', 'F'}) {
    SCOPED_TRACE(letter);
    EXPECT_EQ(ReadHostTreeCache(HostTreeCacheName(dir.path(), letter), read),
              TreeCacheRead::kNotOpened);
  }
  EXPECT_FALSE(test_support::Exists(dir.Path("DRIVEF.LOG")));
}

}  // namespace
}  // namespace shelfwise::testing
