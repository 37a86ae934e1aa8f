// The calendar: six months of a year over the whole screen, stepped a year
// or ten at a time, the other half-year a key away, the whole year printed.
#pragma once

#include "shelfwise/state/state.h"

namespace shelfwise {

// Runs the calendar over the screen until Esc, then gives the screen back.
// It starts on the current year and the half-year of the current month. The
// keys are read by the kit's key reader, so the idle hook the caller left
// installed goes on running while the calendar waits.
void RunCalendar(ShelfState& s);

}  // namespace shelfwise
