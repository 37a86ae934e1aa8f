// Where the main screen's parts stand on a screen of a given size. At
// 80 x 25 every place is the design's; a larger screen gives the panes its
// extra rows (more tree and file lines, the rows below them move down) and
// the file pane its extra columns (from kHostColumnFrom columns on, a column
// of host names after the time), while the title box, the option bar and
// the key line keep their width, centred.
#pragma once

#include "screenkit/core/screen.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/state/state.h"

namespace shelfwise {

inline constexpr int kHostColumnFrom = 100;

struct ShelfLayout {
  int cols = screenkit::Screen::kCols;
  int rows = screenkit::Screen::kRows;

  int ExtraRows() const { return rows - screenkit::Screen::kRows; }
  // The first column of the parts of the design's width (title box, option
  // bar, date line, key line) less 1: they are centred.
  int Centre() const { return (cols - screenkit::Screen::kCols) / 2; }
  // The panes: frames from row 9 down to PaneBottom, items on rows 10 to
  // LastItemRow; the file pane's frame ends at FileRight.
  int PaneRows() const { return 11 + ExtraRows(); }
  int LastItemRow() const { return 20 + ExtraRows(); }
  int PaneBottom() const { return 21 + ExtraRows(); }
  int FileRight() const { return cols - 1; }
  // The last column inside the file pane.
  int FileInsideRight() const { return cols - 2; }
  // The free-space and summary line, the hint line and the key line.
  int FooterRow() const { return 22 + ExtraRows(); }
  int HintRow() const { return 23 + ExtraRows(); }
  int KeyRow() const { return rows; }
  // The host-name column of the file pane: one blank after the last column
  // of the entry line, one before the frame; 0 wide below kHostColumnFrom.
  // The origins of what the design places on its 80 x 25 screen outside
  // the main screen's parts. Bottom: what stands on rows 21 to 25 (the
  // prompt frame, the message box, the lines written in them), which moves
  // down with the key line, its columns centred as the title box's.
  // Middle: the windows that stand over the panes (information windows,
  // dialogs, menus, the accessories), centred on the screen.
  screenkit::ShelfKit::Origin Bottom() const { return {Centre(), ExtraRows()}; }
  screenkit::ShelfKit::Origin Middle() const { return {Centre(), ExtraRows() / 2}; }
  bool HostColumn() const { return cols >= kHostColumnFrom; }
  int HostCol() const { return 80; }
  int HostWidth() const { return HostColumn() ? FileInsideRight() - HostCol() : 0; }
};

inline ShelfLayout LayoutFor(screenkit::ScreenSize size) { return {size.cols, size.rows}; }
inline ShelfLayout Layout(const ShelfState& s) { return LayoutFor(s.machine.kit.screen().size()); }

}  // namespace shelfwise
