// The help screens: a list of topics on the left, the page of the
// highlighted topic on the right, and a quick key for each command.
#pragma once

#include "shelfwise/state/state.h"

namespace shelfwise {

// Runs the help over the main screen until Esc or the right mouse button
// and gives the screen back as it was. The help runs the panes' own list,
// which clears every tag: the caller saves the list's state before and
// restores it after.
void ShowHelp(ShelfState& s);

}  // namespace shelfwise
