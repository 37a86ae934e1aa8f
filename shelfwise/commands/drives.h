// Drive commands: changing the tree's drive, choosing a destination drive,
// the disk space of a drive, the figures of the highlighted directory's
// branch, and the free-space line under the directory pane.
#pragma once

#include <cstdint>

#include "shelfwise/state/state.h"

namespace shelfwise {

// Purpose of SelectDrive: change the tree to the drive; any other letter
// chooses a destination drive.
inline constexpr char kChangeToDrive = 'C';
inline constexpr char kDestinationDrive = 'D';

// Asks for a drive in the prompt frame ("Select The Drive To Change To" or
// "Select The Destination Drive"). The chosen letter is left in
// SelectedDrive. Changing to a drive other than the tree's (or to the tree's
// own again) makes it the current drive at its root and loads its tree: read
// from disk when it is chosen again or is A or B. A destination drive other
// than the tree's is entered at its root and the current drive stays; the
// tree chooser shows its tree. Returns the chooser's last key: Esc or the
// right button when cancelled; Esc as well when the drive could not be
// entered (reported with "X:\", the old directory back and every window
// closed). The caller closes the frame.
uint8_t SelectDrive(ShelfState& s, char purpose);

// Total, used and free bytes of a chosen drive in an information window.
void ShowDiskSpace(ShelfState& s);

// Subdirectories, files and bytes of the highlighted directory's branch,
// running while counted (Esc stops the count; the figures are then marked
// partial) and final when done.
void ShowDirectoryInfo(ShelfState& s);

// The free bytes of the current drive, centred under the directory pane.
void FreeSpaceLine(ShelfState& s);

}  // namespace shelfwise
