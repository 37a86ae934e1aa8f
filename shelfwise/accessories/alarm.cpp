// The alarm clock: a window with the time and the alarm's text, three beeps
// and a key.
#include <string>

#include "screenkit/shelf/kit.h"
#include "shelfwise/accessories/accessory_keys.h"
#include "shelfwise/accessories/screen_saver.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

using fixed_colour::kBlack, fixed_colour::kWhite, fixed_colour::kYellow;
namespace key = screenkit::key;

constexpr int kBeeps = 3;
constexpr int kBeepPauseMs = 500;
// The text row inside the window's frame: columns 2 to 79.
constexpr int kTextCol = 2;
constexpr size_t kTextWidth = 78;

bool IsMouseCode(uint8_t code) {
  return screenkit::IsMouseButton(code) || (code >= key::kMouseUp && code <= key::kMouseRight);
}

}  // namespace

bool AlarmDue(const MenuSettingsRecord& settings, const platform::ClockReading& now) {
  if (!settings.AlarmArmed) return false;
  // Menu.sys may name a minute no clock shows (25:00, 11:75); it never
  // comes, and must not be read as a later hour or the next day.
  if (settings.AlarmHour > 23 || settings.AlarmMinute > 59) return false;
  const platform::ClockReading at{.year = settings.AlarmYear,
                                  .month = settings.AlarmMonth,
                                  .day = settings.AlarmDay,
                                  .hour = settings.AlarmHour,
                                  .minute = settings.AlarmMinute};
  return platform::LocalMsFromReading(now) >= platform::LocalMsFromReading(at);
}

void RingAlarm(ShelfState& s) {
  auto& kit = s.machine.kit;
  const int fg = Colour(s, ColourRole::kHighlightFg);
  const int bg = Colour(s, ColourRole::kHighlightBg);
  kit.OpenWindowAt(Layout(s).Bottom(), 1, 21, 80, 25, fg, bg, 0);
  kit.DrawBox(1, 21, 80, 24, fg, bg, 2);
  kit.ClearRow(25, kWhite, kBlack);
  kit.PutCentred(21, fg, bg, " Alarm Clock  " + TimeText(s) + " ");
  const std::string& text = s.MenuSettings.AlarmText;
  // A text as wide as the frame's inside or wider fills it from its left
  // edge; centring it would put its start left of the frame or the screen.
  if (text.size() >= kTextWidth) {
    kit.PutText(kTextCol, 23, fg, bg, std::string_view(text).substr(0, kTextWidth));
  } else {
    kit.PutCentred(23, fg, bg, text);
  }
  kit.PutCentred(25, kYellow, kBlack, "Press any key to continue...");
  for (int i = 0; i < kBeeps; ++i) {
    Beep(s);
    kit.Delay(kBeepPauseMs);
  }
  s.MenuSettings.AlarmArmed = false;
  {
    AccessoryKeys bare(kit, nullptr);  // no saver over this, no key hook
    while (IsMouseCode(bare.Read())) {}
  }
  kit.CloseWindow();
  kit.Present();
  // The key was the user's: the saver's idle time starts again from here.
  NoteInput(s);
}

}  // namespace shelfwise
