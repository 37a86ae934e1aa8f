// What the host changes between the walk of a command and its act, made
// certain rather than timed: the host calls of host_calls.h fire the change
// at a given call. A directory swapped for a link to a directory outside the
// drive is never followed, so the outside directory stays byte for byte as
// it was and the target holds nothing of it. Also: links named on their own
// and inside a tree, and a source that changes while it is copied.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "shelfwise/host_calls.h"
#include "shelfwise/host_shelf_harness.h"
#include "support/run_as.h"
#include "support/tree_snapshot.h"

namespace shelfwise::testing {
namespace {

using test_support::Exists;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kDown = 0x5000, kUp = 0x4800,
                   kSpace = 0x3920, kF2 = 0x3C00;

bool NameIs(const char* path, const char* name) {
  if (path == nullptr) return false;
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash != nullptr ? slash + 1 : path, name) == 0;
}

// A directory outside every drive, holding files of the names inside the
// drive's tree, and the tree whose subdirectory is swapped for a link to it.
struct SwapFixture {
  SwapFixture() {
    outside.File("1.TXT", "outside one");
    outside.File("2.TXT", "outside two");
    h.Dir("ADEST");
    h.Dir("BOX");
    h.Dir("BOX/ASUB");
    h.File("BOX/ASUB/1.TXT", "inside one");
    h.Dir("BOX/BSUB");
    h.File("BOX/BSUB/2.TXT", "inside two");
    h.File("BOX/Z.TXT", "zed");
    before = test_support::Snapshot(outside.path());
  }
  // `rel` (below drive C) renamed away within the drive, and a link to the
  // outside directory put in its place.
  void Swap(const std::string& rel) const {
    ASSERT_EQ(rename(h.Host(rel).c_str(), h.Host("AWAY").c_str()), 0);
    ASSERT_EQ(symlink(outside.path().c_str(), h.Host(rel).c_str()), 0);
  }
  std::string Message() const {
    return h.console.snaps().empty() ? "" : ErrorLine(h.console.snaps()[0]);
  }

