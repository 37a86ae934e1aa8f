// The display line of one file in the file pane.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "shelfwise/panes/file_list.h"

namespace shelfwise {
namespace {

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
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.month % 100, t.day % 100,
                ((t.year % 100) + 100) % 100);
  return buf;
}

std::string TimeColumn(const platform::DosTime& t) {
  const int hour = ((t.hour % 24) + 24) % 24;
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d:%02d%c", shown, ((t.minute % 60) + 60) % 60,
                hour < 12 ? 'a' : 'p');
  return buf;
}

std::string AttributeColumn(uint8_t attr) {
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

// Built in place: the list is made of one line per file of a directory.
std::string MakeLine(std::string_view name, uint64_t size, const platform::DosTime& time,
                     uint8_t attr, bool show_times) {
  std::string line(42, ' ');
  const std::array<char, 12> columns = NameColumns(name);
  std::copy(columns.begin(), columns.end(), line.begin());
  SizeColumn(size).copy(line.data() + 14, 8);
  DateColumn(time).copy(line.data() + 25, 8);
  (show_times ? TimeColumn(time) : AttributeColumn(attr)).copy(line.data() + 36, 6);
  return line;
}

}  // namespace

std::string EntryLine(const platform::FindData& found, bool show_times) {
  return MakeLine(found.name, found.size, found.time, found.attr, show_times);
}

std::string EntryLine(const FileEntry& entry, bool show_times) {
  if (entry.name.empty()) return std::string(kNoFilesFound);
  return MakeLine(entry.name, entry.size, entry.time, entry.attr, show_times);
}

}  // namespace shelfwise
