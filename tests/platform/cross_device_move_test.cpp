// Moving a directory tree onto another host file system (a small tmpfs):
// afterwards either the copy is whole and the source gone, or the source is
// whole and no partial copy is left, and the outcome says which.
#include "platform/dos/cross_device_move.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/run_as.h"
#include "support/scratch_dir.h"
#include "support/tree_snapshot.h"

namespace platform {
namespace {

using test_support::ScratchDir;
using test_support::Snapshot;

// An entry that cannot be removed nor renamed (in a body of AsRoot).
void Pin(const std::string& path) { ASSERT_TRUE(test_support::Pin(path)) << path; }
void Unpin(const std::string& path) { ASSERT_TRUE(test_support::Unpin(path)) << path; }

std::string Bytes(size_t size, char seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + (i * 7 + i / 251) % 26);
  return bytes;
}

// A tree of every kind a move must carry, on the scratch directory's file
// system, and a small tmpfs beside it as the other file system. Each test
// runs as root in a mount namespace of its own (support/run_as.h), which
// unmounts whatever it mounted when it ends.
class TreeMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    dir_.Dir("top");
    dir_.Dir("top/.git");
    dir_.File("top/.git/config", "[core]\n");
    dir_.File("top/.hidden", "h");
    dir_.File("top/README.TXT", "read me");
    dir_.SetXattr("top/README.TXT", "0x21");
    dir_.Dir("top/data");
    dir_.File("top/data/big.bin", Bytes(100000, 'a'));
    dir_.Dir("top/data/empty");
    chmod(dir_.Path("top/data/empty").c_str(), 0750);
    dir_.Link("../README.TXT", "top/data/link");
    dir_.Link("/nowhere/at/all", "top/dangling");
    dir_.File("top/tool", "#!/bin/sh\n");
    chmod(dir_.Path("top/tool").c_str(), 04755);
    dir_.File("top/zz-ro.txt", "read only");
    chmod(dir_.Path("top/zz-ro.txt").c_str(), 0444);
    // Times of the past, so that a directory's time set before its
    // children were made would show.
    for (const char* rel : {"top/data/empty", "top/data", "top/.git", "top"}) {
      struct timespec times[2] = {{1000000000, 0}, {1100000000, 5000}};
      utimensat(AT_FDCWD, dir_.Path(rel).c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    dir_.Dir("other");
  }
  // Mounts a tmpfs of `size` on "other".
  bool Mount(const char* size) {
    const std::string options = std::string("size=") + size;
    mounted_ = mount("tmpfs", dir_.Path("other").c_str(), "tmpfs", 0, options.c_str()) == 0;
    return mounted_;
  }
  TreeMoveResult Move(const TreeMoveControl& control = {}) {
    TreeMovePlan plan;
    std::string subject;
    EXPECT_EQ(PlanTreeMove(dir_.Path("top"), plan, subject), DosError::kNone) << subject;
    return MoveTreeAcrossDevices(plan, dir_.Path("other/top"), control);
  }

  ScratchDir dir_;
  bool mounted_ = false;
};

TEST_F(TreeMoveTest, EverythingArrivesAsItWasAndOnlyThenTheSourceGoes) {
  test_support::AsRoot([&] {
    ASSERT_TRUE(Mount("4m"));
    const auto before = Snapshot(dir_.Path("top"));
    std::vector<std::string> seen;
    TreeMoveControl control;
    control.progress = [&](const std::string& host_path, size_t) {
      // Nothing of the source goes while the copy is being made.
      EXPECT_EQ(Snapshot(dir_.Path("top")), before);
      seen.push_back(host_path.substr(dir_.Path("top").size()));
    };
    const TreeMoveResult r = Move(control);
    EXPECT_EQ(r.outcome, TreeMoveOutcome::kMoved);
    EXPECT_EQ(Code(r.error), 0) << r.subject;
    EXPECT_EQ(Snapshot(dir_.Path("other/top")), before);
    EXPECT_FALSE(dir_.Exists("top"));
    // In name order, each directory before what it holds.
    const std::vector<std::string> order = {
        "",      "/.git",         "/.git/config", "/.hidden",   "/README.TXT", "/dangling",
        "/data", "/data/big.bin", "/data/empty",  "/data/link", "/tool",       "/zz-ro.txt"};
    EXPECT_EQ(seen, order);
  });
}

// While the move runs, its journal names every directory it copies files
// into, so that the next start finds what a kill left there.
TEST_F(TreeMoveTest, TheJournalNamesTheDirectoriesTheCopyWritesInto) {
  test_support::AsRoot([&] {
    ASSERT_TRUE(Mount("4m"));
    dir_.Dir("menu");
    CopyJournal journal(dir_.Path("menu"));
    TreeMoveControl control;
    control.journal = &journal;
    ASSERT_EQ(Move(control).outcome, TreeMoveOutcome::kMoved);
    std::string text =
        test_support::ReadFile(dir_.Path("menu/.swcopy-" + std::to_string(getpid()) + ".dirs"));
    std::vector<std::string> noted;
    for (size_t at = 0, end; (end = text.find('\0', at)) != std::string::npos; at = end + 1) {
      noted.push_back(text.substr(at, end - at).substr(dir_.Path("other").size()));
    }
    // The directories of regular files; a link is made whole at once, with
    // no temporary name to leave behind.
    EXPECT_EQ(noted, (std::vector<std::string>{"/top/.git", "/top", "/top/data", "/top"}));
  });
}

// A failure or a stop while copying leaves the source as it was and nothing
// of the copy; where the copy cannot be removed, the outcome says so.
TEST_F(TreeMoveTest, FailureWhileCopyingKeepsTheSourceWholeAndRemovesTheCopy) {
  test_support::AsRoot([&] {
    struct Case {
      const char* what;
      const char* size;     // of the target file system
      const char* stop_at;  // the entry at whose turn Esc is pressed, or null
      const char* stuck;    // a copied entry made unremovable before the stop
      DosError error;       // what ends the move
      TreeMoveOutcome outcome;
    };
    const Case cases[] = {
        {"disk full part-way", "64k", nullptr, nullptr, DosError::kDiskFull,
         TreeMoveOutcome::kNothingMoved},
        {"stopped part-way", "4m", "/data/empty", nullptr, DosError::kNone,
         TreeMoveOutcome::kNothingMoved},
        {"copy that cannot be removed", "4m", "/tool", "README.TXT", DosError::kNone,
         TreeMoveOutcome::kCopyLeft},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(Mount(c.size));
      const auto before = Snapshot(dir_.Path("top"));
      bool stop = false;
      TreeMoveControl control;
      control.stop = [&] { return stop; };
      control.progress = [&](const std::string& host_path, size_t) {
        if (c.stop_at == nullptr || host_path != dir_.Path("top") + c.stop_at) return;
        if (c.stuck != nullptr) Pin(dir_.Path("other/top/") + c.stuck);
        stop = true;
      };
      const TreeMoveResult r = Move(control);
      EXPECT_EQ(r.outcome, c.outcome);
      EXPECT_EQ(r.error, c.error) << r.subject;
      EXPECT_EQ(r.stopped, c.stop_at != nullptr);
      EXPECT_EQ(Snapshot(dir_.Path("top")), before);
      auto left = Snapshot(dir_.Path("other"));
      if (c.stuck == nullptr) {
        EXPECT_EQ(left.size(), 1u) << "a copy is left";
      } else {
        // What stays of the copy is whole, and the rest went.
        const std::string stuck = std::string("top/") + c.stuck;
        EXPECT_EQ(left.size(), 3u);
        EXPECT_EQ(left[stuck], before.at(c.stuck));
        Unpin(dir_.Path("other/") + stuck);
      }
      EXPECT_EQ(umount2(dir_.Path("other").c_str(), MNT_DETACH), 0);
      mounted_ = false;
    }
  });
}

// Once the whole copy exists, a source entry that cannot go, or that was
// written to after its copy was made, stays; the copy stays whole.
TEST_F(TreeMoveTest, SourceThatCannotGoIsKeptBesideTheWholeCopy) {
  test_support::AsRoot([&] {
    ASSERT_TRUE(Mount("4m"));
    const auto before = Snapshot(dir_.Path("top"));
    TreeMoveControl control;
    control.progress = [&](const std::string& host_path, size_t) {
      if (host_path != dir_.Path("top/tool")) return;
      Pin(dir_.Path("top/data/big.bin"));
      test_support::WriteFile(dir_.Path("top/.hidden"), "x");
    };
    const TreeMoveResult r = Move(control);
    Unpin(dir_.Path("top/data/big.bin"));
    EXPECT_EQ(r.outcome, TreeMoveOutcome::kSourceLeft);
    EXPECT_TRUE(Failed(r.error));
    EXPECT_EQ(Snapshot(dir_.Path("other/top")), before);
    EXPECT_EQ(dir_.Read("top/data/big.bin"), Bytes(100000, 'a'));
    EXPECT_EQ(dir_.Read("top/.hidden"), "x");
    EXPECT_FALSE(dir_.Exists("top/README.TXT"));
    EXPECT_FALSE(dir_.Exists("top/data/empty"));
  });
}

// One file: an Esc between its chunks, or a source written to while it was
// copied, leaves the source as it was and nothing under the target's name
// or beside it.
TEST_F(TreeMoveTest, FileMoveThatStopsLeavesTheSourceAndNoCopy) {
  test_support::AsRoot([&] {
    ASSERT_TRUE(Mount("4m"));
    const std::string from = dir_.Path("top/data/big.bin");
    struct Case {
      const char* what;
      std::function<bool(int)> at_chunk;  // true stops; told the chunk's number
      DosError error;
      bool stopped;
    };
    const Case cases[] = {
        {"stopped", [](int chunk) { return chunk == 3; }, DosError::kNone, true},
        {"source written to",
         [&](int chunk) {
           if (chunk == 3) test_support::WriteFile(from, Bytes(100000, 'q'));
           return false;
         },
         DosError::kGeneralFailure, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const auto before = Snapshot(from);
      int chunk = 0;
      CopyControl control;
      control.chunk_bytes = 4096;
      control.stop = [&] { return c.at_chunk(chunk++); };
      const CopyResult r = MoveFileAcrossDevices(from, dir_.Path("other/big.bin"), control);
      EXPECT_EQ(r.error, c.error);
      EXPECT_EQ(r.stopped, c.stopped);
      if (c.stopped) {
        EXPECT_EQ(Snapshot(from), before);
      }
      EXPECT_TRUE(dir_.Exists("top/data/big.bin"));
      EXPECT_EQ(Snapshot(dir_.Path("other")).size(), 1u) << "a copy is left";
    }
  });
}

// A directory of the plan swapped for a link to a directory outside before
// the move acts: nothing is read through the link, the outside directory
// stays as it was and the move is undone, saying what changed.
TEST_F(TreeMoveTest, ADirectorySwappedForALinkAfterThePlanIsNeverFollowed) {
  test_support::AsRoot([&] {
    ASSERT_TRUE(Mount("4m"));
    ScratchDir outside;
    outside.File("big.bin", "outside");
    outside.Dir("empty");
    const auto outside_before = Snapshot(outside.path());
    TreeMovePlan plan;
    std::string subject;
    ASSERT_EQ(PlanTreeMove(dir_.Path("top"), plan, subject), DosError::kNone) << subject;
    ASSERT_EQ(rename(dir_.Path("top/data").c_str(), dir_.Path("data-away").c_str()), 0);
    dir_.Link(outside.path(), "top/data");
    const auto source_before = Snapshot(dir_.Path("top"));
    const TreeMoveResult r = MoveTreeAcrossDevices(plan, dir_.Path("other/top"));
    EXPECT_EQ(r.outcome, TreeMoveOutcome::kNothingMoved);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.subject, dir_.Path("top/data"));
    EXPECT_EQ(Snapshot(outside.path()), outside_before);
    EXPECT_EQ(Snapshot(dir_.Path("top")), source_before);
    EXPECT_FALSE(dir_.Exists("other/top"));
  });
}

// A file removed by another program while it is copied: the copy stays, so
// the file that was there when the move began is never nowhere.
TEST_F(TreeMoveTest, ASourceRemovedByAnotherProgramKeepsItsCopy) {
  test_support::AsRoot([&] {
    ASSERT_TRUE(Mount("4m"));
    const std::string bytes = dir_.Read("top/README.TXT");
    CopyControl control;
    int calls = 0;
    control.stop = [&] {
      // Asked before the first chunk, with the source open: the copy goes on
      // from the open file and is whole; its name is gone by then.
      if (++calls == 1) unlink(dir_.Path("top/README.TXT").c_str());
      return false;
    };
    const CopyResult r =
        MoveFileAcrossDevices(dir_.Path("top/README.TXT"), dir_.Path("other/README.TXT"), control);
    ASSERT_GE(calls, 1);  // the removal did come
    EXPECT_TRUE(r.Done()) << Code(r.error);
    EXPECT_EQ(dir_.Read("other/README.TXT"), bytes);
    EXPECT_FALSE(dir_.Exists("top/README.TXT"));
  });
}

// What could not be moved whole is refused by the check, before anything
// changes.
TEST_F(TreeMoveTest, CheckRefusesWhatCouldNotBeMovedWhole) {
  test_support::AsRoot([&] {
    struct Case {
      const char* what;
      std::function<bool()> make;  // false: what the case needs could not be made
      const char* from;            // the top of the move
      std::string subject;
      DosError error = DosError::kAccessDenied;
    };
    const Case cases[] = {
        {"a FIFO", [&] { return mkfifo(dir_.Path("top/data/pipe").c_str(), 0644) == 0; }, "top",
         dir_.Path("top/data/pipe")},
        {"another file system inside",
         [&] {
           dir_.Dir("top/data/mnt");
           return mount("tmpfs", dir_.Path("top/data/mnt").c_str(), "tmpfs", 0, "size=64k") == 0;
         },
         "top", dir_.Path("top/data/mnt"), DosError::kCurrentDirectory},
        {"a top that is a mount point",
         [&] { return Mount("64k") && (dir_.File("other/x", "x"), dir_.Exists("other/x")); },
         "other", dir_.Path("other")},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(c.make()) << strerror(errno);
      const auto before = Snapshot(dir_.Path(c.from));
      TreeMovePlan plan;
      std::string subject;
      EXPECT_EQ(PlanTreeMove(dir_.Path(c.from), plan, subject), c.error);
      EXPECT_EQ(subject, c.subject);
      EXPECT_EQ(Snapshot(dir_.Path(c.from)), before);
      // The next case goes without what this one made.
      (void)unlink(dir_.Path("top/data/pipe").c_str());
      (void)umount2(dir_.Path("top/data/mnt").c_str(), MNT_DETACH);
    }
  });
}

}  // namespace
}  // namespace platform
