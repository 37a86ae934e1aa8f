// The tree cache belongs to the host directory its drive mapped: runs of the
// whole program with the menu directory (and so the cache files) on drive M
// and drive C mapped to one directory, then to another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/host_dos.h"
#include "shelfwise/host_shelf_harness.h"
#include "shelfwise/panes/tree_cache.h"
#include "shelfwise/panes/tree_lines.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kF4 = 0x3E00;

// The host DOS started in M's root, as the menu shell starts the program in
// the menu directory.
class StartOnM : public platform::HostDos {
 public:
  explicit StartOnM(const platform::Settings& settings) : HostDos(OnM(settings)) {}

 private:
  static platform::Settings OnM(platform::Settings settings) {
    settings.start_directory = platform::DriveMap::Parse(settings.drives).Root('M');
    return settings;
  }
};

// The tree's names as the pane shows them, rows 10 to 20.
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

struct MenuDrive {
  MenuDrive() { menu.File("MENU.SYS", kDefaultMenuSys); }
  // Makes the program with M over the menu directory, started there.
  ShelfState& Make(HostShelfHarness& h) const {
    h.more_drives = ";M=" + menu.path();
    ShelfState& s = h.Make<StartOnM>();
    s.MenuDirectory = "M:\\";
    s.CurrentPath = "M:\\";
    return s;
  }
  std::string Cache() const { return menu.Read("DRIVEC.LOG"); }
  test_support::ScratchDir menu;
};

TEST(TreeCacheRoot, ACacheOfTheDirectoryCMappedBeforeIsNotShownForTheNewOne) {
  MenuDrive m;
  {
    HostShelfHarness before;
    before.Dir("OLDDIR");
    m.Make(before);
    before.console.Key(kF4).Type("c").Snap().Key(kEsc);
    before.Run();
    ASSERT_EQ(before.console.snaps().size(), 1u);
    EXPECT_EQ(TreeNames(before.console.snaps()[0]),
              (std::vector<std::string>{"C:\\", "MENU", "OLDDIR"}));
  }
  ASSERT_NE(m.Cache().find("C:\\OLDDIR"), std::string::npos);

  // DOS_DRIVES maps C elsewhere now: the drive is walked, not read.
  HostShelfHarness after;
  after.Dir("NEWDIR");
  m.Make(after);
  after.console.Key(kF4).Type("c").Snap().Key(kEsc);
  after.Run();
  ASSERT_EQ(after.console.snaps().size(), 1u);
  EXPECT_EQ(TreeNames(after.console.snaps()[0]),
            (std::vector<std::string>{"C:\\", "MENU", "NEWDIR"}));
  EXPECT_EQ(m.Cache().find("OLDDIR"), std::string::npos);
  EXPECT_EQ(m.Cache().substr(0, m.Cache().find('\r')), "4 " + after.tree.Path("c"));
}

TEST(TreeCacheRoot, ACacheWithoutItsDirectoryIsWalkedAgainOnceThenRead) {
  MenuDrive m;
  HostShelfHarness h;
  h.Dir("NEWDIR");
  // What a run that did not record the directory wrote, of another tree.
  DriveTreeRecord old;
  old.TreeDrive = "C:\\";
  FillTree({"C:\\", "C:\\OLDDIR"}, old);
  m.menu.File("DRIVEC.LOG", FormatTreeCache(old));
  ASSERT_EQ(m.Cache().substr(0, 3), "3\r\n");
  m.Make(h);
  h.console.Key(kF4).Type("c").Snap();
  // Made after the walk: the next load, from the cache, does not show it.
  h.console.Call([&](const Screen&) { h.Dir("LATER"); });
  h.console.Key(kF4).Type("m").Key(kF4).Type("c").Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 2u);
  EXPECT_EQ(TreeNames(h.console.snaps()[0]), (std::vector<std::string>{"C:\\", "MENU", "NEWDIR"}));
  EXPECT_EQ(TreeNames(h.console.snaps()[1]), (std::vector<std::string>{"C:\\", "MENU", "NEWDIR"}));
  EXPECT_EQ(m.Cache().substr(0, m.Cache().find('\r')), "4 " + h.tree.Path("c"));
}

}  // namespace
}  // namespace shelfwise::testing
