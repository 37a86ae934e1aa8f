// The display line of one file in the file pane.
#include <cstdio>
#include <string>

#include "shelfwise/commands/services.h"
#include "shelfwise/panes/file_list.h"

namespace shelfwise {
namespace {

constexpr size_t kSizeWidth = 8;
constexpr uint64_t kLargestPlain = 99'999'999;

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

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

std::string EntryLine(const platform::FindData& found, bool show_times) {
  const std::string ext = ExtPart(found.name);
  std::string line = Padded(NamePart(found.name).substr(0, 8), 8);
  line += ext.empty() ? "    " : "." + Padded(ext, 3);
  line += "  ";
  line += SizeColumn(found.size);
  line += "   ";
  line += DateColumn(found.time);
  line += "   ";
  line += show_times ? TimeColumn(found.time) : AttributeColumn(found.attr);
  return line;
}

}  // namespace shelfwise
