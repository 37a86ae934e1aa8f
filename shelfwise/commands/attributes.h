// A or F3: the file pane's last column between times and attribute letters,
// and the read-only, hidden, system and archive attributes of the
// highlighted file, of the tagged files or of the highlighted directory.
#pragma once

#include "shelfwise/state/state.h"

namespace shelfwise {

// The "File Attributes" chooser: Display switches the column, Change opens
// the attribute dialog.
void FileAttributes(ShelfState& s);

}  // namespace shelfwise
