// The PC speaker: a sound is a run of tones, each a pitch held for a time.
//
// On the Linux console (with the right to) the tones are real (KDMKTONE);
// elsewhere the terminal bell rings once for the whole sound. Either way the
// durations pass as delays on the clock, so that a sound takes its time.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "platform/clock.h"

namespace platform {

struct Tone {
  int hz = 0;  // 0: a pause
  int ms = 0;
  bool operator==(const Tone&) const = default;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Plays the tones one after another and returns when the last has ended.
  virtual void Play(std::span<const Tone> tones) = 0;
};

class RealSpeaker final : public Speaker {
 public:
  // `bell` rings the terminal bell. With `use_console` false the console is
  // not tried (the bell is used everywhere).
  RealSpeaker(Clock& clock, std::function<void()> bell, bool use_console = true);
  ~RealSpeaker() override;
  RealSpeaker(const RealSpeaker&) = delete;
  RealSpeaker& operator=(const RealSpeaker&) = delete;

  void Play(std::span<const Tone> tones) override;
  // Real tones are made (the Linux console took the first one).
  bool real_tones() const { return console_fd_ >= 0; }

 private:
  bool Sound(int hz, int ms);

  Clock& clock_;
  std::function<void()> bell_;
  int console_fd_ = -1;
};

// Records what was played, for tests; takes no time.
class FakeSpeaker final : public Speaker {
 public:
  FakeSpeaker() = default;
  // With a clock, the durations pass on it as a real speaker's would.
  explicit FakeSpeaker(Clock& clock) : clock_(&clock) {}
  void Play(std::span<const Tone> tones) override {
    ++plays_;
    tones_.insert(tones_.end(), tones.begin(), tones.end());
    if (clock_ == nullptr) return;
    for (const Tone& t : tones) clock_->SleepMs(t.ms);
  }
  const std::vector<Tone>& tones() const { return tones_; }
  int plays() const { return plays_; }
  void Clear() {
    tones_.clear();
    plays_ = 0;
  }

 private:
  Clock* clock_ = nullptr;
  std::vector<Tone> tones_;
  int plays_ = 0;
};

}  // namespace platform
