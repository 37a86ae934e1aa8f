// The main screen of the file manager: title box, option bar, pane frames
// and headings, hint lines and key line; the key hook and the idle hook.
#pragma once

#include <cstdint>
#include <string_view>

#include "shelfwise/state/state.h"

namespace shelfwise {

inline constexpr std::string_view kMainOptions =
    "_Copy_ _Delete_ _Rename_ _Move_ _New_ _Space_ _Filter_ _Print_ _dOs_ _Esc_";

// The description line of option 1 to 10, 73 characters, blank-padded.
std::string_view OptionDescription(int index);
// The option chosen by a letter key (C, D, R, M, N, S, F, P, O), else 0.
int OptionOfLetter(uint8_t key);

void PaintMainScreen(ShelfState& s);
// What PaintMainScreen draws, with the option bar where it stands (the
// screen drawn anew at another size).
void PaintMainScreenParts(ShelfState& s);
// The heading of the file pane's column of host names.
inline constexpr std::string_view kHostNameHeading = "Host name";
// The whole main screen drawn anew as it stands (the screen took another
// size): the focused pane's list with its highlight, the other one beside it.
void RedrawMainScreen(ShelfState& s);
// Redraws the option bar with OptionIndex highlighted and its description.
void DrawMainOptionBar(ShelfState& s);
// The frames of both panes, the focused one double.
void DrawPaneFrames(ShelfState& s, bool directory_focused);
// The headings of row 8, the focused pane's in the highlight colours.
void DrawPaneHeadings(ShelfState& s, bool directory_focused);
// The end of the key line: "^F8^-Info  " or "^F8^-^T^ag  ".
void DrawKeyLineEnd(ShelfState& s, bool directory_focused);
void DrawAlarmMark(ShelfState& s);
void DrawDateLine(ShelfState& s);

void DispatchKey(ShelfState& s, uint8_t& key);
void IdleRoutine(ShelfState& s);
void InstallHooks(ShelfState& s);

void MainLoop(ShelfState& s);
// Attribute bit 7: blinking characters (true) or bright backgrounds (false).
void SetBrightBackgrounds(ShelfState& s, bool blink);
int StartUp(ShelfState& s);

}  // namespace shelfwise
