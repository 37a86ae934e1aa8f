// Menu.sys read through the real DOS layer from the start directory, by its
// bare name, whatever case the host file's name has.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "shelfwise/services_fixture.h"
#include "shelfwise/shell/menu_settings.h"
#include "support/scratch_drive.h"

namespace shelfwise::fakes {
namespace {

// A scratch menu directory; the working directory is put back afterwards,
// since the DOS layer makes the host's follow the DOS current directory.
class HostMenuDirectory : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  void Write(const std::string& name, const std::string& bytes) { dir_.File(name, bytes); }
  MenuSettingsRecord ReadThroughHostDos() {
    std::unique_ptr<platform::Dos> dos = platform::MakeHostDos(dir_.DosSettings());
    platform::FakeClock clock;
    screenkit::HeadlessConsole console{clock};
    TimedSpeaker speaker{clock};
    screenkit::ShelfKit kit{console, clock, speaker};
    platform::FakePrinter printer;
    ShelfState state{Machine{kit, *dos, clock, printer}};
    ReadMenuSettings(state);
    return state.MenuSettings;
  }

  test_support::ScratchDrive dir_;
};

TEST_F(HostMenuDirectory, ReadsTheFileOfTheStartDirectory) {
  for (const char* name : {"Menu.sys", "MENU.SYS", "menu.sys"}) {
    Write(name, "90 20\r\n7 15 14 11 1 0 4\r\n1\r\nHello from the menu\r\n");
    const MenuSettingsRecord r = ReadThroughHostDos();
    EXPECT_EQ(r.SaverIdleSeconds, 90) << name;
    EXPECT_EQ(r.SaverStepMs, 20) << name;
    EXPECT_EQ(r.Colours[6], 4) << name;
    EXPECT_EQ(r.AlarmMonth, 0) << name;
    EXPECT_EQ(r.SaverText, "Hello from the menu") << name;
    std::remove(dir_.Path(name).c_str());
  }
}

TEST_F(HostMenuDirectory, MissingOrUnreadableFileGivesTheShippedValues) {
  for (const bool present : {false, true}) {
    SCOPED_TRACE(present ? "a directory named Menu.sys" : "no Menu.sys");
    if (present) dir_.Dir("Menu.sys");
    const MenuSettingsRecord r = ReadThroughHostDos();
    EXPECT_EQ(r.SaverIdleSeconds, 300);
    EXPECT_EQ(r.SaverStepMs, 200);
    EXPECT_EQ(r.Colours, kDefaultColours);
    EXPECT_EQ(r.SaverText, "SHELFWISE");
    EXPECT_EQ(r.AlarmText, "Merry Christmas");
    EXPECT_EQ(r.AlarmYear, 1993);
  }
}

}  // namespace
}  // namespace shelfwise::fakes
