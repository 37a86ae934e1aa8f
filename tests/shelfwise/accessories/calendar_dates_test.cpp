// The calendar's month grids against ncal for 1901 to 2400, a whole
// Gregorian cycle and more, and carried to the last year by that cycle.
#include "shelfwise/accessories/calendar_dates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace shelfwise {
namespace {

// The output of a shell command, or nullopt when it failed.
std::optional<std::string> CommandOutput(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  if (pclose(pipe) != 0) return std::nullopt;
  return out;
}

// ncal -b lays a year out in four bands of three months: a line of names, a
// line of weekday names, six week lines, each month 20 columns and a gap of
// 2, each day in two columns of three. Gives the grids of the years in turn.
std::vector<YearGrid> ParseNcalYears(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<YearGrid> years;
  int month = 0;  // months parsed so far, over all years
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("Su Mo Tu We Th Fr Sa", 0) != 0) continue;
    for (int p = 0; p < 3; ++p, ++month) {
      if (month % 12 == 0) years.emplace_back();
      MonthGrid& grid = years.back()[static_cast<size_t>(month % 12)];
      for (int week = 0; week < kGridWeeks; ++week) {
        const std::string& line = i + 1 + week < lines.size() ? lines[i + 1 + week] : "";
        for (int d = 0; d < 7; ++d) {
          const size_t col = static_cast<size_t>(p * 22 + d * 3);
          const std::string cell = col < line.size() ? line.substr(col, 2) : "";
          grid[static_cast<size_t>(week * 7 + d)] = static_cast<uint8_t>(std::atoi(cell.c_str()));
        }
      }
    }
  }
  return years;
}

TEST(CalendarDates, EveryMonthFrom1901To2400AgreesWithNcal) {
  if (std::system("command -v ncal >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "ncal is not installed (tools/install-deps installs it)";
  }
  constexpr int kLast = 2400;
  const std::optional<std::string> out =
      CommandOutput("for y in $(seq " + std::to_string(kCalendarFirstYear) + " " +
                    std::to_string(kLast) + "); do LC_ALL=C ncal -b -h $y || exit 1; done");
  ASSERT_TRUE(out.has_value()) << "ncal failed";
  const std::vector<YearGrid> peer = ParseNcalYears(*out);
  ASSERT_EQ(peer.size(), static_cast<size_t>(kLast - kCalendarFirstYear + 1));
  for (int32_t year = kCalendarFirstYear; year <= kLast; ++year) {
    const YearGrid ours = BuildYearGrid(year);
    for (int m = 1; m <= 12; ++m) {
      const size_t mi = static_cast<size_t>(m - 1);
      const MonthGrid& theirs = peer[static_cast<size_t>(year - kCalendarFirstYear)][mi];
      EXPECT_EQ(ours[mi], theirs) << "month " << m << " of " << year;
      // The week lines are what the window and the printout show.
      for (int week = 0; week < kGridWeeks; ++week) {
        const std::string line = WeekLine(ours[mi], week);
        ASSERT_EQ(line.size(), kDayHeader.size());
        for (int d = 0; d < 7; ++d) {
          const int day = theirs[static_cast<size_t>(week * 7 + d)];
          EXPECT_EQ(std::atoi(line.substr(static_cast<size_t>(d * 3), 3).c_str()), day)
              << "week " << week << " of month " << m << " of " << year;
        }
      }
    }
    if (::testing::Test::HasFailure()) break;  // one year's faults are enough to read
  }
}

// The calendar repeats every 400 years, so the years checked against ncal
// vouch for every later one; each year also starts the weekday after the
// last one ended, right to the last year.
TEST(CalendarDates, TheCycleCarriesTheCheckedYearsToTheLastYear) {
  for (int32_t year = kCalendarFirstYear; year <= kCalendarLastYear; ++year) {
    const YearGrid grid = BuildYearGrid(year);
    if (year + 400 <= kCalendarLastYear) {
      ASSERT_EQ(grid, BuildYearGrid(year + 400)) << year;
    }
    if (year < kCalendarLastYear) {
      const MonthGrid& december = grid[11];
      int last_cell = 0;
      for (int c = 0; c < static_cast<int>(december.size()); ++c) {
        if (december[static_cast<size_t>(c)] == 31) last_cell = c;
      }
      ASSERT_EQ(JanuaryFirstWeekday(year + 1), (last_cell + 1) % 7 + 1) << year;
    }
  }
}

TEST(CalendarDates, YearsStayWithinTheirFourDigits) {
  struct Case {
    int32_t year, clamped;
  };
  for (const Case& c : std::vector<Case>{{-32768, 1901},
                                         {0, 1901},
                                         {1900, 1901},
                                         {1901, 1901},
                                         {9999, 9999},
                                         {10000, 9999},
                                         {32767 + 10, 9999}}) {
    EXPECT_EQ(ClampCalendarYear(c.year), c.clamped) << c.year;
  }
  EXPECT_EQ(YearTitle(1995), "1 9 9 5");
  EXPECT_EQ(YearTitle(9999), "9 9 9 9");
}

}  // namespace
}  // namespace shelfwise
