// A whole file-manager machine for tests: the kit on a headless console with
// a fake clock, speaker, printer and DOS, and the shared state on them.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "fake_dos.h"
#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "screenkit/core/headless_console.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/state/state.h"

namespace shelfwise::fakes {

// A speaker that holds each tone for its duration on the clock, as the real
// one does, and records what it played.
class TimedSpeaker final : public platform::Speaker {
 public:
  explicit TimedSpeaker(platform::Clock& clock) : clock_(clock) {}
  void Play(std::span<const platform::Tone> tones) override {
    for (const platform::Tone& t : tones) {
      played.push_back(t);
      clock_.SleepMs(t.ms);
    }
    ++sounds;
  }
  std::vector<platform::Tone> played;
  int sounds = 0;

 private:
  platform::Clock& clock_;
};

struct ServicesFixture : ::testing::Test {
  ServicesFixture() { state.MenuSettings.Colours = kDefaultColours; }

  platform::FakeClock clock;
  screenkit::HeadlessConsole console{clock};
  TimedSpeaker speaker{clock};
  screenkit::ShelfKit kit{console, clock, speaker};
  FakeDos dos;
  platform::FakePrinter printer;
  ShelfState state{Machine{kit, dos, clock, printer}};
};

}  // namespace shelfwise::fakes
