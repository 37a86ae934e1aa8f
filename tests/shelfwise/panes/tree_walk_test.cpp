#include "shelfwise/panes/tree_walk.h"

#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/host_dos.h"
#include "shelfwise/host_calls.h"
#include "shelfwise/panes/tree_lines.h"
#include "support/run_as.h"
#include "support/scratch_drive.h"

namespace shelfwise {
namespace {

using test_support::ScratchDrive;

std::unique_ptr<platform::HostDos> DosOn(const ScratchDrive& drive) {
  return std::make_unique<platform::HostDos>(drive.DosSettings());
}

bool InTreeOrder(const std::vector<std::string>& paths) {
  return std::is_sorted(
      paths.begin() + 1, paths.end(),
      [](const std::string& a, const std::string& b) { return TreeOrderLess(a, b); });
}

// A drive with the names and entries the walk must treat as the DOS search
// does: names that need aliases, colliding names, dot-names, system entries,
// links and special files.
class TreeWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t_.ok());
    t_.Dir("DOS");
    t_.Dir("DOS/BIN");
    t_.File("DOS/BIN/a.com");
    t_.File("DOS/readme.txt");
    t_.Dir("dos2");
    t_.Dir("Long Directory Name");
    t_.File("Long Directory Name/x");
    t_.Dir("LongDirectory");
    t_.File("LONGDI~1");  // a real name the aliases must step over
    t_.Dir("Foo");
    t_.Dir("FOO");
    t_.Dir(".config");
    t_.Dir(".config/sub");
    t_.File(".config/sub/f");
    t_.Dir("deep");
    t_.Dir("deep/a");
    t_.Dir("deep/a/b");
    t_.Dir("deep/a/b/c");
    t_.File("deep/a/b/c/end.txt");
    t_.Link("DOS", "to_dir");              // a link to a directory is not listed
    t_.Link("DOS/readme.txt", "to_file");  // a link to a file is a file
    t_.Link("missing", "dangling");        // a dangling link is nothing
    ASSERT_EQ(mkfifo(t_.Path("pipe").c_str(), 0644), 0);
    t_.File("plain.txt");
    xattrs_ = t_.TakesXattrs();
    if (xattrs_) {
      t_.Dir("SYSDIR");
      t_.File("SYSDIR/hidden_from_walk.txt");
      t_.Dir("SYSDIR/inner");
      ASSERT_TRUE(t_.SetXattr("SYSDIR", "0x14"));
      t_.File("sysfile.sys");
      ASSERT_TRUE(t_.SetXattr("sysfile.sys", "0x4"));
      t_.Dir("HIDDIR");
      ASSERT_TRUE(t_.SetXattr("HIDDIR", "0x12"));
      t_.File("HIDDIR/in_hidden.txt");
    }
  }

  ScratchDrive t_;
  bool xattrs_ = false;
};

TEST_F(TreeWalkTest, HostWalkEqualsTheDosSearchWalk) {
  auto dos = DosOn(t_);
  DriveWalk by_search;
  ASSERT_EQ(WalkDosDrive(*dos, 'C', {}, by_search), platform::DosError::kNone);

  std::vector<std::string> want = {
      "C:\\",           "C:\\CONFIG~1",      "C:\\CONFIG~1\\SUB", "C:\\DEEP",     "C:\\DEEP\\A",
      "C:\\DEEP\\A\\B", "C:\\DEEP\\A\\B\\C", "C:\\DOS",           "C:\\DOS\\BIN", "C:\\DOS2",
      "C:\\FOO",        "C:\\FOO~1",         "C:\\LONGDI~2",      "C:\\LONGDI~3"};
  int64_t files = 8;  // a.com readme.txt x LONGDI~1 f end.txt to_file plain.txt
  if (xattrs_) {
    want.insert(want.begin() + 12, "C:\\HIDDIR");
    files += 1;  // in_hidden.txt; nothing of SYSDIR, not sysfile.sys
  }
  EXPECT_EQ(by_search.paths, want);
  EXPECT_EQ(by_search.counts, (WalkCounts{static_cast<int64_t>(want.size()) - 1, files}));
  EXPECT_FALSE(by_search.stopped);

  for (int threads : {1, 2, 8}) {
    WalkOptions options;
    options.threads = threads;
    DriveWalk direct;
    ASSERT_EQ(WalkHostDrive(t_.path(), 'C', options, direct), platform::DosError::kNone);
    EXPECT_EQ(direct.paths, by_search.paths) << threads << " threads";
    EXPECT_EQ(direct.counts, by_search.counts) << threads << " threads";
  }
  // WalkDrive takes the direct way for the host DOS.
  DriveWalk chosen;
  ASSERT_EQ(WalkDrive(*dos, 'c', {}, chosen), platform::DosError::kNone);
  EXPECT_EQ(chosen.paths, by_search.paths);
}

