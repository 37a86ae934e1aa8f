// D, option 2: deleting the highlighted file, the tagged files or the
// highlighted directory with everything in it.
#pragma once

#include <functional>
#include <string>

#include "shelfwise/state/state.h"

namespace shelfwise {

// A test's stand-in for the host refusing a removal: the errno for a host
// path, or 0 (see RemoveOptions::fault).
using RemoveFault = std::function<int(const std::string& host_path)>;

// The Delete flow from the file pane or the directory pane; the caller reads
// the file list again afterwards.
void DeleteFiles(ShelfState& s, const RemoveFault& fault = {});

}  // namespace shelfwise
