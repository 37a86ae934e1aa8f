/*
 * Converts between calendar readings and milliseconds since 1970 in integer arithmetic, and
 * implements the system and fake clocks. The fake clock keeps its local time as that count and
 * rebuilds the fields on each Now, so the two conversions must stay inverses.
 */
#include "platform/clock.h"

#include <time.h>

#include <chrono>

namespace platform {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int y, int m, int d) {
  // The year starts in March here, which puts the leap day last; January and February belong to
  // the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

int64_t LocalMsFromReading(const ClockReading& r) {
  return DaysFromCivil(r.year, r.month, r.day) * kMsPerDay +
         ((r.hour * 60 + r.minute) * 60 + r.second) * 1000LL + r.hundredths * 10LL;
}

ClockReading ReadingFromLocalMs(int64_t ms) {
  // Rounds down, so that rest is never negative: ms = -1 gives day -1 and rest 86399999.
  int64_t days = ms >= 0 ? ms / kMsPerDay : (ms - kMsPerDay + 1) / kMsPerDay;
  int64_t rest = ms - days * kMsPerDay;
  ClockReading r;
  // The remainder can be as low as -6, and adding 11 keeps it positive: day 0 gives 4, day -1
  // gives 3.
  r.day_of_week = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  r.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  r.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  r.year = static_cast<int>(yoe + era * 400 + (r.month <= 2));
  r.hour = static_cast<int>(rest / 3'600'000);
  r.minute = static_cast<int>(rest / 60'000 % 60);
  r.second = static_cast<int>(rest / 1000 % 60);
  r.hundredths = static_cast<int>(rest % 1000 / 10);
  return r;
}

ClockReading SystemClock::Now() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm;
  time_t secs = ts.tv_sec;
  localtime_r(&secs, &tm);
  ClockReading r;
  r.year = tm.tm_year + 1900;
  r.month = tm.tm_mon + 1;
  r.day = tm.tm_mday;
  r.day_of_week = tm.tm_wday;
  r.hour = tm.tm_hour;
  r.minute = tm.tm_min;
  // A leap second reads as 60, outside the range of a clock reading.
  r.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  r.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
  return r;
}

int64_t SystemClock::MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMs(int ms) {
  if (ms <= 0) return;
  struct timespec ts {
    ms / 1000, (ms % 1000) * 1'000'000L
  };
  // A signal ends nanosleep early with the time left stored in ts, so the loop sleeps just the
  // remainder.
  while (nanosleep(&ts, &ts) != 0) {}
}

FakeClock::FakeClock(const ClockReading& start) { Set(start); }

ClockReading FakeClock::Now() { return ReadingFromLocalMs(local_ms_); }

void FakeClock::Advance(int64_t ms) {
  if (ms <= 0) return;
  local_ms_ += ms;
  mono_ms_ += ms;
}

// The monotonic count stays as it is, so setting the date doesn't disturb running timeouts.
void FakeClock::Set(const ClockReading& at) { local_ms_ = LocalMsFromReading(at); }

}  // namespace platform
