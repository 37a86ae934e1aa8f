// The browser's markers and block marks: ten markers, each a place (offset
// and line number) at the window's top line, and a block of whole lines from
// its begin mark up to, not including, its end mark. Marks are always set at
// the start of a line (row): the top line, or the line after the top or the
// bottom line.
#include "viewer/window/browser.h"

namespace lumapage {

ViewerStatus FileBrowser::ToggleMarker(int i) {
  if (i < 0 || i >= kMarkers) return kOk;
  Mark& marker = markers_[static_cast<size_t>(i)];
  if (marker.pos == TopPos()) {
    marker = Mark{-1, -1};
  } else if (TopPos() < LastPos()) {
    marker = Mark{TopPos(), TopLine()};
  }
  return Redraw();
}

ViewerStatus FileBrowser::GoToMarker(int i) {
  if (i < 0 || i >= kMarkers) return kOk;
  const Mark& marker = markers_[static_cast<size_t>(i)];
  if (marker.pos < 0) return kOk;
  return GoTo(marker.pos, marker.line);
}

ViewerStatus FileBrowser::BlockBeginAtTop() {
  block_begin_ = Mark{TopPos(), TopLine()};
  block_visible_ = true;
  return Redraw();
}

ViewerStatus FileBrowser::BlockEndAtTop() {
  buffer_.SetCursorToTop();
  const ViewerStatus rc = Cursor().NextLine();
  if (rc != kOk) return rc;
  block_end_ = Mark{Cursor().cur_pos(), TopLine() + 1};
  block_visible_ = true;
  return Redraw();
}

ViewerStatus FileBrowser::BlockEndAtBottom() {
  if (TopPos() < LastPos()) {
    buffer_.SetCursorToTop();
    int64_t line = TopLine();
    for (int i = 0; i < Rows(); ++i) {
      if (Cursor().cur_pos() >= LastPos()) break;
      const ViewerStatus rc = Cursor().NextLine();
      if (rc != kOk) return rc;
      ++line;
    }
    block_end_ = Mark{Cursor().cur_pos(), line};
  } else {
    block_end_ = Mark{TopPos(), TopLine()};
  }
  block_visible_ = true;
  return Redraw();
}

ViewerStatus FileBrowser::ToggleBlockVisible() {
  block_visible_ = !block_visible_;
  return Redraw();
}

ViewerStatus FileBrowser::GoToBlockBegin() {
  if (block_begin_.line == 0) return kOk;
  return GoTo(block_begin_.pos, block_begin_.line);
}

ViewerStatus FileBrowser::GoToBlockEnd() {
  if (block_end_.line == 0) return kOk;
  return GoTo(block_end_.pos, block_end_.line);
}

}  // namespace lumapage