  test_support::ScratchDir outside;
  HostShelfHarness h;
  test_support::TreeSnapshot before;
};

TEST(FileOpsRace, ADirectorySwappedForALinkDuringADeleteIsLeftAlone) {
  Disarm disarm;
  SwapFixture f;
  // Z.TXT goes first (the removal runs from the end of the walk); ASUB is
  // swapped as it goes, before anything in ASUB is touched.
  on_unlink = [&](const char* name) {
    if (!NameIs(name, "Z.TXT")) return false;
    f.Swap("BOX/ASUB");
    return true;
  };
  // Tree: C:\, ADEST, BOX, ASUB, BSUB, MENU.
  f.h.console.Key(kDown).Key(kDown).Type("d").Type("y").Type("y").Snap().Key(kSpace).Key(kSpace);
  f.h.Run();
  EXPECT_EQ(test_support::Snapshot(f.outside.path()), f.before);
  EXPECT_NE(f.Message().find("ASUB changed while it was deleted"), std::string::npos)
      << f.Message();
  // What was walked and is still itself goes; the link and what holds it stay.
  EXPECT_FALSE(Exists(f.h.Host("BOX/Z.TXT")));
  EXPECT_FALSE(Exists(f.h.Host("BOX/BSUB")));
  EXPECT_EQ(f.h.Read("AWAY/1.TXT"), "inside one");
  struct stat st {};
  ASSERT_EQ(lstat(f.h.Host("BOX/ASUB").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(FileOpsRace, ADirectorySwappedForALinkDuringACopyIsNotRead) {
  Disarm disarm;
  SwapFixture f;
  // The first file copied is ASUB's; BSUB is swapped meanwhile.
  on_copy_range = [&](const char*) {
    f.Swap("BOX/BSUB");
    return true;
  };
  // Copy BOX (drive C, destination ADEST) with its subdirectories.
  f.h.console.Key(kDown).Key(kDown).Type("c").Type("c").Key(kUp).Key(kEnter).Type("y");
  f.h.console.Snap().Key(kSpace).Key(kSpace);
  f.h.Run();
  EXPECT_EQ(test_support::Snapshot(f.outside.path()), f.before);
  EXPECT_NE(f.Message().find("BSUB changed while it was copied"), std::string::npos) << f.Message();
  EXPECT_EQ(f.h.Read("ADEST/BOX/ASUB/1.TXT"), "inside one");
  EXPECT_EQ(f.h.Read("ADEST/BOX/Z.TXT"), "zed");
  EXPECT_FALSE(Exists(f.h.Host("ADEST/BOX/BSUB/2.TXT")));
  EXPECT_FALSE(Exists(f.h.Host("ADEST/BOX/BSUB/1.TXT")));
}

// A directory renamed out of the tree while the command works below it:
// the command goes no deeper into it, and says so once.
struct MovedAwayFixture {
  MovedAwayFixture() {
    h.Dir("ADEST");
    h.Dir("BOX");
    h.Dir("BOX/A");
    h.Dir("BOX/A/S1");
    h.File("BOX/A/S1/F1.TXT", "f1");
    h.File("BOX/A/S1/F2.TXT", "f2");
    h.Dir("BOX/A/S2");
    h.File("BOX/A/S2/G1.TXT", "g1");
    h.File("BOX/A/S2/G2.TXT", "g2");
  }
  void MoveAway() const { ASSERT_EQ(rename(h.Host("BOX/A").c_str(), h.Host("AWAY").c_str()), 0); }
  // The message boxes shown, a snap each.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& snap : h.console.snaps()) out.push_back(ErrorLine(snap));
    return out;
  }
  HostShelfHarness h;
};

TEST(FileOpsRace, ADirectoryMovedOutOfADeleteKeepsWhatItHoldsBelow) {
  Disarm disarm;
  MovedAwayFixture f;
  // The removal runs from the end of the walk: S2's files go first, and A
  // leaves the tree as the first of them goes.
  on_unlink = [&](const char* name) {
    if (!NameIs(name, "G2.TXT")) return false;
    f.MoveAway();
    return true;
  };
  // Tree: C:\, ADEST, BOX, A, S1, S2, MENU.
  f.h.console.Key(kDown).Key(kDown).Type("d").Type("y").Type("y");
  f.h.console.Snap().Key(kSpace).Key(kSpace).Snap().Key(kEsc);
  f.h.Run();
  const std::vector<std::string> messages = f.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages[0].find("A changed while it was deleted"), std::string::npos) << messages[0];
  // Said once: the second snap is no message box.
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[1].find("changed"), std::string::npos) << messages[1];
  EXPECT_EQ(f.h.Read("AWAY/S1/F1.TXT"), "f1");
  EXPECT_EQ(f.h.Read("AWAY/S1/F2.TXT"), "f2");
  EXPECT_TRUE(Exists(f.h.Host("BOX")));
}

TEST(FileOpsRace, ADirectoryMovedOutOfACopyIsNotReadBelow) {
  Disarm disarm;
  MovedAwayFixture f;
  // The first file copied is S1's; A leaves the tree as it is copied.
  on_copy_range = [&](const char*) {
    f.MoveAway();
    return true;
  };
  f.h.console.Key(kDown).Key(kDown).Type("c").Type("c").Key(kUp).Key(kEnter).Type("y");
  f.h.console.Snap().Key(kSpace).Key(kSpace).Snap().Key(kEsc);
  f.h.Run();
  const std::vector<std::string> messages = f.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages[0].find("A changed while it was copied"), std::string::npos) << messages[0];
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[1].find("changed"), std::string::npos) << messages[1];
  EXPECT_FALSE(Exists(f.h.Host("ADEST/BOX/A/S2/G1.TXT")));
  EXPECT_FALSE(Exists(f.h.Host("ADEST/BOX/A/S2/G2.TXT")));
  EXPECT_EQ(f.h.Read("AWAY/S2/G1.TXT"), "g1");
}

TEST(FileOpsRace, ASourceThatGrowsWhileItIsCopiedSaysSoAndLeavesNoCopy) {
  Disarm disarm;
  HostShelfHarness h;
  h.Dir("DEST");
  h.File("ANNUAL.TXT", std::string(100000, 'a'));
  on_copy_range = [&](const char*) {
    test_support::WriteFile(h.Host("ANNUAL.TXT"), std::string(200000, 'b'));
    return true;
  };
  // File pane: ANNUAL.TXT highlighted, copied to DEST on drive C.
  h.console.Key(kRight).Type("c").Type("c").Key(kDown).Key(kEnter).Type("h").Key(kF2);
  h.console.Snap().Key(kSpace).Key(kSpace);
  h.Run();
  ASSERT_FALSE(h.console.snaps().empty());
  EXPECT_NE(ErrorLine(h.console.snaps()[0]).find("ANNUAL.TXT changed while it was copied"),
            std::string::npos)
      << ErrorLine(h.console.snaps()[0]);
  EXPECT_FALSE(Exists(h.Host("DEST/ANNUAL.TXT")));
}

