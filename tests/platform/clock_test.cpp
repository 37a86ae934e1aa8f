/*
 * Tests calendar carries and weekdays, by stepping a fake clock and by converting dates to
 * milliseconds and back.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FakeClock, AdvancesAcrossMidnightMonthAndYear) {
  FakeClock clock({2026, 12, 31, 4, 23, 59, 59, 50});
  // 59.50 s plus 0.60 s is 60.10 s, which carries up to the year and leaves 10 hundredths.
  clock.Advance(600);
  ClockReading r = clock.Now();
  EXPECT_EQ(r.year, 2027);
  EXPECT_EQ(r.month, 1);
  EXPECT_EQ(r.day, 1);
  EXPECT_EQ(r.day_of_week, 5);  // a Friday
  EXPECT_EQ(r.hour, 0);
  EXPECT_EQ(r.second, 0);
  EXPECT_EQ(r.hundredths, 10);
  EXPECT_EQ(clock.MonotonicMs(), 600);
}

TEST(FakeClock, DayOfWeekOfKnownDates) {
  struct Case {
    int y, m, d, dow;
  } cases[] = {{1970, 1, 1, 4}, {1994, 12, 24, 6}, {2000, 2, 29, 2}, {2026, 12, 20, 0}};
  for (const auto& c : cases) {
    // The weekday goes in as 0, so 6 for 1994-12-24 must come from the date.
    ClockReading r = ReadingFromLocalMs(LocalMsFromReading({c.y, c.m, c.d, 0, 12, 0, 0, 0}));
    EXPECT_EQ(r.day_of_week, c.dow) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(r.year, c.y);
    EXPECT_EQ(r.month, c.m);
    EXPECT_EQ(r.day, c.d);
  }
}

}  // namespace
}  // namespace platform
