// The choice of a directory of a drive's tree, as the destination of Copy
// and Move: the list in the directory pane's place has a position of its
// own, and another drive's tree is read into a record of its own, so
// neither pane's position nor the tree the panes show changes and nothing
// has to be put back. Every caller gets the same keys and buttons: Enter or
// the left button chooses, Esc or the right button leaves, the list's keys
// and the mouse move the highlight.
#pragma once

#include <string>

#include "shelfwise/state/state.h"

namespace shelfwise {

// Shows the tree of `drive` whole with the chooser's highlight and reads
// keys until one chooses or leaves; the caller shows its prompt. On the
// tree's own drive it starts where the tree pane's highlight is; another
// drive's tree is read from its cache (walked when there is none, or for a
// floppy drive) and starts on that drive's current directory. Afterwards
// the tree is drawn as its pane shows it. True with `dos_dir` (ending in
// '\') when one was chosen.
bool ChooseTreeDirectory(ShelfState& s, char drive, std::string& dos_dir);

}  // namespace shelfwise
