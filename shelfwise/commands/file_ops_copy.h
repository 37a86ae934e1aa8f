// C, option 1: copying the highlighted file, the tagged files or the
// highlighted directory (with everything in it) to a directory of any drive.
#pragma once

#include "shelfwise/state/state.h"

namespace shelfwise {

// The Copy flow from the file pane or the directory pane. The whole copy is
// checked before anything is written (names, path lengths, existing
// targets, free space); nothing is ever overwritten, each file arrives
// whole or not at all, links are copied as links and a directory walk stays
// on its own host file system. The caller reads the file list again.
void CopyFiles(ShelfState& s);

}  // namespace shelfwise
