/*
 * Checks the real speaker through a fake clock and a counting bell callback, and the fake speaker
 * through the tones it keeps. Durations are read as the difference between two clock readings, so
 * the tests do not sit through the sounds.
 */
#include "platform/bios/speaker.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

struct SoundCase {
  const char* name;
  std::vector<Tone> tones;
  int bells;
  int64_t ms;
};

TEST(RealSpeaker, BellOncePerSoundAndDurationsAsDelays) {
  // The bell rings once if some tone has both a pitch and a positive length. The tune gives 200 +
  // 50 + 200 + 50 = 500 ms and one bell; a length of -5 adds no time.
  const std::vector<SoundCase> cases = {
      {"key click", {{1000, 5}, {50, 5}}, 1, 10},
      {"error beep", {{700, 100}}, 1, 100},
      {"tune with pauses", {{440, 200}, {0, 50}, {880, 200}, {0, 50}}, 1, 500},
      {"pauses only", {{0, 30}, {0, 20}}, 0, 50},
      {"silent tones", {{1000, 0}, {0, -5}}, 0, 0},
      {"nothing", {}, 0, 0},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    int bells = 0;
    RealSpeaker speaker(
        clock, [&] { ++bells; }, /*use_console=*/false);
    const int64_t start = clock.MonotonicMs();
    speaker.Play(c.tones);
    EXPECT_EQ(bells, c.bells) << c.name;
    EXPECT_EQ(clock.MonotonicMs() - start, c.ms) << c.name;
    EXPECT_FALSE(speaker.real_tones());
  }
}

TEST(RealSpeaker, EachPlayRingsAgain) {
  FakeClock clock;
  int bells = 0;
  RealSpeaker speaker(
      clock, [&] { ++bells; }, false);
  const Tone beep[] = {{700, 100}};
  speaker.Play(beep);
  speaker.Play(beep);
  EXPECT_EQ(bells, 2);
}

TEST(FakeSpeaker, RecordsEveryTone) {
  FakeSpeaker speaker;
  const Tone click[] = {{1000, 5}, {50, 5}};
  speaker.Play(click);
  speaker.Play(click);
  EXPECT_EQ(speaker.plays(), 2);
  ASSERT_EQ(speaker.tones().size(), 4u);
  EXPECT_EQ(speaker.tones()[3], (Tone{50, 5}));
}

}  // namespace
}  // namespace platform