TEST_F(TreeWalkTest, ErrorsOfTheDriveAndItsRoot) {
  auto dos = DosOn(t_);
  DriveWalk walk;
  EXPECT_EQ(WalkDrive(*dos, 'Q', {}, walk), platform::DosError::kInvalidDrive);
  EXPECT_EQ(WalkDosDrive(*dos, 'Q', {}, walk), platform::DosError::kInvalidDrive);
  EXPECT_EQ(WalkHostDrive(t_.Path("nowhere"), 'C', {}, walk), platform::DosError::kPathNotFound);
  EXPECT_EQ(WalkHostDrive(t_.Path("plain.txt"), 'C', {}, walk), platform::DosError::kPathNotFound);
  EXPECT_TRUE(walk.paths.empty());
  // A directory that cannot be read is listed without its children (as a
  // user whom file modes bind: root reads every directory).
  test_support::AsUser([] {
    test_support::ScratchDir tree;
    ASSERT_TRUE(tree.ok());
    tree.Dir("deep");
    tree.Dir("deep/a");
    tree.Dir("deep/a/b");
    ASSERT_EQ(chmod(tree.Path("deep/a").c_str(), 0), 0);
    DriveWalk walk;
    ASSERT_EQ(WalkHostDrive(tree.path(), 'C', {}, walk), platform::DosError::kNone);
    chmod(tree.Path("deep/a").c_str(), 0755);
    EXPECT_NE(std::find(walk.paths.begin(), walk.paths.end(), "C:\\DEEP\\A"), walk.paths.end());
    EXPECT_EQ(std::find(walk.paths.begin(), walk.paths.end(), "C:\\DEEP\\A\\B"), walk.paths.end());
  });
}

TEST_F(TreeWalkTest, ProgressReportsAndStops) {
  for (bool direct : {true, false}) {
    auto dos = DosOn(t_);
    std::vector<WalkCounts> seen;
    WalkOptions options;
    options.threads = 1;
    options.progress_interval = std::chrono::milliseconds(0);
    options.progress = [&](const WalkCounts& c) {
      seen.push_back(c);
      return true;
    };
    DriveWalk walk;
    ASSERT_EQ(direct ? WalkHostDrive(t_.path(), 'C', options, walk)
                     : WalkDosDrive(*dos, 'C', options, walk),
              platform::DosError::kNone);
    ASSERT_GE(seen.size(), 2u);
    for (size_t i = 1; i < seen.size(); ++i) {
      EXPECT_LE(seen[i - 1].directories, seen[i].directories);
      EXPECT_LE(seen[i - 1].files, seen[i].files);
    }
    EXPECT_EQ(seen.back(), walk.counts);

    // Stopped at the third report: what was found so far, root first, in
    // tree order, and marked as stopped.
    int calls = 0;
    options.progress = [&](const WalkCounts&) { return ++calls < 3; };
    DriveWalk part;
    ASSERT_EQ(direct ? WalkHostDrive(t_.path(), 'C', options, part)
                     : WalkDosDrive(*dos, 'C', options, part),
              platform::DosError::kNone);
    EXPECT_TRUE(part.stopped);
    EXPECT_LT(part.paths.size(), walk.paths.size());
    EXPECT_EQ(part.paths[0], "C:\\");
    EXPECT_TRUE(InTreeOrder(part.paths));
    EXPECT_EQ(part.counts.directories + 1, static_cast<int64_t>(part.paths.size()));
  }
}

