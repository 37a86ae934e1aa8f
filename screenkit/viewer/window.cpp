/*
 * Keeps a window's geometry, decorations and error state, and draws it straight into the kit's
 * screen. The first Draw saves the whole screen and the cursor, then paints frame, bars and
 * contents over it; Erase puts back the cells within the frame. Other windows are not redrawn by
 * this, so overlapping windows need to be erased from the top down. Create stores colours and
 * options and leaves the placing to Move, which can be called again after a resize. Setters for
 * texts, dividers and bars change only the stored state, which shows at the next drawing call.
 */
#include "screenkit/viewer/window.h"

#include <algorithm>

#include "screenkit/viewer/commands.h"

namespace screenkit {

namespace {

constexpr uint8_t kArrowUp = 0x1E;
constexpr uint8_t kArrowDown = 0x1F;
constexpr uint8_t kArrowLeft = 0x11;
constexpr uint8_t kArrowRight = 0x10;
constexpr uint8_t kTrack = 0xB0;
constexpr uint8_t kSlider = 0xB2;

}  // namespace

bool KitWindow::OnScreen(int col, int row) const {
  return col >= 1 && col <= kit_.screen().cols() && row >= 1 && row <= kit_.screen().rows();
}

KitWindow::KitWindow(ViewerKit& kit) : kit_(kit) {}

// The kit keeps a plain pointer to a shown window, which must not outlive it. The cells on the
// screen are not restored here.
KitWindow::~KitWindow() { kit_.RemoveWindow(this); }

WindowStatus KitWindow::Create(int x1, int y1, int x2, int y2, const ColourSet& colours,
                               uint32_t options) {
  // Checked before anything is stored, so a refused Create leaves colours and options as they
  // were. Move reads the options for its margin, so they must be set before it is called.
  if (x1 > x2 || y1 > y2 || !OnScreen(x1, y1) || !OnScreen(x2, y2)) {
    return WindowStatus::kBadCoordinates;
  }
  colours_ = colours;
  options_ = options;
  return Move(x1, y1, x2, y2);
}

WindowStatus KitWindow::Move(int x1, int y1, int x2, int y2) {
  if (x1 > x2 || y1 > y2 || !OnScreen(x1, y1) || !OnScreen(x2, y2)) {
    return WindowStatus::kBadCoordinates;
  }
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  const int margin = (options_ & kWindowFramed) ? 1 : 0;
  // The frame is held on the screen: an interior over columns 1 to 80 of an 80-column screen gets
  // its frame on those same columns, not outside them.
  fx1_ = std::max(1, x1 - margin);
  fy1_ = std::max(1, y1 - margin);
  fx2_ = std::min(kit_.screen().cols(), x2 + margin);
  fy2_ = std::min(kit_.screen().rows(), y2 + margin);
  PlaceBars();
  // Saved cells of another screen size cannot be put back cell by cell, so the current screen
  // takes their place.
  if (shown_ && under_.size() != kit_.screen().cells().size()) under_ = kit_.screen().cells();
  return WindowStatus::kOk;
}

void KitWindow::TakeUnder() {
  if (shown_) under_ = kit_.screen().cells();
}

// Leaves the window's cells on the screen. Erase has to come before this call, since it does
// nothing once shown_ is false.
void KitWindow::Dispose() {
  kit_.RemoveWindow(this);
  shown_ = false;
  texts_.clear();
  dividers_.clear();
  vbar_ = ScrollBar{};
  hbar_ = ScrollBar{};
}

void KitWindow::SetFrame(int x1, int y1, int x2, int y2) {
  fx1_ = std::clamp(x1, 1, kit_.screen().cols());
  fy1_ = std::clamp(y1, 1, kit_.screen().rows());
  // Clamped against the first corner, so the frame keeps at least one cell in each direction. The
  // bars follow at the next PlaceBars.
  fx2_ = std::clamp(x2, fx1_, kit_.screen().cols());
  fy2_ = std::clamp(y2, fy1_, kit_.screen().rows());
}

void KitWindow::AddFrameText(std::string text, FrameTextPlace place, int col_offset, int row_offset,
                             ColourPair colour) {
  texts_.push_back(FrameText{std::move(text), place, col_offset, row_offset, colour});
}

void KitWindow::AddDivider(int row_offset, uint8_t left, uint8_t middle, uint8_t right) {
  dividers_.push_back(Divider{row_offset, left, middle, right});
}

void KitWindow::AddScrollBar(bool vertical, int64_t min, int64_t max) {
  ScrollBar& bar = vertical ? vbar_ : hbar_;
  bar.present = true;
  bar.vertical = vertical;
  bar.min = min;
  // The maximum never falls below the minimum, which the clamps in SetScrollRange and
  // SetScrollValue need.
  bar.max = std::max(min, max);
  bar.value = min;
  PlaceBars();
}

void KitWindow::SetScrollRange(bool vertical, int64_t min, int64_t max) {
  ScrollBar& bar = vertical ? vbar_ : hbar_;
  bar.min = min;
  bar.max = std::max(min, max);
  // A value left outside the new range moves to its nearest end: 90 becomes 50 when the range
  // shrinks to 0..50.
  bar.value = std::clamp(bar.value, bar.min, bar.max);
}

void KitWindow::SetScrollValue(bool vertical, int64_t value) {
  ScrollBar& bar = vertical ? vbar_ : hbar_;
  bar.value = std::clamp(value, bar.min, bar.max);
}

void KitWindow::PlaceBars() {
  vbar_.line = fx2_;
  vbar_.first = y1_;
  vbar_.last = y2_;
  hbar_.line = fy2_;
  hbar_.first = x1_;
  hbar_.last = x2_;
}

void KitWindow::DrawBar(const ScrollBar& bar) {
  if (!bar.present) return;
  const uint8_t bar_attr = RoleAttr(colour_role::kScrollBar);
  const uint8_t slider_attr = RoleAttr(colour_role::kSlider);
  const int slider = bar.SliderCell();
  Screen& screen = kit_.screen();
  for (int i = bar.first; i <= bar.last; ++i) {
    uint8_t ch = kTrack;
    uint8_t attr = bar_attr;
    // The ends are tested before the slider, so it cannot replace an arrow. A bar of one cell
    // shows only its first arrow.
    if (i == bar.first) {
      ch = bar.vertical ? kArrowUp : kArrowLeft;
    } else if (i == bar.last) {
      ch = bar.vertical ? kArrowDown : kArrowRight;
    } else if (i == slider) {
      ch = kSlider;
      attr = slider_attr;
    }
    if (bar.vertical) {
      screen.PutChar(bar.line, i, ch, attr);
    } else {
      screen.PutChar(i, bar.line, ch, attr);
    }
  }
}

void KitWindow::DrawScrollBars() {
  PlaceBars();
  DrawBar(vbar_);
  DrawBar(hbar_);
}

// Later steps overwrite earlier ones: filler, lines, corners, dividers, then texts. Dividers thus
// replace the side lines where they meet them, and texts stay readable on the border.
void KitWindow::DrawFrame() {
  Screen& screen = kit_.screen();
  const uint8_t attr = RoleAttr(colour_role::kFrame);
  // The cells between the border and the interior.
  for (int row = fy1_ + 1; row < fy2_; ++row) {
    for (int col = fx1_ + 1; col < fx2_; ++col) {
      // With the frame one cell out there are no such cells; they appear when SetFrame puts it
      // farther away.
      if (col < x1_ || col > x2_ || row < y1_ || row > y2_) screen.PutChar(col, row, ' ', attr);
    }
  }
  for (int col = fx1_ + 1; col < fx2_; ++col) {
    screen.PutChar(col, fy1_, kFrameHorizontal, attr);
    screen.PutChar(col, fy2_, kFrameHorizontal, attr);
  }
  for (int row = fy1_ + 1; row < fy2_; ++row) {
    screen.PutChar(fx1_, row, kFrameVertical, attr);
    screen.PutChar(fx2_, row, kFrameVertical, attr);
  }
  screen.PutChar(fx1_, fy1_, kFrameTopLeft, attr);
  screen.PutChar(fx2_, fy1_, kFrameTopRight, attr);
  screen.PutChar(fx1_, fy2_, kFrameBottomLeft, attr);
  screen.PutChar(fx2_, fy2_, kFrameBottomRight, attr);
  for (const Divider& d : dividers_) {
    const int row = fy1_ + d.row_offset;
    screen.PutChar(fx1_, row, d.left, attr);
    for (int col = fx1_ + 1; col < fx2_; ++col) screen.PutChar(col, row, d.middle, attr);
    screen.PutChar(fx2_, row, d.right, attr);
  }
  for (const FrameText& t : texts_) {
    const uint8_t text_attr = kit_.Pick(t.colour);
    if (t.place == FrameTextPlace::kOffset) {
      kit_.WriteText(fx1_ + t.col_offset, fy1_ + t.row_offset, t.text, text_attr);
      continue;
    }
    // Keeps the corner and one more cell free on each side. In a frame 20 wide the room is 16, and
    // a text of 7 starts 6 cells in, with the odd cell left over on the right.
    const int room = std::max(0, fx2_ - fx1_ + 1 - 4);
    std::string_view text(t.text);
    if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<size_t>(room));
    const int width = fx2_ - fx1_ + 1;
    const int col = fx1_ + (width - static_cast<int>(text.size())) / 2;
    kit_.WriteText(col, t.place == FrameTextPlace::kTopCentre ? fy1_ : fy2_, text, text_attr);
  }
}

