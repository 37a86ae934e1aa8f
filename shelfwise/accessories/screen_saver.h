// The screen saver and the alarm clock, both run from the idle routine: the
// saver after SaverIdleSeconds without a key or the mouse, the alarm at the
// first idle moment at or after its minute.
#pragma once

#include <cstdint>
#include <random>

#include "platform/clock.h"
#include "screenkit/core/screen.h"
#include "shelfwise/state/state.h"

namespace shelfwise {

// The saver's text runs through the dark screen in random places and colours
// until a key (which is discarded) or the mouse ends it; then the screen comes
// back whole and LastInputTime is now. Rings the alarm when it comes due.
void RunScreenSaver(ShelfState& s);

// True when SaverIdleSeconds is above 0 and the user has been idle longer
// than that on the monotonic clock.
bool SaverDue(ShelfState& s);

// The alarm window over rows 21 to 25 with the time and AlarmText, three
// beeps, then a key (mouse actions do not end it); AlarmArmed is cleared and
// the screen under the window comes back.
void RingAlarm(ShelfState& s);

// True while the alarm is armed and its date and minute have come: at the
// minute or any time after it, so that a minute the program spent busy does
// not lose the alarm.
bool AlarmDue(const MenuSettingsRecord& settings, const platform::ClockReading& now);

// One pass of the saver's text: down or up column `col` (16 to 79) to row
// `row` (1 to 24), then left along that row, in `colour` on black. The text
// enters at the bottom edge for an odd row, at the top edge for an even one.
struct SaverPath {
  int row = 1;
  int col = 16;
  int colour = 15;
};

// A path drawn by the saver's rules: row 1 to 24, column 16 to 79 (on a
// larger screen to its last row and column but one), a colour
// of the adapter's set (every colour but black and dark grey on EGA or VGA;
// 2, 3, 6, 7, 10, 11, 14, 15 otherwise).
// The path lies on a screen of `size` (the design's 80 x 25 unless the
// terminal is larger).
SaverPath DrawSaverPath(std::mt19937& random, bool ega_vga, screenkit::ScreenSize size = {});

// Runs the text once along the path, with SaverStepMs (its low 16 bits)
// between the steps; false when a key or the mouse ended it on the way.
bool RunSaverPass(ShelfState& s, const SaverPath& path);

}  // namespace shelfwise
