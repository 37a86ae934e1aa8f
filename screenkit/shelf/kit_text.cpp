// Screen writes and boxes of the file manager's kit.
#include <algorithm>

#include "screenkit/shelf/kit.h"

namespace screenkit {
namespace {

// One style's six pieces: the corners, one piece for both horizontal edges and one for both
// vertical edges.
struct FrameChars {
  uint8_t tl, h, tr, v, bl, br;
};

// Indexed by style number as it stands, so the order must match styles 0 to 4; row 0 only holds
// the place of "no frame", which DrawFrame turns away before it looks here.
constexpr FrameChars kFrames[] = {
    {' ', ' ', ' ', ' ', ' ', ' '},       {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC}, {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xBD},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE},
};

}  // namespace

// The key time starts at now, so a FlushKeyboard before the first ReadKey measures from here.
ShelfKit::ShelfKit(Console& console, platform::Clock& clock, platform::Speaker& speaker)
    : console_(console),
      clock_(clock),
      speaker_(speaker),
      screen_(console.Size()),
      key_taken_ms_(clock.MonotonicMs()) {}

// The origin is added here, so PutCentred and PutBetween must pass their columns unmoved or it
// would count twice.
void ShelfKit::PutText(int col, int row, int fg, int bg, std::string_view text) {
  screen_.PutString(ScreenCol(col), ScreenRow(row), text, Attr(fg, bg));
}

void ShelfKit::PutCentred(int row, int fg, int bg, std::string_view text) {
  // Centres on the design's 80 columns, whatever the screen's width: 10 characters start at 40 - 5
  // = 35.
  PutText(40 - static_cast<int>(text.size()) / 2, row, fg, bg, text);
}

void ShelfKit::PutBetween(int col1, int col2, int row, int fg, int bg, std::string_view text) {
  const int width = col2 - col1 + 1;
  const int len = static_cast<int>(text.size());
  // For columns 10 to 20 and 4 characters, the start is 10 + (11 - 4) / 2 = 13. A text too long
  // starts at col1 and is not cut, so it can run past col2.
  const int start = len < width ? col1 + (width - len) / 2 : col1;
  PutText(start, row, fg, bg, text);
}

void ShelfKit::PutPlain(int col, int row, std::string_view text) {
  screen_.PutStringPlain(ScreenCol(col), ScreenRow(row), text);
}

void ShelfKit::ClearArea(int x1, int y1, int x2, int y2, int fg, int bg) {
  FillArea(x1, y1, x2, y2, ' ', fg, bg);
}

void ShelfKit::FillArea(int x1, int y1, int x2, int y2, uint8_t ch, int fg, int bg) {
  screen_.Fill(ScreenCol(x1), ScreenRow(y1), ScreenCol(x2), ScreenRow(y2), Cell{ch, Attr(fg, bg)});
}

void ShelfKit::PutHotKeyText(int col, int row, int hot_fg, int hot_bg, int fg, int bg,
                             std::string_view text) {
  bool hot = false;
  int c = ScreenCol(col);
  row = ScreenRow(row);
  for (char ch : text) {
    // The mark switches colours and takes no cell: "^F^ile" fills four cells, the F in the hot
    // colours.
    if (ch == '^') {
      hot = !hot;
      continue;
    }
    screen_.PutChar(c++, row, static_cast<uint8_t>(ch), hot ? Attr(hot_fg, hot_bg) : Attr(fg, bg));
  }
}

void ShelfKit::DrawBox(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  ClearArea(x1, y1, x2, y2, fg, bg);
  DrawFrame(x1, y1, x2, y2, fg, bg, style);
}

void ShelfKit::DrawFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  // Must come before the table lookup. Style 0 ends here, which leaves DrawBox with a plain filled
  // area; a rectangle one column or one row wide gets no frame either.
  if (style <= 0 || style > 4 || x2 <= x1 || y2 <= y1) return;
  const FrameChars& f = kFrames[style];
  x1 = ScreenCol(x1);
  x2 = ScreenCol(x2);
  y1 = ScreenRow(y1);
  y2 = ScreenRow(y2);
  const uint8_t a = Attr(fg, bg);
  for (int c = x1 + 1; c < x2; ++c) {
    screen_.PutChar(c, y1, f.h, a);
    screen_.PutChar(c, y2, f.h, a);
  }
  for (int r = y1 + 1; r < y2; ++r) {
    screen_.PutChar(x1, r, f.v, a);
    screen_.PutChar(x2, r, f.v, a);
  }
  screen_.PutChar(x1, y1, f.tl, a);
  screen_.PutChar(x2, y1, f.tr, a);
  screen_.PutChar(x1, y2, f.bl, a);
  screen_.PutChar(x2, y2, f.br, a);
}

void ShelfKit::OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  OpenWindowAt(origin_, x1, y1, x2, y2, fg, bg, style);
}