void KitWindow::Draw() {
  Screen& screen = kit_.screen();
  // Saved only when not yet shown; a redraw would otherwise save the window's own cells as what
  // lies under it.
  if (!shown_) {
    under_ = screen.cells();
    under_cursor_col_ = screen.cursor_col();
    under_cursor_row_ = screen.cursor_row();
    under_cursor_visible_ = screen.cursor_visible();
    shown_ = true;
  }
  // Done before DrawContents, so that an override already finds this window current.
  kit_.PushWindow(this);
  if (options_ & kWindowFramed) DrawFrame();
  DrawScrollBars();
  if (options_ & kWindowClear) Clear();
  if (cursor_hidden_) kit_.HideCursor();
  DrawContents();
}

void KitWindow::Clear() {
  kit_.screen().Fill(x1_, y1_, x2_, y2_, Cell{' ', RoleAttr(colour_role::kText)});
}

void KitWindow::Erase() {
  if (!shown_) return;
  Screen& screen = kit_.screen();
  // The index below fits only a screen of the saved size; otherwise the cells stay and just the
  // cursor is restored.
  if (under_.size() == screen.cells().size()) {
    for (int row = fy1_; row <= fy2_; ++row) {
      for (int col = fx1_; col <= fx2_; ++col) {
        // Cells lie row by row from index 0: column 3 of row 2 on 80 columns is 80 + 2 = 82.
        screen.Put(col, row, under_[static_cast<size_t>((row - 1) * screen.cols() + col - 1)]);
      }
    }
  }
  screen.SetCursor(under_cursor_col_, under_cursor_row_);
  screen.ShowCursor(under_cursor_visible_);
  shown_ = false;
  kit_.RemoveWindow(this);
}

