// Locate: finds files anywhere on the current drive by name, stops at each
// match and offers to go on, to view the file, or to switch both panes to it.
#pragma once

#include <functional>
#include <string>

#include "shelfwise/state/state.h"

namespace shelfwise {

// Shows a found file, given by its full DOS name.
using ViewFoundFile = std::function<void(ShelfState& s, const std::string& full_name)>;

// L or F2 in the file pane: views found files with the viewer of the menu
// directory.
void LocateFile(ShelfState& s);
// The same with another way of viewing a found file.
void LocateFile(ShelfState& s, const ViewFoundFile& view);

}  // namespace shelfwise
