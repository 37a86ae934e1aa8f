// The prompt line the long file operations share: their last question,
// their progress, and what happens after a file fails.
#pragma once

#include <string_view>

#include "shelfwise/state/state.h"

namespace shelfwise {

// One line of text centred on the prompt line of the open frame.
void PromptLine(ShelfState& s, std::string_view text);

// "Press F2 to begin": F2 begins, Esc or the right button abandons.
bool AskBegin(ShelfState& s);

// True when an Esc is waiting among the keys typed meanwhile.
bool EscWaiting(ShelfState& s);

// After a failure: Esc ends the operation, any other key goes on.
bool GoOn(ShelfState& s);

}  // namespace shelfwise
