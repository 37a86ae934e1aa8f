// The choice of a directory of the tree the directory pane shows, as the
// destination of Copy and Move: the list in the directory pane's place has a
// position of its own, so neither pane's highlight moves and nothing has to
// be put back. Every caller gets the same keys and buttons: Enter or the
// left button chooses, Esc or the right button leaves, the list's keys and
// the mouse move the highlight.
#pragma once

#include <string>

#include "shelfwise/state/state.h"

namespace shelfwise {

// Shows the tree whole with the chooser's highlight, starting where the
// tree's highlight is (the pane's own while the directory pane has the
// focus, else its remembered entry), and reads keys until one chooses or
// leaves; the caller shows its prompt. Afterwards the tree is drawn as its
// pane shows it. True with `dos_dir` (ending in '\') when one was chosen.
bool ChooseTreeDirectory(ShelfState& s, std::string& dos_dir);

}  // namespace shelfwise
