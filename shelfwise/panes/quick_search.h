// The quick search: the highlight goes to the next name that begins with
// the typed characters, in the focused pane.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shelfwise/state/state.h"

namespace shelfwise {

// True for the keys that start a search in either pane: Alt+letter and Alt+digit.
bool IsQuickSearchKey(uint8_t key);
// The first character of the search for a key: the letter of Alt+letter,
// the digit of Alt+digit; for L and F2 the first capital of the highlighted
// tree line. 0 when there is none.
char SearchStartChar(const ShelfState& s, uint8_t key);

// Whether entry i of the focused pane's list begins with `text`: in the
// directory pane the name after the first branch dash of the tree line (a
// line without one, the root, from its start), in the file pane the file name.
bool DirectoryEntryMatches(std::string_view tree_line, std::string_view text);
bool FileEntryMatches(const ShelfState& s, int i, std::string_view text);

// Searches the focused pane from entry `start` on, wrapping to entry 1, and
// gives up after the entry before the highlighted one. On a match the
// highlight moves there (the top row follows) and the pane is drawn;
// otherwise nothing changes. Returns whether it matched.
bool SearchFrom(ShelfState& s, int start, std::string_view text);

// The search dialog for Alt+letter, Alt+digit, and L or F2 in the directory pane.
void QuickSearch(ShelfState& s, uint8_t key);

}  // namespace shelfwise
