// The services that ask the machine: file test, drive bar, start-up
// defaults, printer, sound, clock texts and Menu.sys through the DOS layer.
#include <gtest/gtest.h>

#include <string>

#include "shelfwise/services/services.h"
#include "shelfwise/services_fixture.h"
#include "shelfwise/shell/menu_settings.h"

namespace shelfwise::fakes {
namespace {

using MachineServices = ServicesFixture;

// FileExists answers through its result and also leaves the search's outcome in state.DosError, so
// the order of the calls matters here: each DosError check reads what the call just before it left
// behind.
TEST_F(MachineServices, FileExistsLeavesTheSearchError) {
  dos.drives = {'C', 'D'};
  dos.files["C:\\MENU\\LUMAPG20.EXE"] = "";
  EXPECT_TRUE(FileExists(state, "C:\\MENU\\LUMAPG20.EXE"));
  EXPECT_EQ(state.DosError, platform::DosError::kNone);
  // A pattern counts as existing when at least one file matches it; the single file set up above
  // is enough.
  EXPECT_TRUE(FileExists(state, "C:\\MENU\\*.*"));
  EXPECT_FALSE(FileExists(state, "C:\\MENU\\QUILLW20.EXE"));
  EXPECT_EQ(state.DosError, platform::DosError::kNoMoreFiles);
  EXPECT_FALSE(FileExists(state, "D:\\*.*"));  // a drive with an empty root
  // Q is not among the mapped drives. The test fixes only that some error is left, not which one.
  EXPECT_FALSE(FileExists(state, "Q:\\*.*"));
  EXPECT_NE(state.DosError, platform::DosError::kNone);
}

// Up to thirteen letters each take six characters, such as "__A__ ". The row from C to P has
// fourteen letters, which would need 84 characters, so it switches to three per letter, such as "
// C_", and takes 42.
TEST_F(MachineServices, DriveBarListsExactlyTheMappedLetters) {
  struct Case {
    std::string mapped, letters, bar;
  } cases[] = {
      {"ACD", "ACD", "__A__ __C__ __D__ "},
      {"ABC", "ABC", "__A__ __B__ __C__ "},
      {"CE", "CE", "__C__ __E__ "},  // a gap stays a gap
      {"BCZ", "BCZ", "__B__ __C__ __Z__ "},
      {"CDEFGHIJKLMNOP", "CDEFGHIJKLMNOP", " C_ D_ E_ F_ G_ H_ I_ J_ K_ L_ M_ N_ O_ P_"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    dos.drives = std::set<char>(c.mapped.begin(), c.mapped.end());
    // The same state serves every row, so BuildDriveBar has to replace both texts rather than add
    // to them. The last row, with no drives, also requires it to clear what the fourteen-letter
    // row left.
    BuildDriveBar(state);
    EXPECT_EQ(state.DriveLetters, c.letters) << c.mapped;
    EXPECT_EQ(state.DriveBar, c.bar) << c.mapped;
  }
}

TEST_F(MachineServices, InitDefaultsResetsTheSharedState) {
  dos.drives = {'A', 'C', 'D'};
  // A start directory below the root of D separates two results checked later: MenuDirectory keeps
  // the whole path, while CurrentPath becomes only the root of that drive.
  dos.current_directory = "D:\\GATEROOM\\MENU";
  dos.current_drive = 'D';
  // Every field from here on gets a value other than its default, so a reset that InitDefaults
  // leaves out fails a check below. A new default needs both a spoiled value here and a check
  // there.
  state.SoundOn = false;
  state.DateLineOn = false;
  state.FileFilter = "*.BAK";
  state.SortOrder = SortKey::kSize;
  state.SortDescending = true;
  state.ShowTimes = false;
  state.RememberedCommand = "dir";
  state.RememberedLocate = "*.TXT";
  state.OptionIndex = 4;
  state.DriveChooserPosition = state.AttributeChooserPosition = state.LocateChooserPosition = 3;
  state.SortDirectionPosition = 2;
  state.TreePane.PaneCurrent = 7;
  state.RescanWanted = false;
  state.DosError = platform::DosError::kNoMoreFiles;
  // The fixture's clock stands at 10:30:00, so 5000 ms moves it to second 5. The literal 5 checked
  // at the end shows that LastInputTime was taken from the advanced clock.
  clock.Advance(5000);

  InitDefaults(state);

  EXPECT_EQ(state.DriveLetters, "ACD");
  EXPECT_EQ(state.DriveBar, "__A__ __C__ __D__ ");
  EXPECT_TRUE(state.SoundOn);
  EXPECT_TRUE(state.DateLineOn);
  EXPECT_EQ(state.FileFilter, "*.*");
  EXPECT_EQ(state.SortOrder, SortKey::kName);
  EXPECT_FALSE(state.SortDescending);
  EXPECT_TRUE(state.ShowTimes);
  EXPECT_EQ(state.RememberedCommand, "");
  EXPECT_EQ(state.RememberedLocate, "");
  // The positions count from 1, so their default is 1 and not 0.
  for (int position :
       {state.OptionIndex, state.DriveChooserPosition, state.AttributeChooserPosition,
        state.LocateChooserPosition, state.SortDirectionPosition, state.TreePane.PaneCurrent}) {
    EXPECT_EQ(position, 1);
  }
  EXPECT_TRUE(state.RescanWanted);
  EXPECT_EQ(state.DosError, platform::DosError::kNone);
  EXPECT_EQ(state.MenuDirectory, "D:\\GATEROOM\\MENU");
  EXPECT_EQ(state.CurrentPath, "D:\\");
  EXPECT_FALSE(kit.screen().cursor_visible());
  const platform::ClockReading now = clock.Now();
  EXPECT_EQ(state.LastInputTime.hour, now.hour);
  EXPECT_EQ(state.LastInputTime.minute, now.minute);
  EXPECT_EQ(state.LastInputTime.second, now.second);
  EXPECT_EQ(state.LastInputTime.second, 5);
}

// At a root both paths come out the same, with the one backslash kept and none added.
TEST_F(MachineServices, InitDefaultsAtARoot) {
  dos.current_directory = "C:\\";
  InitDefaults(state);
  EXPECT_EQ(state.MenuDirectory, "C:\\");
  EXPECT_EQ(state.CurrentPath, "C:\\");
}

TEST_F(MachineServices, PrinterStatusOfThePrinter) {
  printer.status = platform::kPrinterReadyStatus;
  EXPECT_EQ(PrinterStatus(state), printer_state::kReady);
  EXPECT_TRUE(PrinterReady(state));
  printer.status = platform::kPrinterOffLineStatus;
  EXPECT_EQ(PrinterStatus(state), printer_state::kOffLine);
  EXPECT_FALSE(PrinterReady(state));
  printer.status = platform::kPrinterFailedStatus;
  EXPECT_EQ(PrinterStatus(state), printer_state::kIoError);
  // The count is a total for the whole test, so a result of 1 also shows that asking for the
  // status never resets the printer.
  ResetPrinter(state);
  EXPECT_EQ(printer.resets, 1);
}

TEST_F(MachineServices, PrintedLinesOfTheProgramsTextAndOfAFile) {
  const auto go_on = [] { return true; };
  // A tree line: box-drawing bytes, and a name with an accented letter.
  const std::string tree_line = "\xC3\xC4\xC4UTIL \x82";
  for (bool host_text : {false, true}) {
    SCOPED_TRACE(host_text ? "printer command" : "printer file");
    printer.host_text = host_text;
    // The printer outlives the round, so its output is emptied before the second one; otherwise
    // the comparison would see both jobs.
    printer.printed.clear();
    // With host_text set, PrintTextLine turns CP437 into UTF-8: 0xC3 becomes "├", 0xC4 "─" and
    // 0x82 "é". PrintRawLine leaves the same 0x82 as it is. Both end their line with CR LF.
    EXPECT_EQ(PrintTextLine(state, tree_line, go_on), platform::DosError::kNone);
    EXPECT_EQ(PrintRawLine(state, "caf\x82", go_on), platform::DosError::kNone);
    EXPECT_EQ(EndPrintJob(state, go_on), platform::DosError::kNone);
    // The program's text is the host's text for a command; a file's bytes
    // go unchanged either way.
    EXPECT_EQ(
        printer.printed,
        (host_text ? std::string("\u251C\u2500\u2500UTIL \u00E9") : tree_line) + "\r\ncaf\x82\r\n");
  }
  // A failure at the end of the job comes back from EndPrintJob alone; the line printed before it
  // still reports success.
  printer.end_result = platform::DosError::kGeneralFailure;
  EXPECT_EQ(PrintTextLine(state, "x", go_on), platform::DosError::kNone);
  EXPECT_EQ(EndPrintJob(state, go_on), platform::DosError::kGeneralFailure);
}

TEST_F(MachineServices, BeepFollowsTheSoundSwitch) {
  state.SoundOn = false;
  Beep(state);
  EXPECT_EQ(speaker.sounds, 0);
  state.SoundOn = true;
  Beep(state);
  ASSERT_EQ(speaker.sounds, 1);
  ASSERT_EQ(speaker.played.size(), 2u);
  // The two tones last 150 and 100 ms and the clock moves on by their sum. The total of 250 also
  // shows that the silent call took no time.
  EXPECT_EQ(clock.MonotonicMs(), 250);
}

TEST_F(MachineServices, ClockTextsReadTheClock) {
  EXPECT_EQ(TimeText(state), "10:30:00 a.m.");
  EXPECT_EQ(DateText(state), "Sunday December 20, 2026");
}

// Menu.sys read through the DOS layer from the current directory.
TEST_F(MachineServices, ReadMenuSettingsFromTheCurrentDirectory) {
  dos.files["C:\\MENU\\MENU.SYS"] =
      "300 200\r\n7 15 14 11 1 0 4\r\n1 12 20 2026 11 15 Meeting\r\nSHELFWISE\r\n";
  // 1250 ms is one second and 25 hundredths. Reading the settings also stamps LastInputTime, which
  // is why those two figures are checked below.
  clock.Advance(1250);
  ReadMenuSettings(state);
  const MenuSettingsRecord& r = state.MenuSettings;
  EXPECT_DOUBLE_EQ(r.SaverIdleSeconds, 300);
  EXPECT_EQ(r.SaverStepMs, 200);
  EXPECT_EQ(Colour(state, ColourRole::kHighlightFg), 15);
  EXPECT_EQ(Colour(state, ColourRole::kHighlightBg), 4);
  EXPECT_EQ(r.AlarmText, "Meeting");
  EXPECT_EQ(r.SaverText, "SHELFWISE");
  EXPECT_TRUE(r.AlarmArmed);  // 11:15 today, read at 10:30
  EXPECT_EQ(r.TodayText, "Sunday December 20, 2026");
  EXPECT_EQ(state.LastInputTime.second, 1);
  EXPECT_EQ(state.LastInputTime.hundredths, 25);
  EXPECT_EQ(dos.open_handles, 0);
}

TEST_F(MachineServices, ReadMenuSettingsWithoutTheFile) {
  for (int failure : {0, 1, 2}) {
    dos.files.clear();
    // Both errors are cleared each round. If the open error of round 1 stayed set, round 2 would
    // fail on opening and never reach the read error it is meant to test.
    dos.open_error = dos.read_error = platform::DosError::kNone;
    if (failure == 1) {
      dos.open_error = platform::DosError::kAccessDenied;  // present but not to be opened
    } else if (failure == 2) {
      // These values are well formed but differ from the defaults, 90 against 300 for instance, so
      // any that slipped through after the failed read would be noticed.
      dos.files["C:\\MENU\\MENU.SYS"] = "90 20\r\n1 2 3 4 5 6 7\r\n1\r\nSAVER\r\n";
      dos.read_error = platform::DosError::kGeneralFailure;
    }
    ReadMenuSettings(state);
    const MenuSettingsRecord& r = state.MenuSettings;
    // The values of the file the build installs, never those read before the failure.
    EXPECT_EQ(r.SaverIdleSeconds, 300) << failure;
    EXPECT_EQ(r.SaverStepMs, 200) << failure;
    EXPECT_EQ(r.Colours, kDefaultColours) << failure;
    EXPECT_EQ(r.AlarmMonth, 12) << failure;
    EXPECT_EQ(r.AlarmDay, 25) << failure;
    EXPECT_EQ(r.AlarmYear, 1993) << failure;
    EXPECT_EQ(r.AlarmHour, 23) << failure;
    EXPECT_EQ(r.AlarmMinute, 59) << failure;
    EXPECT_EQ(r.AlarmText, "Merry Christmas") << failure;
    EXPECT_EQ(r.SaverText, "SHELFWISE") << failure;
    EXPECT_FALSE(r.AlarmArmed) << failure;
    // The handle must be closed on the failing read as well as after a normal one.
    EXPECT_EQ(dos.open_handles, 0) << failure;
  }
}

TEST_F(MachineServices, ReadMenuSettingsReadsAHugeFileOnlyToTheBound) {
  // The settings come first in short lines, and the saver text is a single run of 20 MiB with no
  // line end. A reader that looked for the end of that line would have to take in the whole file.
  dos.files["C:\\MENU\\MENU.SYS"] =
      "120\r\n7 15 14 11 1 0 4\r\n1\r\n" + std::string(20 * 1024 * 1024, 'S');
  ReadMenuSettings(state);
  EXPECT_LE(dos.bytes_read, kMenuSysReadLimit);
  EXPECT_EQ(state.MenuSettings.SaverIdleSeconds, 120);
  // The saver text is cut to 80 characters, however much of the run was read.
  EXPECT_EQ(state.MenuSettings.SaverText, std::string(80, 'S'));
  EXPECT_EQ(dos.open_handles, 0);
}

}  // namespace
}  // namespace shelfwise::fakes
