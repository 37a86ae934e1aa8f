// The calendar's dates apart from its window: month lengths and weekdays by
// the Gregorian rule, the month grids of a year, and the texts the window
// and the printout share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shelfwise {

// The years the calendar shows; a step past either end stops there. Four
// digits keep the title and the printout in their columns.
inline constexpr int32_t kCalendarFirstYear = 1901;
inline constexpr int32_t kCalendarLastYear = 9999;

int32_t ClampCalendarYear(int32_t year);

// A century year is a leap year only when divisible by 400.
bool IsLeapYear(int32_t year);
// Days of month 1 to 12.
int MonthLength(int32_t year, int month);
// The weekday of 1 January, 1 Sunday to 7 Saturday.
int JanuaryFirstWeekday(int32_t year);

// Six weeks of seven cells, Sunday first: 0 for an empty cell, else the day.
inline constexpr int kGridWeeks = 6;
using MonthGrid = std::array<uint8_t, kGridWeeks * 7>;
// The grids of months 1 to 12, January at [0].
using YearGrid = std::array<MonthGrid, 12>;
YearGrid BuildYearGrid(int32_t year);

// Month 1 to 12's name centred in 22 characters.
std::string_view MonthTitle(int month);
// Each weekday letter right-aligned in three columns, Sunday first.
inline constexpr std::string_view kDayHeader = "  S  M  T  W  T  F  S";
// Week 0 to 5 of a grid: each day right-aligned in three columns, three
// blanks for an empty cell (21 characters).
std::string WeekLine(const MonthGrid& grid, int week);
// The year's digits with a blank between each two: "1 9 9 5".
std::string YearTitle(int32_t year);

// The printout of a whole year, one text a line (without line ends): the
// year, then four quarters of three months side by side.
std::vector<std::string> YearPrintout(int32_t year);

}  // namespace shelfwise
