// The clock: local date and time, a monotonic tick, and delays.
#pragma once

#include <cstdint>

namespace platform {

struct ClockReading {
  int year = 1980;
  int month = 1;        // 1-12
  int day = 1;          // 1-31
  int day_of_week = 2;  // 0 Sunday .. 6 Saturday
  int hour = 0;         // 0-23
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Local date and time of day.
  virtual ClockReading Now() = 0;
  // Milliseconds on a clock that never goes back; for timeouts and delays.
  virtual int64_t MonotonicMs() = 0;
  // Waits `ms` milliseconds (the speaker's durations, the kit's pauses).
  virtual void SleepMs(int ms) = 0;
};

// The machine's clock (local time zone; faketime applies).
class SystemClock final : public Clock {
 public:
  ClockReading Now() override;
  int64_t MonotonicMs() override;
  void SleepMs(int ms) override;
};

// A clock that stands still until it is advanced: sleeping advances it, and
// the headless console advances it while a script waits.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(const ClockReading& start = {2026, 12, 20, 0, 10, 30, 0, 0});
  ClockReading Now() override;
  int64_t MonotonicMs() override { return mono_ms_; }
  void SleepMs(int ms) override { Advance(ms); }

  void Advance(int64_t ms);
  void Set(const ClockReading& at);

 private:
  int64_t local_ms_ = 0;  // milliseconds since 1970-01-01 00:00 local time
  int64_t mono_ms_ = 0;
};

// Milliseconds since 1970-01-01 of a local date and time (days from civil).
int64_t LocalMsFromReading(const ClockReading& r);
ClockReading ReadingFromLocalMs(int64_t ms);

}  // namespace platform
