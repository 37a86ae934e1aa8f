// C over real drives: each refusal with the smallest fixture that gives it,
// a tagged group, a whole directory, two drive letters over one host tree
// and a destination too small for the copy, each checked on the host.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "shelfwise/host_shelf_harness.h"
#include "support/run_as.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kDown = 0x5000, kUp = 0x4800,
                   kSpace = 0x3920, kF2 = 0x3C00;

bool Exists(const std::string& host) {
  struct stat st {};
  return lstat(host.c_str(), &st) == 0;
}

TEST(Copy, EachRefusalGivesItsMessageAndWritesNothing) {
  struct Case {
    const char* what;
    std::function<void(HostShelfHarness&)> fixture;
    std::vector<uint16_t> keys;  // from the directory pane on C:\ (root)
    const char* message;
    std::vector<std::string> absent;
  };
  // Seven nested directories make C:\AAAAAAAA\...\GGGGGGGG, 65 characters.
  const std::string deep = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG";
  const Case cases[] = {
      {"files onto their own directory",
       [](HostShelfHarness& h) { h.File("A.TXT", "a"); },
       {kRight, 'c', 'c', kEnter, 'h', kF2},
       "Source and Destination are the same",
       {}},
      {"a directory onto itself",
       [](HostShelfHarness& h) { h.Dir("BOX"); },
       {kDown, 'c', 'c', kEnter},
       "Source and Destination are the same",
       {"BOX/BOX"}},
      {"a directory into its own subdirectory",
       [](HostShelfHarness& h) {
         h.Dir("BOX");
         h.Dir("BOX/IN");
       },
       {kDown, 'c', 'c', kDown, kEnter},
       "The destination is part of the source",
       {"BOX/IN/BOX"}},
      {"a file whose name is taken in the destination",
       [](HostShelfHarness& h) {
         h.File("A.TXT", "new");
         h.File("B.TXT", "b");
         h.Dir("BOX");
         h.File("BOX/B.TXT", "old");
       },
       // Both tagged: A would fit, so the refusal of B must keep A out too.
       {kRight, kSpace, kSpace, 'c', 'c', kDown, kEnter, 't', kF2},
       "B.TXT Already exists",
       {"BOX/A.TXT"}},
      {"a directory whose name is taken in the destination",
       [](HostShelfHarness& h) {
         h.Dir("BOX");
         h.File("BOX/A.TXT", "a");
         h.Dir("MENU/BOX");
       },
       // Tree: C:\, BOX, MENU, BOX.
       {kDown, 'c', 'c', kDown, kEnter},
       "BOX Already exists",
       {"MENU/BOX/A.TXT"}},
      {"a target path over 67 characters",
       [&deep](HostShelfHarness& h) {
         std::string path;
         for (size_t i = 0; i < deep.size(); i += 9) {
           path += deep.substr(i, 8);
           h.Dir(path);
           path += '/';
         }
         h.File("A.TXT", "a");
       },
       {kRight, 'c', 'c', kDown, kDown, kDown, kDown, kDown, kDown, kDown, kEnter, 'h', kF2},
       "You have exceeded the 67 character",
       {deep + "/A.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostShelfHarness h;
    c.fixture(h);
    for (uint16_t k : c.keys) h.console.Key(k);
    h.console.Snap().Key(kEsc);
    h.Run();
    ASSERT_EQ(h.console.snaps().size(), 1u);
    EXPECT_NE(ErrorLine(h.console.snaps()[0]).find(c.message), std::string::npos)
        << ErrorLine(h.console.snaps()[0]);
    for (const std::string& rel : c.absent) EXPECT_FALSE(Exists(h.Host(rel))) << rel;
    if (Exists(h.Host("BOX/B.TXT"))) {
      EXPECT_EQ(h.Read("BOX/B.TXT"), "old");
    }
  }
}

TEST(Copy, EscOrNAtAQuestionWritesNothing) {
  // Tree: C:\, BOX, SUB, DEST, MENU.
  const std::vector<std::vector<uint16_t>> scripts = {
      {kRight, 'c', kEsc},
      {kRight, 'c', 'c', kEsc},
      {kRight, 'c', 'c', kDown, kEnter, kEsc},
      {kRight, 'c', 'c', kDown, kEnter, 'h', kEsc},
      {kDown, 'c', 'c', kDown, kDown, kEnter, kEsc}};
  for (const auto& keys : scripts) {
    SCOPED_TRACE(keys.size());
    HostShelfHarness h;
    h.Dir("BOX");
    h.Dir("BOX/SUB");
    h.Dir("DEST");
    h.File("TOP.TXT", "t");
    for (uint16_t k : keys) h.console.Key(k);
    h.Run();
    EXPECT_FALSE(Exists(h.Host("BOX/TOP.TXT")));
    EXPECT_FALSE(Exists(h.Host("DEST/BOX")));
  }
}

TEST(Copy, TaggedFilesArriveWholeWithTheirHostNames) {
  HostShelfHarness h;
  for (const char* n : {"foobar_one.txt", "foobar_two.txt", "foobar_three.txt"}) h.File(n, n);
  h.Dir("DEST");
  // The first two tagged; tree: C:\, DEST, MENU.
  h.console.Key(kRight).Key(kSpace).Key(kSpace).Type("c").Type("c").Key(kDown).Key(kEnter);
  h.console.Type("t").Key(kF2);
  h.Run();
  std::vector<std::string> copied;
  for (const char* n : {"foobar_one.txt", "foobar_two.txt", "foobar_three.txt"}) {
    EXPECT_EQ(h.Read(n), n);
    if (Exists(h.Host(std::string("DEST/") + n))) {
      EXPECT_EQ(h.Read(std::string("DEST/") + n), n);
      copied.emplace_back(n);
    }
  }
  EXPECT_EQ(copied.size(), 2u);
}

TEST(Copy, ADirectoryGoesWholeWithHiddenFilesAndLinksAsLinks) {
  for (const bool with_subdirectories : {true, false}) {
    SCOPED_TRACE(with_subdirectories);
    HostShelfHarness h;
    h.Dir("BOX");
    h.Dir("BOX/.git");
    h.File("BOX/.git/HEAD", "ref");
    h.Dir("BOX/SUB");
    h.File("BOX/SUB/DEEP.TXT", "deep");
    h.File("BOX/.hidden", "h");
    h.File("BOX/A.TXT", "a");
    ASSERT_EQ(chmod(h.Host("BOX/A.TXT").c_str(), 0640), 0);
    ASSERT_EQ(symlink("A.TXT", h.Host("BOX/LINK").c_str()), 0);
    h.Dir("ADEST");
    // Tree: C:\, ADEST, BOX, its subdirectories, MENU.
    h.console.Key(kDown).Key(kDown).Type("c").Type("c").Key(kUp).Key(kEnter);
    h.console.Type(with_subdirectories ? "y" : "n");
    h.Run();
    EXPECT_EQ(h.Read("ADEST/BOX/A.TXT"), "a");
    EXPECT_EQ(h.Read("ADEST/BOX/.hidden"), "h");
    struct stat st {};
    ASSERT_EQ(lstat(h.Host("ADEST/BOX/A.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(lstat(h.Host("ADEST/BOX/LINK").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Exists(h.Host("ADEST/BOX/.git/HEAD")), with_subdirectories);
    EXPECT_EQ(Exists(h.Host("ADEST/BOX/SUB/DEEP.TXT")), with_subdirectories);
    if (with_subdirectories) {
      EXPECT_EQ(h.Read("ADEST/BOX/.git/HEAD"), "ref");
    }
    EXPECT_EQ(h.Read("BOX/SUB/DEEP.TXT"), "deep");
    // The tree shows the copy.
    bool listed = false;
    for (const std::string& path : h.state->DriveTree.TreePaths) {
      listed = listed || path == "C:\\ADEST\\BOX";
    }
    EXPECT_TRUE(listed);
  }
}

TEST(Copy, AFileThatFailsLaterStopsThereEscEndsAnyOtherKeyGoesOn) {
  for (const bool go_on : {true, false}) {
    SCOPED_TRACE(go_on);
    HostShelfHarness h;
    h.Dir("BOX");
    // BOX/A.FIF cannot be copied (a pipe); that shows only when its turn comes.
    ASSERT_EQ(mkfifo(h.Host("BOX/A.FIF").c_str(), 0644), 0);
    h.File("BOX/B.TXT", "b");
    h.File("BOX/C.TXT", "c");
    h.Dir("DEST");
    // Tree: C:\, BOX, DEST, MENU; the error is dismissed, then the answer.
    h.console.Key(kDown).Type("c").Type("c").Key(kDown).Key(kEnter).Snap().Key(kSpace);
    h.console.Key(go_on ? kSpace : kEsc);
    h.Run();
    ASSERT_FALSE(h.console.snaps().empty());
    EXPECT_NE(ErrorLine(h.console.snaps()[0]).find("A.FIF"), std::string::npos)
        << ErrorLine(h.console.snaps()[0]);
    EXPECT_FALSE(Exists(h.Host("DEST/BOX/A.FIF")));
    EXPECT_EQ(Exists(h.Host("DEST/BOX/B.TXT")), go_on);
    EXPECT_EQ(Exists(h.Host("DEST/BOX/C.TXT")), go_on);
    if (go_on) {
      EXPECT_EQ(h.Read("DEST/BOX/C.TXT"), "c");
    }
  }
}

TEST(Copy, OntoItselfThroughAnotherDriveLetterIsRefused) {
  for (const bool directory : {false, true}) {
    SCOPED_TRACE(directory);
    HostShelfHarness h;
    h.more_drives = ";D=" + h.Host("BOX");
    h.Dir("BOX");
    h.File("BOX/A.TXT", "keep");
    // C:\BOX onto D:\, which is C:\BOX; or BOX's files from C:\BOX onto D:\.
    if (directory) {
      h.console.Key(kDown).Type("c").Type("d").Key(kEnter);
    } else {
      h.console.Key(kDown).Key(kRight).Type("c").Type("d").Key(kEnter).Type("h").Key(kF2);
    }
    h.console.Snap().Key(kEsc);
    h.Run();
    ASSERT_EQ(h.console.snaps().size(), 1u);
    EXPECT_NE(ErrorLine(h.console.snaps()[0]).find("Source and Destination are the same"),
              std::string::npos)
        << ErrorLine(h.console.snaps()[0]);
    EXPECT_EQ(h.Read("BOX/A.TXT"), "keep");
    EXPECT_FALSE(Exists(h.Host("BOX/BOX")));
  }
}

TEST(Copy, ADestinationTooSmallIsRefusedBeforeAnythingIsWritten) {
  test_support::AsRoot([&] {
    HostShelfHarness h;
    h.Dir("SMALL");
    ASSERT_EQ(mount("tmpfs", h.Host("SMALL").c_str(), "tmpfs", 0, "size=64k"), 0)
        << strerror(errno);
    h.more_drives = ";D=" + h.Host("SMALL");
    // A fits, BIG does not: neither is copied.
    h.File("A.TXT", "a");
    h.File("BIG.DAT", std::string(256 * 1024, 'x'));
    h.console.Key(kRight).Key(kSpace).Key(kSpace).Type("c").Type("d").Key(kEnter).Type("t").Key(
        kF2);
    h.console.Snap().Key(kEsc);
    h.Run();
    ASSERT_EQ(h.console.snaps().size(), 1u);
    EXPECT_NE(ErrorLine(h.console.snaps()[0]).find("Destination disk is full"), std::string::npos)
        << ErrorLine(h.console.snaps()[0]);
    EXPECT_FALSE(Exists(h.Host("SMALL/A.TXT")));
    EXPECT_FALSE(Exists(h.Host("SMALL/BIG.DAT")));
    // Detached: the program's current directory may still be on it.
    EXPECT_EQ(umount2(h.Host("SMALL").c_str(), MNT_DETACH), 0);
  });
}

TEST(Copy, TheFilePaneListsTheSourceAgainAfterACopyToAnotherDrive) {
  // Done or abandoned after the destination drive was chosen: either way the
  // list is the source's, under its heading, and an option taken next acts
  // on the source's files, not on the destination's.
  for (const bool begin : {true, false}) {
    SCOPED_TRACE(begin);
    HostShelfHarness h;
    test_support::ScratchDir other;
    h.more_drives = ";D=" + other.path();
    h.Dir("DOCS");
    for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) h.File(std::string("DOCS/") + n, n);
    // Tree: C:\, DOCS, MENU; A and B tagged, to D:\.
    h.console.Key(kDown).Key(kRight).Key(kSpace).Key(kSpace).Type("c").Type("d").Key(kEnter);
    h.console.Type("t").Key(begin ? kF2 : kEsc).Snap();
    h.Run();
    EXPECT_EQ(Exists(other.Path("B.TXT")), begin);
    ASSERT_EQ(h.console.snaps().size(), 1u);
    const Screen& screen = h.console.snaps()[0];
    EXPECT_TRUE(ScreenShows(screen, "C:\\DOCS\\*.*"));
    EXPECT_TRUE(ScreenShows(screen, "C       .TXT"));
    EXPECT_EQ(h.state->CurrentPath, "C:\\DOCS\\");
    EXPECT_EQ(h.state->machine.dos.CurrentDrive(), 'C');
  }
}

}  // namespace
}  // namespace shelfwise::testing
