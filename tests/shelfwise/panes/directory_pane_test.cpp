// The tree's load: the walk window, the cache file written after a walk and
// read on the next load, and what happens when the cache cannot be written
// or holds rubbish; the pane's loop handing the hooks back to the shell.
#include "shelfwise/panes/directory_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "screenkit/core/headless_console.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/fake_dos.h"
#include "shelfwise/state/state.h"

namespace shelfwise {
namespace {

using screenkit::Screen;

// Keeps what the screen showed whenever a directory search starts.
struct WatchedDos : fakes::FakeDos {
  platform::DosError FindFirst(const std::string& pattern, uint8_t mask, platform::FindState& state,
                               platform::FindData& found) override {
    if (kit != nullptr) seen.push_back(kit->screen());
    return FakeDos::FindFirst(pattern, mask, state, found);
  }
  screenkit::ShelfKit* kit = nullptr;
  std::vector<Screen> seen;
};

constexpr const char* kCache = "C:\\MENU\\DRIVEC.LOG";

struct LoadTreeTest : ::testing::Test {
  LoadTreeTest() {
    state.MenuSettings.Colours = kDefaultColours;
    state.MenuDirectory = "C:\\MENU";
    dos.files["C:\\A.TXT"] = "x";
    dos.files["C:\\B.TXT"] = "yy";
  }
  platform::FakeClock clock;
  screenkit::HeadlessConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  screenkit::ShelfKit kit{console, clock, speaker};
  WatchedDos dos;
  platform::FakePrinter printer;
  ShelfState state{Machine{kit, dos, clock, printer}};
};

TEST_F(LoadTreeTest, WalkShowsItsWindowAndWritesTheCache) {
  dos.kit = &kit;
  state.RescanWanted = true;
  LoadTree(state, "c:\\docs\\");
  EXPECT_FALSE(state.RescanWanted);
  EXPECT_EQ(state.DriveTree.TreeDrive, "C:\\");
  ASSERT_FALSE(dos.seen.empty());
  const Screen& walking = dos.seen.front();
  EXPECT_EQ(walking.RowText(10, 32, 48), " Reading Disk... ");
  EXPECT_EQ(walking.Char(20, 10), 0xC9);
  EXPECT_EQ(walking.AttrAt(32, 10), 0x4F);
  EXPECT_EQ(walking.RowText(12, 30, 40), "Directories");
  EXPECT_EQ(walking.RowText(13, 30, 34), "Files");
  EXPECT_EQ(walking.Char(20, 15), 0xDB);  // the shadow
  EXPECT_EQ(kit.WindowCount(), 0);
  EXPECT_EQ(state.DriveTree.TreePaths, std::vector<std::string>{"C:\\"});
  EXPECT_EQ(dos.files[kCache], "2\r\nC:\\" + std::string(23, ' ') + "\r\nC:\\\r\n");
}

TEST_F(LoadTreeTest, CacheIsReadUnlessARescanIsWanted) {
  dos.files[kCache] =
      "3\r\nC:\\\r\nC:\\\r\n\xC0\xC4"
      "DOS\r\nC:\\DOS\r\n";
  state.RescanWanted = false;
  LoadTree(state, "C:\\");
  EXPECT_EQ(state.DriveTree.TreePaths, (std::vector<std::string>{"C:\\", "C:\\DOS"}));
  state.RescanWanted = true;
  LoadTree(state, "C:\\");
  EXPECT_EQ(state.DriveTree.TreePaths, std::vector<std::string>{"C:\\"});
}

TEST_F(LoadTreeTest, HostileCacheLoadsWhatItHoldsOrIsWalkedAgain) {
  // A wrong count and an overlong tree line: the pairs are taken, the line cut.
  dos.files[kCache] = "999999\r\nC:\\\r\nC:\\\r\n" + std::string(300, 'L') + "\r\nC:\\DOS\r\n";
  state.RescanWanted = false;
  LoadTree(state, "C:\\");
  ASSERT_EQ(state.DriveTree.TreeCount(), 2);
  EXPECT_EQ(state.DriveTree.TreeLines[1], std::string(26, 'L'));
  // Paths of another drive: walked again, and the cache written anew.
  dos.files[kCache] = std::string("5\r\n\x01\x02\r\nZ:\\\r\n");
  state.RescanWanted = false;
  LoadTree(state, "C:\\");
  EXPECT_EQ(state.DriveTree.TreePaths, std::vector<std::string>{"C:\\"});
  EXPECT_EQ(dos.files[kCache].substr(0, 3), "2\r\n");
}

TEST_F(LoadTreeTest, ACacheThatCannotBeWrittenIsReportedAndTheTreeKept) {
  dos.create_error = platform::DosError::kAccessDenied;
  console.Snap().Key(0x1C0D);
  state.RescanWanted = true;
  LoadTree(state, "C:\\");
  ASSERT_EQ(console.snaps().size(), 1u);
  const Screen& s = console.snaps()[0];
  EXPECT_EQ(s.RowText(12, 29, 50), "Sorting Directories...");
  EXPECT_EQ(s.RowText(21, 37, 43), " ERROR ");
  EXPECT_EQ(kit.WindowCount(), 0);
  EXPECT_EQ(state.DriveTree.TreePaths, std::vector<std::string>{"C:\\"});
  EXPECT_EQ(dos.files.count(kCache), 0u);
}

// A walk whose cache cannot be written (a full menu directory) stays what
// the drive shows for the rest of the run: the stale file is never loaded
// over it. Once a later walk writes the cache, the file is trusted again.
TEST_F(LoadTreeTest, AWalkThatCannotBeWrittenIsNotReplacedByTheStaleCache) {
  const std::string stale =
      "3\r\nC:\\\r\nC:\\\r\n\xC0\xC4"
      "GONE\r\nC:\\GONE\r\n";
  const std::vector<std::string> walked{"C:\\"};
  dos.files[kCache] = stale;
  dos.create_error = platform::DosError::kDiskFull;
  console.Key(0x1C0D);  // takes the error message away
  state.RescanWanted = true;
  LoadTree(state, "C:\\");
  EXPECT_EQ(dos.files[kCache], stale);
  for (int load = 0; load < 2; ++load) {
    state.RescanWanted = false;
    LoadTree(state, "C:\\");
    EXPECT_EQ(state.DriveTree.TreePaths, walked) << "load " << load;
  }

  dos.create_error = platform::DosError::kNone;
  state.RescanWanted = true;
  LoadTree(state, "C:\\");
  EXPECT_EQ(dos.files[kCache].substr(0, 3), "2\r\n");
  dos.files[kCache] = stale;
  state.RescanWanted = false;
  LoadTree(state, "C:\\");
  EXPECT_EQ(state.DriveTree.TreePaths, (std::vector<std::string>{"C:\\", "C:\\GONE"}));
}

// Each round of the pane's key loop ends with the shell's hooks put back, so
// that a command run from the loop cannot leave the keys without dispatch.
TEST_F(LoadTreeTest, EveryKeyLoopOfThePaneAsksTheShellForItsHooks) {
  int installed = 0;
  state.shell.install_hooks = [&] { ++installed; };
  console.Key(0x1C0D).Key(0x4D00);  // Enter ends one round, Right hands over
  RunDirectoryPane(state, "C:\\");
  EXPECT_EQ(installed, 2);
  EXPECT_EQ(state.CurrentPath, "C:\\");
  EXPECT_FALSE(state.DirPaneActive);
}

}  // namespace
}  // namespace shelfwise
