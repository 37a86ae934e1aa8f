// Tagging the files of the file pane: the tag menu, the tagged files with
// their bytes, and the question whether a command acts on them or on the
// highlighted file.
#pragma once

#include "shelfwise/state/state.h"

namespace shelfwise {

// Answers of AskTaggedOrHighlighted.
inline constexpr int kTaggedFiles = 1;
inline constexpr int kHighlightedFile = 2;
inline constexpr int kCancelled = 3;

// T or F8 in the file pane: All, Untag all (the menu stays open), Invert,
// by Filter.
void TagMenu(ShelfState& s);

// Tags the entries whose names a DOS search of the listed directory finds
// for `filter` (after clearing every tag): "BAK" is taken as "BAK*.*" and
// ".BAK" as "*.BAK".
void TagByFilter(ShelfState& s, std::string filter);

// Takes the tagged files into Tagged and returns their number. With no tag
// Tagged holds the highlighted entry alone and the count is 0.
int CountTagged(ShelfState& s);

// 1 tagged files, 2 highlighted file, 3 cancelled; without `ask`, 2.
int AskTaggedOrHighlighted(ShelfState& s, bool ask);

}  // namespace shelfwise
