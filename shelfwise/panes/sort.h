// The sort orders of the file list and the F5 menu that chooses one.
#pragma once

#include "shelfwise/state/state.h"

namespace shelfwise {

// Sorts FileEntries by SortOrder and SortDescending. Stable: entries with
// equal keys keep their order. By name: the name and extension columns; by
// extension: the extension, then the name; by size: the size in bytes, then
// the name; by date: the modification time (year, month, day, hour, minute,
// second); unsorted: the order of the directory search.
void SortFileList(ShelfState& s);

// The sort menu: order, then (unless unsorted) direction; the list is read
// again with the new order. Esc ends it without reading the list again.
void ChangeSortOrder(ShelfState& s);

}  // namespace shelfwise
