// Menu.sys as any file of that name might hold it. Whatever the bytes, the
// settings keep their ranges and the texts their cut lengths, an armed alarm
// is due today, and CR LF reads as LF.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "shelfwise/shell/menu_settings.h"

namespace {

using fuzz::Require;
using shelfwise::MenuSettingsRecord;

// Sunday December 20, 2026, 10:30: the corpus has alarms on this day.
const platform::ClockReading kNow{2026, 12, 20, 0, 10, 30, 15, 40};

bool HasLineEnd(const std::string& text) {
  return text.find_first_of("\r\n\x1A") != std::string::npos;
}

void Check(const MenuSettingsRecord& r) {
  Require(std::isfinite(r.SaverIdleSeconds), "the idle time is not a finite number");
  for (const int colour : r.Colours) {
    Require(colour >= std::numeric_limits<int16_t>::min() &&
                colour <= std::numeric_limits<int16_t>::max(),
            "a colour beyond its 16-bit field");
  }
  Require(r.AlarmMonth <= 12, "an alarm month above 12");
  Require(r.AlarmText.size() <= 255, "the alarm text is longer than 255");
  Require(r.SaverText.size() <= 80, "the screen-saver text is longer than 80");
  Require(!HasLineEnd(r.AlarmText) && !HasLineEnd(r.SaverText), "a text holds a line end");
  if (r.AlarmArmed) {
    Require(r.AlarmMonth == kNow.month && r.AlarmDay == kNow.day && r.AlarmYear == kNow.year,
            "an alarm of another day is armed");
    Require(r.AlarmHour * 60 + r.AlarmMinute >= kNow.hour * 60 + kNow.minute,
            "an alarm of an earlier minute is armed");
  }
}

bool Same(const MenuSettingsRecord& a, const MenuSettingsRecord& b) {
  return a.SaverIdleSeconds == b.SaverIdleSeconds && a.SaverStepMs == b.SaverStepMs &&
         a.Colours == b.Colours && a.AlarmMonth == b.AlarmMonth && a.AlarmDay == b.AlarmDay &&
         a.AlarmYear == b.AlarmYear && a.AlarmHour == b.AlarmHour &&
         a.AlarmMinute == b.AlarmMinute && a.AlarmText == b.AlarmText &&
         a.SaverText == b.SaverText && a.AlarmArmed == b.AlarmArmed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const MenuSettingsRecord r = shelfwise::ParseMenuSettings(bytes, kNow);
  Check(r);

  // The same file with DOS line ends throughout: a lone CR is a line end of
  // its own, so only files without one read alike.
  if (bytes.find('\r') == std::string_view::npos) {
    std::string dos;
    dos.reserve(size + size / 2);
    for (const char c : bytes) {
      if (c == '\n') dos += '\r';
      dos += c;
    }
    Require(Same(r, shelfwise::ParseMenuSettings(dos, kNow)), "CR LF reads otherwise than LF");
  }
  return 0;
}
