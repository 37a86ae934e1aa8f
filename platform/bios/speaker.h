// The PC speaker: tones with durations, or the terminal bell where no real
// tones can be made.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "platform/clock.h"

namespace platform {

struct Tone {
  int hz = 0;  // 0: a pause
  int ms = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Plays one sound made of tones, each held for its duration.
  virtual void Play(std::span<const Tone> tones) = 0;
};

// On the Linux console real tones (KDMKTONE); elsewhere the bell, once per
// sound. The durations are kept as delays either way.
class RealSpeaker final : public Speaker {
 public:
  RealSpeaker(Clock& clock, std::function<void()> bell);
  ~RealSpeaker() override;
  RealSpeaker(const RealSpeaker&) = delete;
  RealSpeaker& operator=(const RealSpeaker&) = delete;
  void Play(std::span<const Tone> tones) override;

 private:
  Clock& clock_;
  std::function<void()> bell_;
  int console_fd_ = -1;
};

// Records what was played and lets the clock run for the durations.
class FakeSpeaker final : public Speaker {
 public:
  explicit FakeSpeaker(Clock& clock) : clock_(clock) {}
  void Play(std::span<const Tone> tones) override {
    for (const Tone& t : tones) {
      played.push_back(t);
      clock_.SleepMs(t.ms);
    }
    ++sounds;
  }
  std::vector<Tone> played;
  int sounds = 0;

 private:
  Clock& clock_;
};

}  // namespace platform