void ShelfKit::OpenWindowAt(Origin origin, int x1, int y1, int x2, int y2, int fg, int bg,
                            int style) {
  const bool shadow = style >= 5;
  const Origin before = origin_;
  // Set before the corners are worked out, and left in force so that later writes land in the
  // window.
  origin_ = origin;
  // The screen's places of the window's corners.
  const int sx1 = ScreenCol(x1), sy1 = ScreenRow(y1), sx2 = ScreenCol(x2), sy2 = ScreenRow(y2);
  // Past the limit a window is drawn but its background is not kept. The count of such windows
  // holds back ApplyResize until CloseWindowsTo(0).
  if (windows_.size() < kMaxSavedWindows) {
    // Taken before anything is drawn, with room for the shadow: a shadowed window at columns 10 to
    // 30, rows 5 to 12 records 9 to 30 and 5 to 13.
    SavedWindow w{std::max(1, sx1 - (shadow ? 1 : 0)),
                  sy1,
                  sx2,
                  std::min(screen_.rows(), sy2 + (shadow ? 1 : 0)),
                  screen_.size(),
                  screen_.cells(),
                  screen_.cursor_col(),
                  screen_.cursor_row(),
                  screen_.cursor_visible(),
                  before};
    windows_.push_back(w);
  } else {
    ++unsaved_windows_;
  }
  DrawBox(x1, y1, x2, y2, fg, bg, shadow ? style - 5 : style);
  if (shadow) {
    const Cell block{0xDB, 0x08};
    // The shadow falls to the left and below, one row down and one column left of the window: for
    // that window, column 9 on rows 6 to 13 and row 13 from column 9 to 29.
    for (int r = sy1 + 1; r <= sy2 + 1; ++r) screen_.Put(sx1 - 1, r, block);
    for (int c = sx1 - 1; c < sx2; ++c) screen_.Put(c, sy2 + 1, block);
  }
}

void ShelfKit::CloseWindow() {
  if (windows_.empty()) return;
  const SavedWindow& w = windows_.back();
  // Kept before a resize, the cells belong to a screen that is gone: the
  // redraw at the new size put up what lies under the window.
  if (w.size == screen_.size()) {
    for (int r = w.y1; r <= w.y2; ++r) {
      for (int c = w.x1; c <= w.x2; ++c) {
        // Cells lie row by row from index 0 while places count from 1: column 9, row 5 of 80
        // columns is 4 * 80 + 9 - 1 = 328. Only the window's rectangle is put back, so changes
        // outside it stay.
        screen_.Put(c, r, w.cells[static_cast<size_t>((r - 1) * w.size.cols + c - 1)]);
      }
    }
  }
  screen_.SetCursor(w.cursor_col, w.cursor_row);
  screen_.ShowCursor(w.cursor_visible);
  origin_ = w.before;
  // Last, because w refers to the entry removed here.
  windows_.pop_back();
}

void ShelfKit::CloseWindowsTo(int count) {
  while (WindowCount() > count && !windows_.empty()) CloseWindow();
  // Windows without a saved background cannot be closed one by one, so their count is cleared only
  // when all go.
  if (count == 0) unsaved_windows_ = 0;
}

void ShelfKit::SaveScreen(int slot) {
  if (slot < 1 || slot > kSlots) return;
  Slot& s = slots_[slot - 1];
  // A used slot makes ApplyResize wait, so each save needs a FreeScreen in the end. Saving to a
  // used slot replaces its contents.
  s.used = true;
  s.cells = screen_.cells();
  s.cursor_col = screen_.cursor_col();
  s.cursor_row = screen_.cursor_row();
  s.cursor_visible = screen_.cursor_visible();
}

void ShelfKit::RestoreScreen(int slot) {
  if (slot < 1 || slot > kSlots || !slots_[slot - 1].used) return;
  const Slot& s = slots_[slot - 1];
  // The slot stays used afterwards and can be restored again.
  screen_.SetCells(s.cells);
  screen_.SetCursor(s.cursor_col, s.cursor_row);
  screen_.ShowCursor(s.cursor_visible);
}

void ShelfKit::FreeScreen(int slot) {
  if (slot >= 1 && slot <= kSlots) slots_[slot - 1].used = false;
}

bool ShelfKit::SlotUsed(int slot) const {
  return slot >= 1 && slot <= kSlots && slots_[slot - 1].used;
}

void ShelfKit::ScrollArea(int x1, int y1, int x2, int y2, Direction direction, int fg, int bg) {
  x1 = ScreenCol(x1);
  x2 = ScreenCol(x2);
  y1 = ScreenRow(y1);
  y2 = ScreenRow(y2);
  const Cell blank{' ', Attr(fg, bg)};
  switch (direction) {
    case Direction::kUp:
      // Copies from the side the contents move towards, so each row is read before it is
      // overwritten; the other directions order their loops for the same reason.
      for (int r = y1; r < y2; ++r)
        for (int c = x1; c <= x2; ++c) screen_.Put(c, r, screen_.Get(c, r + 1));
      for (int c = x1; c <= x2; ++c) screen_.Put(c, y2, blank);
      break;
    case Direction::kDown:
      for (int r = y2; r > y1; --r)
        for (int c = x1; c <= x2; ++c) screen_.Put(c, r, screen_.Get(c, r - 1));
      for (int c = x1; c <= x2; ++c) screen_.Put(c, y1, blank);
      break;
    case Direction::kLeft:
      for (int r = y1; r <= y2; ++r) {
        for (int c = x1; c < x2; ++c) screen_.Put(c, r, screen_.Get(c + 1, r));
        screen_.Put(x2, r, blank);
      }
      break;
    case Direction::kRight:
      for (int r = y1; r <= y2; ++r) {
        for (int c = x2; c > x1; --c) screen_.Put(c, r, screen_.Get(c - 1, r));
        screen_.Put(x1, r, blank);
      }
      break;
  }
}

void ShelfKit::RestoreStartMode() {
  // Closing windows puts back their cells and cursor, so it has to precede the clearing and the
  // cursor calls. Screen slots are left as they are.
  CloseWindowsTo(0);
  screen_.Clear(0x07);
  screen_.SetBlink(true);
  screen_.SetCursor(1, 1);
  screen_.ShowCursor(true);
  Present();
}

void ShelfKit::SetTextWindow(int x1, int y1, int x2, int y2) {
  // Kept as given, without the origin; ApplyResize later replaces the right and bottom edges with
  // the new screen size.
  text_window_[0] = x1;
  text_window_[1] = y1;
  text_window_[2] = x2;
  text_window_[3] = y2;
}

}  // namespace screenkit
