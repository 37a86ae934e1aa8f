// Reading the menu shell's configuration file Menu.sys: screen-saver timing
// and text, the seven colour values and the alarm clock.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/clock.h"
#include "shelfwise/state/state.h"

namespace shelfwise {

// The file's bare name: it lies in the directory the file manager starts in.
inline constexpr const char* kMenuSysName = "Menu.sys";
// At most this many bytes of the file are read; what follows counts as the
// end of the file. A real Menu.sys is a few hundred bytes.
inline constexpr size_t kMenuSysReadLimit = 64 * 1024;

// The settings of the file's bytes, read at the clock reading `now`.
// `open_error` is the DOS error of opening or reading the file (kNone when
// the bytes are the file's); with an error, the values are those of the
// shipped file (DefaultMenuSys) with the fallback alarm. Never fails:
// malformed data give the fallback values of the alarm.
MenuSettingsRecord ParseMenuSettings(std::string_view bytes, const platform::ClockReading& now,
                                     platform::DosError open_error = platform::DosError::kNone);

// Reads Menu.sys from the current directory into state.MenuSettings (with
// today's date, TodayText and AlarmArmed) and sets LastInputTime to now.
// Reports nothing.
void ReadMenuSettings(ShelfState& state);

}  // namespace shelfwise