// File systems mounted inside the drive: a local one (tmpfs) is part of the
// drive, a pseudo one (proc) is listed and never entered, and a directory
// bind-mounted into itself is listed but walked once.
TEST_F(TreeWalkTest, EntersLocalMountsAndListsTheOthers) {
  t_.Dir("mnt");
  t_.Dir("procfs");
  t_.Dir("DOS/LOOP");
  test_support::AsRoot([&] {
    DriveWalk before;
    ASSERT_EQ(WalkHostDrive(t_.path(), 'C', {}, before), platform::DosError::kNone);
    ASSERT_EQ(mount("none", t_.Path("mnt").c_str(), "tmpfs", 0, "size=1m"), 0) << strerror(errno);
    const int proc = test_support::MountProc(t_.Path("procfs"));
    ASSERT_EQ(proc, 0) << strerror(proc);
    ASSERT_EQ(mount(t_.Path("DOS").c_str(), t_.Path("DOS/LOOP").c_str(), nullptr, MS_BIND, nullptr),
              0)
        << strerror(errno);
    t_.Dir("mnt/inside");
    t_.Dir("mnt/inside/deeper");
    t_.File("mnt/inside/file");
    t_.File("mnt/top.txt");
    // The tree before the mounts with what the tmpfs holds: MNT, PROCFS and
    // LOOP were there already, and stay, with nothing below PROCFS and LOOP.
    std::vector<std::string> want = before.paths;
    want.push_back("C:\\MNT\\INSIDE");
    want.push_back("C:\\MNT\\INSIDE\\DEEPER");
    std::sort(want.begin() + 1, want.end(), TreeOrderLess);
    for (const char* listed : {"C:\\MNT", "C:\\PROCFS", "C:\\DOS\\LOOP"}) {
      ASSERT_NE(std::find(want.begin(), want.end(), listed), want.end()) << listed;
    }
    for (int threads : {1, 8}) {
      SCOPED_TRACE(threads);
      WalkOptions options;
      options.threads = threads;
      DriveWalk walk;
      ASSERT_EQ(WalkHostDrive(t_.path(), 'C', options, walk), platform::DosError::kNone);
      EXPECT_EQ(walk.paths, want);
      EXPECT_EQ(walk.counts.directories, static_cast<int64_t>(want.size()) - 1);
      // The two files of the tmpfs; nothing of proc, nothing twice of DOS.
      EXPECT_EQ(walk.counts.files, before.counts.files + 2);
    }
  });
}

// A directory swapped for another (from outside the drive) after its parent
// listed it is listed, but not entered: nothing of the other shows.
TEST_F(TreeWalkTest, ADirectorySwappedAfterItWasListedIsNotEntered) {
  ScratchDrive outside;
  outside.Dir("intruder");
  outside.Dir("intruder/SECRET");
  testing::Disarm disarm;
  bool swapped = false;
  // Whichever way the directory is opened.
  testing::on_openat = testing::on_open = [&](const char* name) {
    if (!std::string_view(name).ends_with("/deep/a")) return false;
    swapped = rename(t_.Path("deep/a").c_str(), outside.Path("old_a").c_str()) == 0 &&
              rename(outside.Path("intruder").c_str(), t_.Path("deep/a").c_str()) == 0;
    testing::on_openat = testing::on_open = nullptr;
    return true;
  };
  WalkOptions options;
  options.threads = 1;
  DriveWalk walk;
  ASSERT_EQ(WalkHostDrive(t_.path(), 'C', options, walk), platform::DosError::kNone);
  ASSERT_TRUE(swapped);
  EXPECT_NE(std::find(walk.paths.begin(), walk.paths.end(), "C:\\DEEP\\A"), walk.paths.end());
  for (const std::string& p : walk.paths) EXPECT_FALSE(p.starts_with("C:\\DEEP\\A\\")) << p;
}

// The root of the host as a drive: proc, sysfs and the like are listed at
// the top and never entered, so the walk takes seconds.
TEST(TreeWalkRootTest, TheHostRootSkipsItsPseudoFileSystems) {
  struct statfs proc {};
  if (statfs("/proc", &proc) != 0 || proc.f_type != PROC_SUPER_MAGIC) {
    GTEST_SKIP() << "no proc on /proc here";
  }
  DriveWalk walk;
  ASSERT_EQ(WalkHostDrive("/", 'C', {}, walk), platform::DosError::kNone);
  EXPECT_NE(std::find(walk.paths.begin(), walk.paths.end(), "C:\\PROC"), walk.paths.end());
  for (const std::string& p : walk.paths) {
    ASSERT_FALSE(p.starts_with("C:\\PROC\\")) << p;
  }
  struct statfs sys {};
  if (statfs("/sys", &sys) == 0 && sys.f_type == SYSFS_MAGIC) {
    for (const std::string& p : walk.paths) ASSERT_FALSE(p.starts_with("C:\\SYS\\")) << p;
  }
}

