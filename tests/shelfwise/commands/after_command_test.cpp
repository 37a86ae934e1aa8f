// After a command, the panes show the source's drive and directory with the
// highlight on the entry the command acted on (or was asked to act on),
// whether the command ran, was refused or was left with Esc or N.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shelfwise/host_shelf_harness.h"

namespace shelfwise::testing {
namespace {

constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kRight = 0x4D00, kDown = 0x5000, kUp = 0x4800,
                   kF2 = 0x3C00;

TEST(AfterCommand, TheHighlightStaysOnWhatTheCommandWasAskedToActOn) {
  struct Case {
    const char* what;
    bool file_pane;
    std::vector<uint16_t> keys;  // from SRC highlighted (and B.TXT in the file pane)
  };
  // Tree: C:\, DEST, MENU, SRC, SUB; SRC lists A.TXT, B.TXT, C.TXT. D holds E1, E2.
  const Case cases[] = {
      {"copy a file, Esc at F2", true, {'c', 'c', kUp, kUp, kEnter, 'h', kEsc}},
      {"copy a file, refused: the same directory", true, {'c', 'c', kEnter, 'h', kF2}},
      {"copy a file to D", true, {'c', 'd', kEnter, 'h', kF2}},
      {"move a file, Esc at F2", true, {'m', kUp, kUp, kEnter, 'h', kEsc}},
      {"copy a directory to D", false, {'c', 'd', kEnter, 'y'}},
      {"copy a directory on C", false, {'c', 'c', kUp, kUp, kEnter, 'y'}},
      {"copy a directory, Esc at the destination on D", false, {'c', 'd', kEsc}},
      {"move a directory, N", false, {'m', kUp, kUp, kEnter, 'n'}},
      {"move a directory, Esc at the destination", false, {'m', kUp, kEsc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostShelfHarness h;
    test_support::ScratchDir other;
    other.Dir("E1");
    other.Dir("E2");
    h.more_drives = ";D=" + other.path();
    h.Dir("DEST");
    h.Dir("SRC");
    h.Dir("SRC/SUB");
    h.File("SRC/A.TXT", "a");
    h.File("SRC/B.TXT", "b");
    h.File("SRC/C.TXT", "c");
    h.Press({kDown, kDown, kDown});
    if (c.file_pane) h.Press({kRight, kDown});
    h.Press(c.keys);
    h.console.Snap();
    h.Run();
    const ShelfState& s = *h.state;
    EXPECT_EQ(s.DriveTree.TreeDrive.substr(0, 1), "C");
    if (c.file_pane) {
      EXPECT_EQ(s.CurrentPath, "C:\\SRC\\");
      EXPECT_EQ(s.FilePane.PaneCurrent, 2) << "the highlight left B.TXT";
    } else {
      ASSERT_GE(s.TreePane.PaneCurrent, 1);
      ASSERT_LE(s.TreePane.PaneCurrent, s.DriveTree.TreeCount());
      EXPECT_EQ(s.DriveTree.TreePaths[static_cast<size_t>(s.TreePane.PaneCurrent - 1)], "C:\\SRC");
    }
  }
}

// The destination drive's tree is read into the chooser's own record: after
// a directory copy there, that drive's cache shows the new directories,
// while the panes' tree never left the source's drive.
TEST(AfterCommand, ACopyToAnotherDriveBringsThatDrivesTreeUpToDate) {
  HostShelfHarness h;
  test_support::ScratchDir other;
  other.Dir("E1");
  h.more_drives = ";D=" + other.path();
  h.Dir("SRC");
  h.Dir("SRC/SUB");
  h.File("SRC/A.TXT", "a");
  h.Press({kDown, kDown, 'c', 'd', kDown, kEnter, 'y'});
  h.Run();
  const std::string cache = h.Read("MENU/DRIVED.LOG");
  EXPECT_NE(cache.find("D:\\E1\\SRC\\SUB"), std::string::npos) << cache;
  EXPECT_TRUE(other.Exists("E1/SRC/SUB"));
  EXPECT_EQ(h.state->DriveTree.TreeDrive, "C:\\");
  EXPECT_EQ(h.state->DriveTree.TreePaths[static_cast<size_t>(h.state->TreePane.PaneCurrent - 1)],
            "C:\\SRC");
}

}  // namespace
}  // namespace shelfwise::testing
