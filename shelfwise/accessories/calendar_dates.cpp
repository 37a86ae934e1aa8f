/*
 * Turns a year number into twelve month grids and into the texts made from them, by integer
 * arithmetic alone and with no state kept between calls. BuildYearGrid finds the weekday of 1
 * January once and carries it on from month to month, and WeekLine sets a finished grid as text
 * for both the window and the printout, so the two show the same days. Apart from
 * ClampCalendarYear the functions take the year as given, so a caller that steps the year clamps
 * it first. Month arguments must be 1 to 12, since they index the tables directly.
 */
#include "shelfwise/accessories/calendar_dates.h"

#include <algorithm>

namespace shelfwise {
namespace {

// February stands here with its common-year length; MonthLength puts 29 in its place for a leap
// year.
constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr std::array<std::string_view, 12> kMonthTitles = {
    "        January       ", "        February      ", "         March        ",
    "         April        ", "          May         ", "         June         ",
    "         July         ", "        August        ", "       September      ",
    "        October       ", "        November      ", "        December      ",
};

// Leap years from year 1 through `year`.
int32_t LeapYearsThrough(int32_t year) { return year / 4 - year / 100 + year / 400; }

// The quarters of the printout: three months side by side, the gaps after
// each title and after each week line of a month.
constexpr int kQuarterMonths = 3;
// A title of 22 characters with this gap and a week line of 21 with the next one both make 25
// columns. The two gaps must change together, or the titles drift away from their months.
constexpr std::string_view kTitleGap = "   ";
constexpr std::string_view kWeekGap = "    ";
constexpr int kYearIndent = 33;

}  // namespace

int32_t ClampCalendarYear(int32_t year) {
  return std::clamp(year, kCalendarFirstYear, kCalendarLastYear);
}

bool IsLeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int MonthLength(int32_t year, int month) {
  return month == 2 && IsLeapYear(year) ? 29 : kMonthDays[static_cast<size_t>(month - 1)];
}

int JanuaryFirstWeekday(int32_t year) {
  // Days from 1 January 1901, a Tuesday.
  const int32_t years = year - kCalendarFirstYear;
  // Every year gone by adds 365 days and every leap year among them one more. The count stops at
  // year - 1 because the year's own 29 February comes after its 1 January. For 1995: 365 * 94 +
  // 483 - 460 = 34333.
  const int32_t days =
      365 * years + LeapYearsThrough(year - 1) - LeapYearsThrough(kCalendarFirstYear - 1);
  // Adding 2 puts day 0 on Tuesday, which is 3 when Sunday is 1; adding 7 keeps the sum from going
  // negative for a year before 1901. For 1995, 34333 % 7 is 5, and (5 + 7 + 2) % 7 + 1 gives 1, a
  // Sunday.
  return static_cast<int>(((days % 7 + 7 + 2) % 7) + 1);
}

YearGrid BuildYearGrid(int32_t year) {
  YearGrid grid{};
  int first = JanuaryFirstWeekday(year) - 1;  // the cell of the month's 1st, from 0
  for (int m = 1; m <= 12; ++m) {
    const int length = MonthLength(year, m);
    MonthGrid& month = grid[static_cast<size_t>(m - 1)];
    for (int day = 1; day <= length; ++day) {
      // The latest start is cell 6, so a month of 31 days ends at cell 36 at most, inside the 42
      // cells. Cells not written here keep the 0 that means empty.
      month[static_cast<size_t>(first + day - 1)] = static_cast<uint8_t>(day);
    }
    // The next month starts in the column after this month's last day. January 1995 starts at cell
    // 0, so February starts at (0 + 31) % 7 = 3, a Wednesday.
    first = (first + length) % 7;
  }
  return grid;
}

std::string_view MonthTitle(int month) { return kMonthTitles[static_cast<size_t>(month - 1)]; }

std::string WeekLine(const MonthGrid& grid, int week) {
  std::string line;
  for (int d = 0; d < 7; ++d) {
    const int day = grid[static_cast<size_t>(week * 7 + d)];
    line += day == 0 ? "   " : (day < 10 ? "  " : " ") + std::to_string(day);
  }
  return line;
}

std::string YearTitle(int32_t year) {
  std::string title;
  for (char digit : std::to_string(year)) {
    // The blank goes before each digit but the first, so the title has none at its end to shift
    // the centring.
    if (!title.empty()) title += ' ';
    title += digit;
  }
  return title;
}

std::vector<std::string> YearPrintout(int32_t year) {
  const YearGrid grid = BuildYearGrid(year);
  std::vector<std::string> lines = {"", std::string(kYearIndent, ' ') + std::to_string(year), ""};
  for (int first = 1; first <= 12; first += kQuarterMonths) {
    std::string titles, header;
    for (int m = first; m < first + kQuarterMonths; ++m) {
      titles.append(MonthTitle(m)).append(kTitleGap);
      header.append(kDayHeader).append(kWeekGap);
    }
    lines.push_back(titles);
    lines.push_back(header);
    // All six weeks are printed even when the last are empty, so each quarter takes ten lines with
    // its two blank ones, and the whole printout is 3 + 4 * 10 = 43 lines.
    for (int week = 0; week < kGridWeeks; ++week) {
      std::string line;
      for (int m = first; m < first + kQuarterMonths; ++m) {
        line.append(WeekLine(grid[static_cast<size_t>(m - 1)], week)).append(kWeekGap);
      }
      lines.push_back(line);
    }
    lines.insert(lines.end(), 2, "");
  }
  return lines;
}

}  // namespace shelfwise
