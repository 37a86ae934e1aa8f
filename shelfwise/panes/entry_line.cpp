// The display line of one file in the file pane.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "shelfwise/panes/file_list.h"

namespace shelfwise {
namespace {

// Lays out a file as a 42-column line: name at offset 0, size right-aligned to end at 21, date at
// 25, and time or attributes at 36. Both EntryLine forms go through MakeLine, which writes the
// digits in place and calls the column functions for large sizes, negative months or days, and
// attributes. The two ways must give the same text, so a change to a column's format belongs in
// both.
constexpr size_t kSizeWidth = 8;
constexpr uint64_t kLargestPlain = 99'999'999;

}  // namespace

std::string SizeColumn(uint64_t size) {
  std::string text;
  if (size <= kLargestPlain) {
    text = std::to_string(size);
  } else {
    // Seven digits and a unit letter; a unit of 1024 times the one before.
    static constexpr char kUnits[] = {'K', 'M', 'G', 'T', 'P', 'E'};
    uint64_t value = size;
    size_t unit = 0;
    value /= 1024;
    // Each division rounds down: 100,000,000 gives "97656K", while 10,240,000,000 is 10,000,000 K,
    // one digit too many, and becomes "9765M". The largest 64-bit size stops at "16383P".
    while (value > 9'999'999 && unit + 1 < sizeof(kUnits)) {
      value /= 1024;
      ++unit;
    }
    text = std::to_string(value) + kUnits[unit];
  }
  if (text.size() < kSizeWidth) text.insert(0, kSizeWidth - text.size(), ' ');
  return text;
}

std::string DateColumn(const platform::DosTime& t) {
  char buf[16];
  // The year is brought into 0-99 even when negative: 2024 gives 24, -1 gives 99.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.month % 100, t.day % 100,
                ((t.year % 100) + 100) % 100);
  return buf;
}

std::string TimeColumn(const platform::DosTime& t) {
  const int hour = ((t.hour % 24) + 24) % 24;
  // Hours 0 and 12 both show as 12, told apart by the letter: 0:05 is "12:05a", 13:05 is " 1:05p".
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d:%02d%c", shown, ((t.minute % 60) + 60) % 60,
                hour < 12 ? 'a' : 'p');
  return buf;
}

std::string AttributeColumn(uint8_t attr) {
  // Each attribute has its own place, so read-only with archive is "R  A  ".
  std::string text = "      ";
  if (attr & platform::kAttrReadOnly) text[0] = 'R';
  if (attr & platform::kAttrHidden) text[1] = 'H';
  if (attr & platform::kAttrSystem) text[2] = 'S';
  if (attr & platform::kAttrArchive) text[3] = 'A';
  return text;
}

std::array<char, 12> NameColumns(std::string_view name) {
  std::array<char, 12> columns;
  columns.fill(' ');
  // The last dot splits the name: "notes.tar.gz" fills the columns as "notes.ta.gz ". Without a
  // dot, npos is cut to the name's length and the whole name is the base.
  const size_t dot = name.rfind('.');
  const std::string_view base = name.substr(0, std::min(dot, name.size()));
  base.substr(0, 8).copy(columns.data(), 8);
  if (dot != std::string_view::npos && dot + 1 < name.size()) {
    columns[8] = '.';
    name.substr(dot + 1, 3).copy(columns.data() + 9, 3);
  }
  return columns;
}

namespace {

// Two digits of 0-99 at `at`.
void PutTwoDigits(char* at, int v) {
  at[0] = static_cast<char>('0' + v / 10);
  at[1] = static_cast<char>('0' + v % 10);
}

// Built in place, the columns as SizeColumn, DateColumn, TimeColumn and
// AttributeColumn give them: a line is made each time an entry is drawn.
std::string MakeLine(std::string_view name, uint64_t size, const platform::DosTime& t, uint8_t attr,
                     bool show_times) {
  std::string line(42, ' ');
  const std::array<char, 12> columns = NameColumns(name);
  std::copy(columns.begin(), columns.end(), line.begin());
  if (size <= kLargestPlain) {
    // Digits go in from the right; eight at most reach back to offset 14, and the do loop writes
    // "0" for an empty file.
    char* at = line.data() + 21;
    do {
      *at-- = static_cast<char>('0' + size % 10);
      size /= 10;
    } while (size != 0);
  } else {
    SizeColumn(size).copy(line.data() + 14, 8);
  }
  // A negative value would make PutTwoDigits produce characters that are not digits, so DateColumn
  // formats it instead.
  if (t.month >= 0 && t.day >= 0) {
    char* date = line.data() + 25;
    PutTwoDigits(date, t.month % 100);
    date[2] = '/';
    PutTwoDigits(date + 3, t.day % 100);
    date[5] = '/';
    PutTwoDigits(date + 6, ((t.year % 100) + 100) % 100);
  } else {
    DateColumn(t).copy(line.data() + 25, 8);
  }
  if (show_times) {
    char* time = line.data() + 36;
    const int hour = ((t.hour % 24) + 24) % 24;
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    // Below ten the blank already in the line stays, as "%2d" would leave it.
    if (shown >= 10) time[0] = '1';
    time[1] = static_cast<char>('0' + shown % 10);
    time[2] = ':';
    PutTwoDigits(time + 3, ((t.minute % 60) + 60) % 60);
    time[5] = hour < 12 ? 'a' : 'p';
  } else {
    AttributeColumn(attr).copy(line.data() + 36, 6);
  }
  return line;
}

}  // namespace

std::string EntryLine(const platform::FindData& found, bool show_times) {
  return MakeLine(found.name, found.size, found.time, found.attr, show_times);
}

std::string EntryLine(const FileEntry& entry, bool show_times) {
  // An entry without a name stands for an empty list and shows the message alone.
  if (entry.name.empty()) return std::string(kNoFilesFound);
  return MakeLine(entry.name, entry.size, entry.time, entry.attr, show_times);
}

}  // namespace shelfwise