// Links as the host's own tools treat them: a link to a file named on its
// own is copied as the file, one inside a copied directory stays a link,
// and Delete and Move act on the link itself.
TEST(FileOpsLinks, ALinkToAFileNamedOnItsOwnIsItsFileForCopyAndItselfForMoveAndDelete) {
  struct Case {
    const char* what;
    uint16_t option;
    bool link_left, copy_is_file, copy_is_link;
  };
  const Case cases[] = {
      {"copy", 'c', true, true, false},
      {"move", 'm', false, false, true},
      {"delete", 'd', false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostShelfHarness h;
    h.Dir("DEST");
    h.Dir("SRC");
    h.File("SRC/TARGET.TXT", "the bytes");
    ASSERT_EQ(symlink("TARGET.TXT", h.Host("SRC/LINK.TXT").c_str()), 0);
    // Tree: C:\, DEST, MENU, SRC; its list: LINK.TXT, TARGET.TXT.
    std::vector<uint16_t> keys = {kDown, kDown, kDown, kRight, c.option};
    if (c.option == 'c') keys.push_back('c');
    if (c.option != 'd') keys.insert(keys.end(), {kUp, kUp, kEnter});
    keys.insert(keys.end(), {'h', kF2});
    for (const uint16_t k : keys) h.console.Key(k);
    h.Run();
    EXPECT_EQ(Exists(h.Host("SRC/LINK.TXT")), c.link_left);
    EXPECT_EQ(h.Read("SRC/TARGET.TXT"), "the bytes");
    struct stat st {};
    const bool arrived = lstat(h.Host("DEST/LINK.TXT").c_str(), &st) == 0;
    EXPECT_EQ(arrived && S_ISREG(st.st_mode), c.copy_is_file);
    EXPECT_EQ(arrived && S_ISLNK(st.st_mode), c.copy_is_link);
    if (c.copy_is_file) {
      EXPECT_EQ(h.Read("DEST/LINK.TXT"), "the bytes");
    }
  }
}

TEST(FileOpsLinks, LinksInsideADirectoryStayLinksAndDeleteNeverFollowsThem) {
  for (const uint16_t option : {uint16_t{'c'}, uint16_t{'d'}}) {
    SCOPED_TRACE(static_cast<char>(option));
    test_support::ScratchDir outside;
    outside.File("KEEP.TXT", "keep");
    HostShelfHarness h;
    h.Dir("ADEST");
    h.Dir("BOX");
    h.File("BOX/A.TXT", "a");
    ASSERT_EQ(symlink("A.TXT", h.Host("BOX/TO-FILE").c_str()), 0);
    ASSERT_EQ(symlink(outside.path().c_str(), h.Host("BOX/TO-DIR").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", h.Host("BOX/DANGLING").c_str()), 0);
    const auto before = test_support::Snapshot(outside.path());
    if (option == 'c') {
      h.console.Key(kDown).Key(kDown).Type("c").Type("c").Key(kUp).Key(kEnter);
    } else {
      h.console.Key(kDown).Key(kDown).Type("d").Type("y").Type("y");
    }
    h.Run();
    EXPECT_EQ(test_support::Snapshot(outside.path()), before);
    for (const char* link : {"TO-FILE", "TO-DIR", "DANGLING"}) {
      struct stat st {};
      const std::string at = h.Host(std::string(option == 'c' ? "ADEST/BOX/" : "BOX/") + link);
      EXPECT_EQ(lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode), option == 'c') << link;
    }
    EXPECT_EQ(Exists(h.Host("BOX")), option == 'c');
  }
}

TEST(FileOpsMounts, CopyWithSubdirectoriesTakesAFileSystemMountedInside) {
  test_support::AsRoot([] {
    HostShelfHarness h;
    h.Dir("ADEST");
    h.Dir("BOX");
    h.Dir("BOX/DISK");
    ASSERT_EQ(mount("tmpfs", h.Host("BOX/DISK").c_str(), "tmpfs", 0, "size=64k"), 0);
    h.Dir("BOX/DISK/SUB");
    h.File("BOX/DISK/SUB/ON.TXT", "on the other disk");
    h.console.Key(kDown).Key(kDown).Type("c").Type("c").Key(kUp).Key(kEnter).Type("y");
    h.Run();
    EXPECT_EQ(h.Read("ADEST/BOX/DISK/SUB/ON.TXT"), "on the other disk");
  });
}

}  // namespace
}  // namespace shelfwise::testing
