// C, option 1: copying the highlighted file, the tagged files or the
// highlighted directory (with everything in it) to a directory of any drive.
#pragma once

#include <string>

#include "shelfwise/state/state.h"

namespace shelfwise {

// The Copy flow from the file pane or the directory pane. The whole copy is
// checked before anything is written (names, path lengths, existing
// targets, free space); nothing is ever overwritten, each file arrives
// whole or not at all, links are copied as links and a directory walk stays
// on its own host file system. The caller reads the file list again.
void CopyFiles(ShelfState& s);

// The directory copy once its questions are answered: the host directory
// `host_source` (DOS name `leaf`) with its files, and with its
// subdirectories too when `deep`, into the host directory `host_dest`
// (ending in '/') of the DOS directory `dest` (ending in '\\'). False when
// the checks refused it (the message shown); true once it ran, a failure on
// the way shown and answered.
bool CopyDirectoryInto(ShelfState& s, const std::string& host_source, const std::string& leaf,
                       const std::string& host_dest, const std::string& dest, bool deep);

}  // namespace shelfwise
