// A whole file manager on the headless screen over real host directories:
// drive C is a temporary directory, the menu directory is C:\MENU, and the
// DOS services are the host ones, so the panes walk, list and search real
// files.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_dos.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "screenkit/core/headless_console.h"
#include "screenkit/shelf/kit.h"
#include "shelf_harness.h"
#include "shelfwise/shell/main_screen.h"
#include "shelfwise/state/state.h"
#include "support/scratch_dir.h"

namespace shelfwise::testing {

struct HostShelfHarness {
  explicit HostShelfHarness(const platform::ClockReading& start = {2026, 12, 20, 0, 10, 30, 0, 0})
      : clock(start) {
    tree.Dir("c");
    tree.Dir("c/MENU");
    tree.File("c/MENU/Menu.sys", kDefaultMenuSys);
  }

  // Host directories and files below drive C ("DOCS/A.TXT").
  void Dir(const std::string& rel) const { tree.Dir("c/" + rel); }
  void File(const std::string& rel, const std::string& bytes = "",
            const platform::DosTime& t = {2020, 6, 15, 14, 30, 0}) const {
    tree.File("c/" + rel, bytes);
    SetTime(rel, t);
  }
  // The modification time in local time, as the file pane shows it.
  void SetTime(const std::string& rel, const platform::DosTime& t) const {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;
    const time_t when = std::mktime(&tm);
    struct timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, Host(rel).c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  std::string Host(const std::string& rel) const { return tree.Path("c/" + rel); }
  std::string Read(const std::string& rel) const { return tree.Read("c/" + rel); }

  // Builds the machine on the host directories (once); the state has the
  // colours of the default Menu.sys and MenuDirectory C:\MENU. A test may
  // put a HostDos of its own (one that refuses some calls) behind it.
  template <typename HostDosType = platform::HostDos>
  ShelfState& Make() {
    if (state) return *state;
    platform::Settings settings;
    settings.drives = "C=" + tree.Path("c") + more_drives;
    settings.start_directory = tree.Path("c/MENU");
    settings.comspec = comspec;
    dos = std::make_unique<HostDosType>(settings);
    state.emplace(Machine{kit, *dos, clock, printer_in_use != nullptr ? *printer_in_use : printer});
    state->MenuSettings.Colours = kDefaultColours;
    state->MenuDirectory = "C:\\MENU";
    state->CurrentPath = "C:\\";
    return *state;
  }
  // A terminal of another size than 80 x 25, as the kit finds it at start.
  void SetScreenSize(screenkit::ScreenSize size) {
    console.SetSize(size);
    kit.screen().Resize(size);
  }
  // Runs the whole program.
  int Run() { return StartUp(Make()); }

  // Keys for the script: letters (codes below 100h) typed, the rest pressed
  // as BIOS key words.
  void Press(const std::vector<uint16_t>& keys) {
    for (const uint16_t k : keys) {
      if (k < 0x100) {
        console.Type(std::string(1, static_cast<char>(k)));
      } else {
        console.Key(k);
      }
    }
  }

  // Drives besides C (";D=/host/dir"); set before Make.
  std::string more_drives;
  // The command interpreter of the DOS command; set before Make.
  std::string comspec = "/bin/sh";
  // A printer in place of the recording one (a host printer); set before Make.
  platform::Printer* printer_in_use = nullptr;
  test_support::KeepWorkingDirectory keep_cwd;
  test_support::ScratchDir tree;
  platform::FakeClock clock;
  screenkit::HeadlessConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  platform::FakePrinter printer;
  screenkit::ShelfKit kit{console, clock, speaker};
  std::unique_ptr<platform::Dos> dos;
  std::optional<ShelfState> state;
};

}  // namespace shelfwise::testing
