// Running the viewer, the editor and DOS commands from the file manager.
#pragma once

#include <string>

#include "shelfwise/state/state.h"

namespace shelfwise {

// Runs the viewer (key 'V') or the editor (key 'E') of the menu directory on
// a file given by its full DOS name; an empty name means the highlighted file.
void LaunchProgram(ShelfState& s, char program_key, const std::string& file_name);

}  // namespace shelfwise
