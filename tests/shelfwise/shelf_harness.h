// A whole file manager on the headless screen: scripted keys, an injected
// clock, a DOS in memory and a printer that records.
#pragma once

#include <string>

#include "fake_dos.h"
#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "screenkit/core/headless_console.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/shell/main_screen.h"
#include "shelfwise/state/default_menu_sys.h"
#include "shelfwise/state/state.h"

namespace shelfwise::testing {

inline const std::string kDefaultMenuSys = DefaultMenuSys();

// True when some row of the screen holds `text`.
inline bool ScreenShows(const screenkit::Screen& s, const std::string& text) {
  for (int r = 1; r <= 25; ++r) {
    if (s.RowText(r).find(text) != std::string::npos) return true;
  }
  return false;
}

// True when the message box of an error stands on the screen.
inline bool ShowsError(const screenkit::Screen& s) { return s.RowText(21, 37, 43) == " ERROR "; }
// The message line of the error box on the screen; empty when there is none.
inline std::string ErrorLine(const screenkit::Screen& s) {
  return ShowsError(s) ? s.RowText(23) : "";
}

struct ShelfHarness {
  explicit ShelfHarness(const platform::ClockReading& start = {2026, 12, 20, 0, 10, 30, 0, 0},
                        const char* menu_sys = kDefaultMenuSys.c_str())
      : clock(start) {
    if (menu_sys != nullptr) dos.files["C:\\MENU\\MENU.SYS"] = menu_sys;
  }

  // A terminal of another size than 80 x 25, as the kit finds it at start.
  void SetScreenSize(screenkit::ScreenSize size) {
    console.SetSize(size);
    kit.screen().Resize(size);
  }
  int Run() { return StartUp(state); }

  platform::FakeClock clock;
  screenkit::HeadlessConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  fakes::FakeDos dos;
  platform::FakePrinter printer;
  screenkit::ShelfKit kit{console, clock, speaker};
  ShelfState state{Machine{kit, dos, clock, printer}};
};

}  // namespace shelfwise::testing
