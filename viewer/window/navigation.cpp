// The browser's vertical navigation: the window's place over the file
// (`TopPos` is the start of the line or row in the top row and `TopLine` its
// number; `BottomPos` the start of the one in the bottom row), moves by
// lines, pages, to either end and to an offset, and the vertical scroll bar,
// which maps the file by bytes. Moves compute their new place first and
// take it only when every walk has succeeded.
#include <algorithm>

#include "viewer/window/browser.h"

namespace lumapage {

ViewerStatus FileBrowser::Redraw() {
  buffer_.SetCursorToTop();
  for (int row = y1(); row <= y2(); ++row) {
    if (row == y2()) buffer_.place.bottom_pos = Cursor().cur_pos();
    ViewerStatus rc = DrawLine(row);
    if (rc != kOk) return rc;
    // Hexadecimal rows advance by themselves; the bottom line needs no walk.
    if (!HexMode() && row < y2()) {
      rc = Cursor().NextLine();
      if (rc != kOk) return rc;
    }
  }
  UpdateScrollBars();
  return kOk;
}

ViewerStatus FileBrowser::GoTo(int64_t offset, int64_t line) {
  buffer_.place.top_pos = offset;
  buffer_.place.top_line = line;
  buffer_.SetCursorToTop();
  if (IsCurrent()) return Redraw();
  return kOk;
}

ViewerStatus FileBrowser::LineUp() {
  WindowPlace& place = buffer_.place;
  if (place.top_pos <= 0) return kOk;
  buffer_.SetCursorToTop();
  ViewerStatus rc = Cursor().PrevLine();
  if (rc != kOk) return rc;
  const int64_t top = Cursor().cur_pos();
  if (place.bottom_pos >= LastPos()) {
    Cursor().MoveTo(top);
    for (int i = 0; i < Rows() - 1; ++i) {
      rc = Cursor().NextLine();
      if (rc != kOk) return rc;
    }
  } else {
    buffer_.SetCursorToBottom();
    rc = Cursor().PrevLine();
    if (rc != kOk) return rc;
  }
  place.bottom_pos = Cursor().cur_pos();
  place.top_pos = top;
  place.top_line -= 1;
  kit_.ScrollDown(x1(), y1(), x2(), y2(), TextAttr());
  Cursor().MoveTo(top);
  return DrawLine(y1());
}

ViewerStatus FileBrowser::LineDown() {
  WindowPlace& place = buffer_.place;
  if (HexMode() && place.top_pos >= buffer_.RowStart(LastPos())) {
    if (place.line_total == 0) place.line_total = place.top_line;
    return kOk;
  }
  if (place.top_pos >= LastPos()) {
    if (place.line_total == 0) place.line_total = place.top_line;
    return kOk;
  }
  buffer_.SetCursorToTop();
  ViewerStatus rc = Cursor().NextLine();
  if (rc != kOk) return rc;
  const int64_t top = Cursor().cur_pos();
  buffer_.SetCursorToBottom();
  rc = Cursor().NextLine();
  if (rc != kOk) return rc;
  place.top_pos = top;
  place.top_line += 1;
  place.bottom_pos = Cursor().cur_pos();
  kit_.ScrollUp(x1(), y1(), x2(), y2(), TextAttr());
  return DrawLine(y2());
}

ViewerStatus FileBrowser::PageDown() {
  WindowPlace& place = buffer_.place;
  if (place.top_pos >= LastPos()) return kOk;
  buffer_.SetCursorToTop();
  int64_t line = place.top_line;
  for (int i = 0; i < Rows() - 1; ++i) {
    if (Cursor().cur_pos() < LastPos()) {
      const ViewerStatus rc = Cursor().NextLine();
      if (rc != kOk) return rc;
      ++line;
    } else if (place.line_total == 0) {
      place.line_total = HexMode() ? buffer_.RowNumber(LastPos()) : line;
    }
  }
  if (HexMode() && Cursor().cur_pos() > LastPos()) {
    place.top_line = buffer_.RowNumber(LastPos());
    place.top_pos = buffer_.RowStart(LastPos());
  } else {
    place.top_pos = Cursor().cur_pos();
    place.top_line = line;
  }
  return Redraw();
}

ViewerStatus FileBrowser::PageUp() {
  WindowPlace& place = buffer_.place;
  if (place.top_pos <= 0) return kOk;
  buffer_.SetCursorToTop();
  int64_t line = place.top_line;
  for (int i = 0; i < Rows() - 1; ++i) {
    if (Cursor().cur_pos() <= 0) continue;
    const ViewerStatus rc = Cursor().PrevLine();
    if (rc != kOk) return rc;
    --line;
  }
  place.top_pos = Cursor().cur_pos();
  place.top_line = line;
  return Redraw();
}

ViewerStatus FileBrowser::ToTop() {
  if (TopPos() > 0) return GoTo(0, 1);
  return kOk;
}

ViewerStatus FileBrowser::ToEnd(bool without_paging_back) {
  WindowPlace& place = buffer_.place;
  if (place.top_pos >= LastPos()) return kOk;
  ViewerStatus rc = buffer_.CountLines();
  if (rc != kOk) return rc;
  // The walks start from the end; a stopped or failed one puts the window
  // back where it was (the line total stays known).
  const WindowPlace kept = place;
  if (HexMode()) {
    // The row that holds the last byte is the last row, also when it is the
    // only one.
    place.top_pos = buffer_.RowStart(LastPos());
    place.top_line = place.line_total;
    buffer_.SetCursorToTop();
    if (!without_paging_back) rc = PageUp();
  } else {
    place.top_pos = LastPos();
    place.top_line = place.line_total;
    buffer_.SetCursorToTop();
    if (!without_paging_back) {
      rc = PageUp();
    } else {
      rc = Cursor().PrevLine();
      if (rc == kOk) rc = Cursor().NextLine();
      if (rc == kOk) place.top_pos = Cursor().cur_pos();
    }
  }
  if (rc != kOk) {
    place = kept;
    buffer_.SetCursorToTop();
  }
  return rc;
}

ViewerStatus FileBrowser::TakeGrowth() {
  bool grew = false;
  const ViewerStatus rc = buffer_.TakeGrowth(grew);  // an error is reported there
  if (rc != kOk) return rc;
  if (grew) SetScrollRanges();
  return kOk;
}

ViewerStatus FileBrowser::Follow() {
  // Each look at the size comes after this long without a key.
  constexpr int kFollowPollMs = 200;
  for (bool first = true;; first = false) {
    const int64_t last = LastPos();
    ViewerStatus rc = TakeGrowth();
    if (rc != kOk) return rc;
    if (first || LastPos() != last) {
      rc = ToEnd(false);
      if (rc == kOk) rc = Redraw();
      if (rc != kOk) return rc;
      buffer_.set_working(kWorkingIdle);
      UpdateStatus();
      kit_.Present();
    }
    if (kit_.WaitForKey(kFollowPollMs)) {
      (void)kit_.ReadKeyWord();  // the key that ends following does nothing more
      return kOk;
    }
  }
}

ViewerStatus FileBrowser::WalkTo(int64_t p) {
  WindowPlace& place = buffer_.place;
  if (HexMode()) {
    place.top_pos = buffer_.RowStart(p);
    place.top_line = buffer_.RowNumber(place.top_pos);
    return kOk;
  }
  buffer_.WorkingIndicator(true);
  LineReader& cursor = Cursor();
  int64_t counter = place.top_line;
  ViewerStatus rc = kOk;
  // The end of the file as a starting point: the last byte need not start a
  // line, so step to the line start that carries the line total.
  if (cursor.cur_pos() == LastPos() && place.line_total != 0 && counter == place.line_total) {
    rc = cursor.PrevLine();
    if (rc == kOk) rc = cursor.NextLine();
    if (rc != kOk) return rc;
  }
  while (cursor.cur_pos() < p) {
    rc = cursor.NextLine();
    if (rc != kOk) return rc;
    ++counter;
  }
  while (cursor.cur_pos() > p) {
    rc = cursor.PrevLine();
    if (rc != kOk) return rc;
    --counter;
  }
  place.top_pos = cursor.cur_pos();
  place.top_line = counter;
  return kOk;
}

ViewerStatus FileBrowser::GoToPosition(int64_t p) {
  WindowPlace& place = buffer_.place;
  const int64_t kept_pos = place.top_pos;
  const int64_t kept_line = place.top_line;
  buffer_.SetCursorToTop();
  p = std::clamp<int64_t>(p, 0, std::max<int64_t>(LastPos(), 0));
  // A failed or stopped walk leaves the place as it was; a read error stays
  // pending and ends the command loop after the redraw that follows.
  const ViewerStatus rc = WalkTo(p);
  if (rc != kOk) {
    place.top_pos = kept_pos;
    place.top_line = kept_line;
  }
  buffer_.SetCursorToTop();
  buffer_.set_working(kWorkingIdle);
  UpdateStatus();
  return rc == kStopped ? kStopped : kOk;
}

void FileBrowser::SetScrollRanges() {
  SetScrollRange(true, 0, std::max<int64_t>(LastPos(), 0));
  SetScrollRange(false, 0, max_horiz_offset_);
}

void FileBrowser::UpdateScrollBars() {
  const WindowPlace& place = buffer_.place;
  SetScrollValue(true, place.top_line == place.line_total ? LastPos() : place.top_pos);
  SetScrollValue(false, horiz_offset_);
  if (shown()) DrawScrollBars();
}

ViewerStatus FileBrowser::VerticalBarClick(int64_t value) {
  if (HexMode()) value = buffer_.RowStart(value + buffer_.RowLength() - 1);
  if (value <= 0) return ToTop();
  const ViewerStatus rc = value >= LastPos() ? ToEnd(true) : GoToPosition(value);
  if (rc != kOk) return rc;
  return Redraw();
}

}  // namespace lumapage