void KitWindow::WriteAt(int row, int col, std::string_view text, uint8_t attr) {
  // The test on the right edge also keeps the unsigned `room` below from wrapping round.
  if (row < 1 || row > y2_ - y1_ + 1 || col > x2_ - x1_ + 1) return;
  if (col < 1) {
    // Text starting left of the interior loses its hidden part: "abcdef" at column -1 skips 2
    // characters and shows "cdef" from column 1.
    const size_t skip = static_cast<size_t>(1 - col);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    col = 1;
  }
  const size_t room = static_cast<size_t>(x2_ - x1_ + 1 - (col - 1));
  if (text.size() > room) text = text.substr(0, room);
  kit_.WriteText(x1_ + col - 1, y1_ + row - 1, text, attr);
}

KitWindow::Hit KitWindow::HitTest(int col, int row) const {
  Hit hit;
  if (col < fx1_ || col > fx2_ || row < fy1_ || row > fy2_) {
    hit.region = hit_region::kOutside;
    return hit;
  }
  // Works on copies placed from the current frame, because SetFrame does not move the stored bars
  // and this method is const.
  ScrollBar v = vbar_;
  ScrollBar h = hbar_;
  v.line = fx2_;
  v.first = y1_;
  v.last = y2_;
  h.line = fy2_;
  h.first = x1_;
  h.last = x2_;
  if (v.present && col == v.line && row >= v.first && row <= v.last) {
    if (row == v.first) {
      hit.region = hit_region::kUpArrow;
    } else if (row == v.last) {
      hit.region = hit_region::kDownArrow;
    } else {
      hit.region = hit_region::kScrollBar;
      hit.sub_code = row == v.SliderCell() ? hit_sub::kVerticalSlider : hit_sub::kVerticalTrack;
      hit.value = v.ValueAt(row);
    }
    return hit;
  }
  if (h.present && row == h.line && col >= h.first && col <= h.last) {
    if (col == h.first) {
      hit.region = hit_region::kLeftArrow;
    } else if (col == h.last) {
      hit.region = hit_region::kRightArrow;
    } else {
      hit.region = hit_region::kScrollBar;
      hit.sub_code = col == h.SliderCell() ? hit_sub::kHorizontalSlider : hit_sub::kHorizontalTrack;
      hit.value = h.ValueAt(col);
    }
    return hit;
  }
  // Frame cells that belong to no bar count as inside too, not only the interior.
  hit.region = hit_region::kInside;
  return hit;
}

void KitWindow::ReportError(int code, const std::string& message) {
  if (code % 10000 != 0) {
    if (error_proc_) {
      // The procedure takes the code by reference and may change it; the tests below use the
      // changed code.
      error_proc_(unit_code_, code, message);
    } else {
      kit_.ErrorBeep();
    }
  }
  // A fatal error already pending is not lost to a later one of another class.
  if (error_code_ != 0 && FatalClass(error_code_) && !FatalClass(code)) return;
  // A fatal code replaces a pending one, and a code of class 1 to 3 leaves 0. With 8150 pending,
  // 20005 keeps it and 40001 replaces it. Code 0 falls in a fatal class by its division, so it
  // clears what is pending.
  error_code_ = FatalClass(code) ? code : 0;
}

// Reading also clears, so each pending error is handed out once; error_code() looks without
// clearing.
int KitWindow::TakeError() {
  int code = error_code_;
  error_code_ = 0;
  return code;
}

}  // namespace screenkit
