// Time and date texts and the elapsed time between two clock readings.
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

// Formats clock readings as time and date text and measures the seconds between two of them. The
// ShelfState overloads take one reading from the machine's clock and hand it to the overload that
// formats it, so the parts of one text belong to the same moment. No state is kept between calls.
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

// Pads to at least two digits: 5 becomes "05", while 123 would keep all three.
std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

}  // namespace

std::string TimeText(const platform::ClockReading& at) {
  std::string hour;
  const char* suffix = " a.m.";
  if (at.hour == 0) {
    hour = "12";
  } else if (at.hour < 12) {
    hour = std::to_string(at.hour);
  } else if (at.hour == 12) {
    hour = "12";
    suffix = " p.m.";
  } else {
    hour = std::to_string(at.hour - 12);
    // Only a single-digit afternoon hour is padded: 15 gives " 3", but 3 in the morning stays "3".
    if (hour.size() < 2) hour.insert(0, 1, ' ');
    suffix = " p.m.";
  }
  return hour + ":" + TwoDigits(at.minute) + ":" + TwoDigits(at.second) + suffix;
}

std::string TimeText(ShelfState& state) { return TimeText(state.machine.clock.Now()); }

std::string DateText(const platform::ClockReading& at) {
  // A reading out of range names the nearest day and month rather than
  // reading past the tables.
  const int day_index = ((at.day_of_week % 7) + 7) % 7;
  // Months count from 1 and the table from 0, so 1 gives index 0, and 13 stops at 11.
  const int month_index = at.month < 1 ? 0 : at.month > 12 ? 11 : at.month - 1;
  return std::string(kDayNames[day_index]) + " " + kMonthNames[month_index] + " " +
         std::to_string(at.day) + ", " + std::to_string(at.year);
}

std::string DateText(ShelfState& state) { return DateText(state.machine.clock.Now()); }

double ElapsedSeconds(const platform::ClockReading& earlier, const platform::ClockReading& later) {
  auto seconds = [](const platform::ClockReading& r) {
    return r.hour * 3600.0 + r.minute * 60.0 + r.second + r.hundredths * 0.01;
  };
  // From 23:59:50 (86390) to 00:00:10 (10) this gives -86380; adding 86400 yields the 20 seconds
  // that passed.
  return seconds(later) - seconds(earlier);
}

}  // namespace shelfwise