// Random trees: the direct walk on several threads gives exactly the tree,
// order and counts of the DOS search walk.
TEST(TreeWalkRandomTest, ManyThreadsGiveTheSingleThreadTree) {
  ScratchDrive t;
  ASSERT_TRUE(t.ok());
  std::mt19937 rng(11);
  const std::vector<std::string> stems = {"a",  "B",      "long name", "LongName", "x.y.z",
                                          "ÄÖ", "Readme", "README",    "d~1",      "dir.extension"};
  std::vector<std::string> dirs = {""};
  for (int i = 0; i < 400; ++i) {
    const std::string& parent = dirs[rng() % dirs.size()];
    std::string name = stems[rng() % stems.size()] + std::to_string(rng() % 5);
    std::string rel = parent.empty() ? name : parent + "/" + name;
    if (rng() % 3 == 0) {
      t.File(rel);
    } else if (mkdir(t.Path(rel).c_str(), 0755) == 0) {
      dirs.push_back(rel);
    }
  }
  auto dos = DosOn(t);
  DriveWalk by_search;
  ASSERT_EQ(WalkDosDrive(*dos, 'C', {}, by_search), platform::DosError::kNone);
  ASSERT_GT(by_search.paths.size(), 200u);
  EXPECT_TRUE(InTreeOrder(by_search.paths));
  for (int threads : {1, 8}) {
    WalkOptions options;
    options.threads = threads;
    DriveWalk direct;
    ASSERT_EQ(WalkHostDrive(t.path(), 'C', options, direct), platform::DosError::kNone);
    EXPECT_EQ(direct.paths, by_search.paths);
    EXPECT_EQ(direct.counts, by_search.counts);
  }
}

}  // namespace
}  // namespace shelfwise

namespace shelfwise {
namespace {

// A root of thousands of files, a few with DOS attributes: the walk counts
// what the search would (system files left out), and the listing after it,
// which takes what the walk learnt of the files unchanged since, shows each
// file's own attributes, those changed after the walk included.
TEST(TreeWalkLargeTest, TheListingAfterTheWalkShowsEveryFilesOwnAttributes) {
  ScratchDrive t;
  ASSERT_TRUE(t.ok());
  if (!t.TakesXattrs()) GTEST_SKIP() << "the file system takes no user xattrs";
  constexpr int kFiles = 3 * 4096;
  for (int i = 0; i < kFiles; ++i) t.File("f" + std::to_string(i) + ".dat");
  t.Dir("SUB");
  ASSERT_TRUE(t.SetXattr("f5.dat", "0x2"));
  ASSERT_TRUE(t.SetXattr("f6000.dat", "0x4"));
  ASSERT_TRUE(t.SetXattr("f12000.dat", "0x6"));
  usleep(150'000);
  auto dos = DosOn(t);
  DriveWalk walk;
  ASSERT_EQ(WalkDrive(*dos, 'C', {}, walk), platform::DosError::kNone);
  EXPECT_EQ(walk.counts, (WalkCounts{1, kFiles - 2}));
  ASSERT_TRUE(t.SetXattr("f7.dat", "0x2"));   // set after the walk
  ASSERT_TRUE(t.SetXattr("f5.dat", "0x20"));  // changed after the walk

  std::map<std::string, uint8_t> attr;
  platform::FindState state;
  platform::FindData found;
  for (platform::DosError err = dos->FindFirst("C:\\*.*", platform::kAttrAll, state, found);
       err == platform::DosError::kNone; err = dos->FindNext(state, found)) {
    attr[found.host_name] = found.attr;
  }
  ASSERT_EQ(attr.size(), static_cast<size_t>(kFiles) + 1);
  EXPECT_EQ(attr["f5.dat"], platform::kAttrArchive);
  EXPECT_EQ(attr["f6000.dat"], platform::kAttrSystem);
  EXPECT_EQ(attr["f12000.dat"], platform::kAttrHidden | platform::kAttrSystem);
  EXPECT_EQ(attr["f7.dat"], platform::kAttrHidden);
  EXPECT_EQ(attr["f8.dat"], platform::kAttrArchive);
}

}  // namespace
}  // namespace shelfwise
