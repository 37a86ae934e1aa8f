// The walk of host trees and the acting through its handles, on scratch
// directories; the mounts are made in a namespace of the test's own.
#include "platform/dos/host_tree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/run_as.h"
#include "support/scratch_dir.h"
#include "support/tree_snapshot.h"

namespace platform {
namespace {

using test_support::ScratchDir;

// Takes every entry, and records what it saw.
struct Recorder : HostTreeVisitor {
  WalkStep Entry(const HostTree& tree, size_t dir, int, const HostTreeEntry& e) override {
    seen.push_back(tree.Relative(dir).empty() ? e.name : tree.Relative(dir) + "/" + e.name);
    return step_of_directories != WalkStep::kTake && e.IsDirectory() ? step_of_directories
                                                                     : WalkStep::kTake;
  }
  WalkStep Unreadable(const HostTree& tree, size_t dir, int err) override {
    unreadable.emplace_back(tree.Relative(dir), err);
    return WalkStep::kTake;
  }
  WalkStep step_of_directories = WalkStep::kTake;
  std::vector<std::string> seen;
  std::vector<std::pair<std::string, int>> unreadable;
};

std::vector<std::string> Paths(const HostTree& tree) {
  std::vector<std::string> out;
  for (size_t i = 0; i < tree.entries.size(); ++i) out.push_back(tree.Relative(i));
  return out;
}

class HostTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Dir("top");
    dir_.Dir("top/b");
    dir_.File("top/b/in.txt", "in");
    dir_.Dir("top/a");
    dir_.File("top/a/one.txt", "1");
    dir_.File("top/z.txt", "z");
    dir_.Dir("outside");
    dir_.File("outside/keep.txt", "keep");
    dir_.Link(dir_.Path("outside"), "top/link-to-dir");
    dir_.Link("z.txt", "top/link-to-file");
  }
  // Mounts `type` on `rel` (in a body of AsRoot, whose mounts go with it).
  bool Mount(const char* type, const std::string& rel, const char* source = nullptr,
             unsigned long flags = 0) {
    const std::string at = dir_.Path(rel);
    return mount(source != nullptr ? source : type, at.c_str(), type, flags, nullptr) == 0;
  }

  ScratchDir dir_;
};

TEST_F(HostTreeTest, WalksDepthFirstInNameOrderWithoutFollowingLinks) {
  Recorder r;
  HostTree tree;
  const HostWalkResult result = WalkHostTree(dir_.Path("top"), {.sorted = true}, r, tree);
  EXPECT_EQ(result.error, 0);
  EXPECT_FALSE(result.stopped);
  // Each directory before what it holds, everything below it right after it.
  EXPECT_EQ(Paths(tree), (std::vector<std::string>{"", "a", "a/one.txt", "b", "b/in.txt",
                                                   "link-to-dir", "link-to-file", "z.txt"}));
  EXPECT_EQ(tree.Path(2), dir_.Path("top/a/one.txt"));
  const HostTreeEntry& link = tree.entries[5];
  EXPECT_TRUE(S_ISLNK(link.st.st_mode));
  EXPECT_FALSE(link.entered);
  EXPECT_TRUE(tree.entries[1].entered);
  EXPECT_EQ(tree.entries[2].parent, 1);
}

