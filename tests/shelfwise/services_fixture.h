// A whole file-manager machine for tests: the kit on a headless console with
// a fake clock, speaker, printer and DOS, and the shared state on them.
#pragma once

#include <gtest/gtest.h>

#include "fake_dos.h"
#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "screenkit/core/headless_console.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/shell/state.h"

namespace shelfwise::fakes {

struct ServicesFixture : ::testing::Test {
  ServicesFixture() { state.MenuSettings.Colours = {7, 15, 14, 11, 1, 0, 4}; }

  platform::FakeClock clock;
  screenkit::HeadlessConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  screenkit::ShelfKit kit{console, clock, speaker};
  FakeDos dos;
  platform::FakePrinter printer;
  ShelfState state{Machine{kit, dos, clock, printer}};
};

}  // namespace shelfwise::fakes
