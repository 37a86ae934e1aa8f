// When the user was last active: keys, the mouse, and the idle time since.
#include <algorithm>

#include "screenkit/shelf/kit.h"
#include "shelfwise/services/services.h"

namespace shelfwise {

// Tracks user activity against values kept in the shared state. NoteInput stamps the moment that
// IdleMs measures from, and RememberMouse stores the pointer cell and release counts that
// MouseActive compares. MouseActive does not update them, so a button release keeps counting as
// activity until RememberMouse runs.
void NoteInput(ShelfState& state) {
  state.LastInputTime = state.machine.clock.Now();
  state.LastInputMs = state.machine.clock.MonotonicMs();
}

int64_t IdleMs(ShelfState& state) {
  // With a stamp of 1000, a last key at 4000 and the clock at 9000, the idle time is 5000.
  const int64_t since = std::max(state.LastInputMs, state.machine.kit.last_key_ms());
  return state.machine.clock.MonotonicMs() - since;
}

bool MouseActive(ShelfState& state) {
  const auto& kit = state.machine.kit;
  return kit.MousePresent() && (kit.mouse_col() != state.RememberedMouseCol ||
                                kit.mouse_row() != state.RememberedMouseRow ||
                                kit.right_releases() != state.RememberedRightReleases ||
                                kit.middle_releases() != state.RememberedMiddleReleases);
}

void RememberMouse(ShelfState& state) {
  const auto& kit = state.machine.kit;
  state.RememberedMouseCol = kit.mouse_col();
  state.RememberedMouseRow = kit.mouse_row();
  state.RememberedRightReleases = kit.right_releases();
  state.RememberedMiddleReleases = kit.middle_releases();
}

}  // namespace shelfwise