TEST_F(HostTreeTest, TheVisitorKeepsEntriesOutListsWithoutEnteringAndStops) {
  struct Case {
    WalkStep step;
    std::vector<std::string> paths;
    bool stopped;
  };
  const Case cases[] = {
      {WalkStep::kLeaveOut, {"", "link-to-dir", "link-to-file", "z.txt"}, false},
      {WalkStep::kList, {"", "a", "b", "link-to-dir", "link-to-file", "z.txt"}, false},
      {WalkStep::kStop, {""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    Recorder r;
    r.step_of_directories = c.step;
    HostTree tree;
    EXPECT_EQ(WalkHostTree(dir_.Path("top"), {.sorted = true}, r, tree).stopped, c.stopped);
    EXPECT_EQ(Paths(tree), c.paths);
  }
}

TEST_F(HostTreeTest, ATopThatIsALinkOrMissingIsAnError) {
  Recorder r;
  HostTree tree;
  EXPECT_NE(WalkHostTree(dir_.Path("top/link-to-dir"), {}, r, tree).error, 0);
  EXPECT_EQ(WalkHostTree(dir_.Path("nothing"), {}, r, tree).error, ENOENT);
  EXPECT_TRUE(r.seen.empty());
}

TEST_F(HostTreeTest, MountedFileSystemsAreEnteredByTheirType) {
  test_support::AsRoot([&] {
    dir_.Dir("top/tmp");
    dir_.Dir("top/proc");
    ASSERT_TRUE(Mount("tmpfs", "top/tmp"));
    ASSERT_EQ(test_support::MountProc(dir_.Path("top/proc")), 0);
    dir_.Dir("top/tmp/deep");
    dir_.File("top/tmp/deep/file.txt", "f");
    for (bool enter_mounts : {true, false}) {
      SCOPED_TRACE(enter_mounts);
      Recorder r;
      HostTree tree;
      ASSERT_EQ(
          WalkHostTree(dir_.Path("top"), {.sorted = true, .enter_mounts = enter_mounts}, r, tree)
              .error,
          0);
      const std::vector<std::string> paths = Paths(tree);
      auto has = [&](const std::string& p) {
        return std::find(paths.begin(), paths.end(), p) != paths.end();
      };
      // A local file system is part of the tree; a pseudo one is listed only.
      EXPECT_TRUE(has("proc"));
      EXPECT_FALSE(has("proc/self"));
      EXPECT_TRUE(has("tmp"));
      EXPECT_EQ(has("tmp/deep/file.txt"), enter_mounts);
      const std::pair<const char*, MountKind> kinds[] = {
          {"proc", MountKind::kNotEntered}, {"tmp", MountKind::kLocal}, {"a", MountKind::kNone}};
      for (const HostTreeEntry& e : tree.entries) {
        for (const auto& [name, kind] : kinds) {
          if (e.name == name) {
            EXPECT_EQ(e.mount, kind) << name;
          }
        }
      }
    }
  });
}

TEST_F(HostTreeTest, ABindMountOfADirectoryIntoItselfIsEnteredOnce) {
  test_support::AsRoot([&] {
    dir_.Dir("top/a/again");
    ASSERT_TRUE(Mount("none", "top/a/again", dir_.Path("top/a").c_str(), MS_BIND));
    Recorder r;
    HostTree tree;
    ASSERT_EQ(WalkHostTree(dir_.Path("top"), {.sorted = true}, r, tree).error, 0);
    EXPECT_EQ(Paths(tree),
              (std::vector<std::string>{"", "a", "a/again", "a/one.txt", "b", "b/in.txt",
                                        "link-to-dir", "link-to-file", "z.txt"}));
  });
}

TEST(FileSystemEntered, PseudoNetworkAndFuseFileSystemsAreNever) {
  for (int64_t type : {int64_t{PROC_SUPER_MAGIC}, int64_t{SYSFS_MAGIC}, int64_t{DEVPTS_SUPER_MAGIC},
                       int64_t{CGROUP2_SUPER_MAGIC}, int64_t{NFS_SUPER_MAGIC},
                       int64_t{FUSE_SUPER_MAGIC}, int64_t{AUTOFS_SUPER_MAGIC},
                       int64_t{0xFF534D42} /* cifs */, int64_t{0x19800202} /* mqueue */}) {
    EXPECT_FALSE(FileSystemEntered(type, 0)) << std::hex << type;
  }
  for (int64_t type : {int64_t{0xEF53} /* ext4 */, int64_t{0x9123683E} /* btrfs */,
                       int64_t{0x58465342} /* xfs */, int64_t{0x794c7630} /* overlay */}) {
    EXPECT_TRUE(FileSystemEntered(type, 0)) << std::hex << type;
  }
  // devtmpfs says it is a tmpfs; its device tells it apart.
  struct stat dev {};
  if (stat("/dev", &dev) == 0 && FileSystemEntered(TMPFS_MAGIC, dev.st_dev)) {
    struct stat root {};
    ASSERT_EQ(stat("/", &root), 0);
    EXPECT_NE(dev.st_dev, root.st_dev) << "/dev is no devtmpfs here";
  }
}

// The act after the walk, with the host changed in between.
TEST_F(HostTreeTest, ADirectorySwappedForALinkIsNeverEnteredAgain) {
  Recorder r;
  HostTree tree;
  ASSERT_EQ(WalkHostTree(dir_.Path("top"), {.sorted = true}, r, tree).error, 0);
  const auto outside = test_support::Snapshot(dir_.Path("outside"));
  // "a" goes away and a link to the outside directory takes its name.
  ASSERT_EQ(rename(dir_.Path("top/a").c_str(), dir_.Path("moved-a").c_str()), 0);
  dir_.Link(dir_.Path("outside"), "top/a");
  PlannedDirectories dirs(tree);
  int err = 0;
  EXPECT_EQ(dirs.Open(1, err), -1);
  EXPECT_EQ(err, ESTALE);
  // Its sibling is still the one walked; the entry check tells the link apart.
  const int top = dirs.Open(0, err);
  ASSERT_GE(top, 0) << err;
  EXPECT_EQ(dirs.Check(1, top), ESTALE);
  EXPECT_EQ(dirs.Check(7, top), 0);        // z.txt
  ASSERT_GE(dirs.Open(3, err), 0) << err;  // b
  EXPECT_EQ(test_support::Snapshot(dir_.Path("outside")), outside);
}

TEST_F(HostTreeTest, AHeldDirectoryMovedAwayIsNotActedOnAgain) {
  dir_.Dir("top/b/c");
  Recorder r;
  HostTree tree;
  ASSERT_EQ(WalkHostTree(dir_.Path("top"), {.sorted = true}, r, tree).error, 0);
  ASSERT_EQ(tree.Relative(4), "b/c");
  PlannedDirectories dirs(tree);
  int err = 0;
  ASSERT_GE(dirs.Open(4, err), 0) << err;  // b/c, and b on the way, held
  ASSERT_GE(dirs.Open(3, err), 0) << err;  // b, still in its place
  ASSERT_GE(dirs.Open(4, err), 0) << err;
  // b moves out of the tree while its handle is held.
  ASSERT_EQ(rename(dir_.Path("top/b").c_str(), dir_.Path("moved-b").c_str()), 0);
  EXPECT_EQ(dirs.Open(3, err), -1);
  EXPECT_EQ(err, ESTALE);
  // The directory holding the top is checked to hold it still.
  const int holder = dirs.Open(-1, err);
  ASSERT_GE(holder, 0) << err;
  EXPECT_EQ(dirs.NameOf(0), "top");
  ASSERT_EQ(rename(dir_.Path("top").c_str(), dir_.Path("top2").c_str()), 0);
  EXPECT_EQ(dirs.Open(-1, err), -1);
  EXPECT_EQ(err, ESTALE);
}

}  // namespace
}  // namespace platform
