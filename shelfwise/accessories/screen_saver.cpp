// The screen saver: the saver's text runs through the dark screen until a
// key or the mouse ends it.
#include "shelfwise/accessories/screen_saver.h"

#include <string>

#include "screenkit/shelf/kit.h"
#include "shelfwise/accessories/accessory_keys.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

using Direction = screenkit::ShelfKit::Direction;
using fixed_colour::kBlack;

// The whole screen under the saver waits in this slot of the kit.
constexpr int kSaverSlot = 4;
// How often a click under way is looked at while the saver drops it.
constexpr int kClickPollMs = 20;

// random(n): 0 to n - 1.
int Random(std::mt19937& random, int n) {
  return static_cast<int>(random() % static_cast<unsigned>(n));
}

bool InColourSet(int colour, bool ega_vga) {
  if (ega_vga) return colour != 0 && colour != 8;
  switch (colour) {
    case 2:
    case 3:
    case 6:
    case 7:
    case 10:
    case 11:
    case 14:
    case 15:
      return true;
    default:
      return false;
  }
}

bool UserActive(ShelfState& s) { return s.machine.kit.KeyPressed() || MouseActive(s); }

// Shows the step and waits `ms`, unless the user acts first: true when he did.
// The wait is a wait for input, so that a key ends the saver at once.
bool PauseUnlessActive(ShelfState& s, int ms) {
  auto& kit = s.machine.kit;
  auto& clock = s.machine.clock;
  kit.Present();
  const int64_t end = clock.MonotonicMs() + ms;
  for (;;) {
    if (UserActive(s)) return true;
    const int64_t left = end - clock.MonotonicMs();
    if (left <= 0) return false;
    kit.WaitInput(static_cast<int>(left));
  }
}

// The key or the mouse click that ended the saver must not act on the screen
// underneath. A click's code comes a moment after its button went down, so
// a click under way is waited for and dropped as well.
void DiscardKeys(ShelfState& s) {
  auto& kit = s.machine.kit;
  AccessoryKeys bare(kit, nullptr);  // no saver over this, no key hook
  for (;;) {
    while (kit.KeyPressed()) (void)bare.Read();  // read only to be dropped
    if (!kit.click_pending()) return;
    kit.WaitInput(kClickPollMs);
  }
}

}  // namespace

bool SaverDue(ShelfState& s) {
  const double idle_seconds = s.MenuSettings.SaverIdleSeconds;
  return idle_seconds > 0 && static_cast<double>(IdleMs(s)) / 1000.0 > idle_seconds;
}

SaverPath DrawSaverPath(std::mt19937& random, bool ega_vga, screenkit::ScreenSize size) {
  SaverPath p;
  do p.row = Random(random, size.rows);
  while (p.row == 0);
  do p.col = Random(random, size.cols);
  while (p.col < 16);
  do p.colour = Random(random, 16);
  while (!InColourSet(p.colour, ega_vga));
  return p;
}

bool RunSaverPass(ShelfState& s, const SaverPath& path) {
  auto& kit = s.machine.kit;
  const int r = path.row, c = path.col;
  const int rows = kit.screen().rows();
  const bool from_bottom = r % 2 == 1;
  const int entry_row = from_bottom ? rows : 1;
  // Steps the first character takes along the column before it turns.
  const int turn_after = from_bottom ? rows - r : r - 1;
  // The trailing blanks carry the last character off the screen.
  const int blanks = from_bottom ? rows - r + c : r + c;
  const std::string text = s.MenuSettings.SaverText + std::string(static_cast<size_t>(blanks), ' ');
  const int pause_ms = s.MenuSettings.SaverStepMs & 0xFFFF;

  for (size_t i = 1; i <= text.size(); ++i) {
    kit.PutText(c, entry_row, path.colour, kBlack, text.substr(i - 1, 1));
    if (PauseUnlessActive(s, pause_ms)) return false;
    if (static_cast<int>(i) > turn_after) {
      kit.ScrollArea(1, r, c, r, Direction::kLeft, kBlack, kBlack);
    }
    if (from_bottom) {
      kit.ScrollArea(c, r, c, rows, Direction::kUp, kBlack, kBlack);
    } else {
      kit.ScrollArea(c, 1, c, r, Direction::kDown, kBlack, kBlack);
    }
    if (AlarmDue(s.MenuSettings, s.machine.clock.Now())) RingAlarm(s);
    if (UserActive(s)) return false;
  }
  return true;
}

void RunScreenSaver(ShelfState& s) {
  auto& kit = s.machine.kit;
  kit.SaveScreen(kSaverSlot);
  // The whole screen, however large, goes dark.
  kit.ClearArea(1, 1, kit.screen().cols(), kit.screen().rows(), kBlack, kBlack);
  kit.HideCursor();
  std::mt19937 random(static_cast<uint32_t>(platform::LocalMsFromReading(s.machine.clock.Now())));
  const bool ega_vga = kit.EgaVgaPresent();
  while (RunSaverPass(s, DrawSaverPath(random, ega_vga, kit.screen().size()))) {}
  kit.RestoreScreen(kSaverSlot);
  kit.FreeScreen(kSaverSlot);
  kit.Present();
  DiscardKeys(s);
  RememberMouse(s);
  NoteInput(s);
}

}  // namespace shelfwise
