// The browser's display modes: rows drawn as text (CP437 or UTF-8) or as a
// hexadecimal dump, their colours, sideways scrolling and the mode switches.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "viewer/engine/text_row.h"
#include "viewer/window/browser.h"

namespace lumapage {

// Draws one window row from wherever the reading cursor stands, and changes the sideways offset
// and mode options that decide how rows look. The row drawing does not place the cursor, so
// callers such as Redraw and LineUp do so first. The scroll and mode methods change their state
// before they draw, and the drawing goes through Redraw or GoTo. If that drawing is stopped,
// kStopped travels back to the command loop, which restores the offset and options it kept before
// the command.
ViewerStatus FileBrowser::DrawLine(int row) {
  // Read before the row is formatted, because drawing a hexadecimal row moves the cursor on to the
  // next one.
  const int64_t start = Cursor().cur_pos();
  int64_t positions[kMarkers];
  for (int i = 0; i < kMarkers; ++i) positions[i] = markers_[static_cast<size_t>(i)].pos;
  const int marker = MarkerAt(start, positions, kMarkers);

  uint8_t attr = TextAttr();
  switch (RowColourAt(start, match_pos_, block_visible_, block_begin_.pos, block_end_.pos)) {
    case RowColour::kMatch:
      attr = kit_.Pick(match_colour_);
      break;
    case RowColour::kBlock:
      attr = kit_.Pick(block_colour_);
      break;
    case RowColour::kText:
      break;
  }

  if (buffer_.utf8_rows()) return DrawUtf8Line(row, marker, attr);
  RowText cells{};
  const ViewerStatus rc = buffer_.FormatRowAtCursor(horiz_offset_, cells);
  if (rc != kOk) return rc;
  const int width = buffer_.width();
  std::string_view text(reinterpret_cast<const char*>(cells.data()), static_cast<size_t>(width));
  if (marker < 0) {
    kit_.WriteText(x1(), row, text, attr);
  } else {
    const char digit = static_cast<char>('0' + marker);
    kit_.WriteText(x1(), row, std::string_view(&digit, 1), kit_.Pick(marker_colour_));
    // The digit takes the place of the first cell, so the rest starts one column further right and
    // stays aligned with unmarked rows.
    kit_.WriteText(x1() + 1, row, text.substr(1), attr);
  }
  return kOk;
}

ViewerStatus FileBrowser::DrawUtf8Line(int row, int marker, uint8_t attr) {
  // Code points go to the screen unchanged, the tail mark included, so both sides must use the
  // same value.
  static_assert(kGlyphWideTail == screenkit::kWideTail, "one mark for a wide character's tail");
  RowText cells{};
  RowGlyphs glyphs{};
  const ViewerStatus rc = buffer_.FormatRowAtCursor(horiz_offset_, cells, &glyphs);
  if (rc != kOk) return rc;
  screenkit::Screen& screen = kit_.screen();
  for (int i = 0; i < buffer_.width(); ++i) {
    const RowGlyph& glyph = glyphs[static_cast<size_t>(i)];
    screen.Put(x1() + i, row,
               screenkit::Cell{cells[static_cast<size_t>(i)], attr, glyph.cp, glyph.mark});
  }
  if (marker >= 0) {
    // The digit covers the row's first cell; a wide character there goes
    // whole, its second cell left blank.
    screen.PutChar(x1(), row, static_cast<uint8_t>('0' + marker), kit_.Pick(marker_colour_));
    if (glyphs[1].cp == kGlyphWideTail) screen.PutChar(x1() + 1, row, ' ', attr);
  }
  return kOk;
}

ViewerStatus FileBrowser::LineLength(int64_t& length) {
  if (HexMode()) {
    // Hexadecimal rows share one length, so nothing is read from the file.
    length = HexLayoutFor(buffer_.width(), LastPos()).row_length;
    return kOk;
  }
  if (buffer_.utf8_rows()) {
    return buffer_.CountUtf8LineCells(INT64_MAX, max_horiz_offset_ + buffer_.width(), length);
  }
  // Columns beyond the widest offset and the window do not change any result.
  return Cursor().LineLength(buffer_.expand_tabs(), max_horiz_offset_ + buffer_.width(), length);
}

ViewerStatus FileBrowser::ScrollLeft(int64_t n) {
  if (horiz_offset_ <= 0) return kOk;
  // Stops at column 0: offset 4 scrolled left by 10 gives 0, not -6.
  horiz_offset_ = std::max<int64_t>(0, horiz_offset_ - n);
  return Redraw();
}

ViewerStatus FileBrowser::ScrollRight(int64_t n) {
  if (horiz_offset_ >= max_horiz_offset_) return kOk;
  horiz_offset_ = std::min(max_horiz_offset_, horiz_offset_ + n);
  return Redraw();
}

ViewerStatus FileBrowser::ScrollEnd() {
  if (TopPos() >= LastPos()) return kOk;
  buffer_.SetCursorToTop();
  int64_t widest = 0;
  for (int i = 0; i < Rows(); ++i) {
    if (Cursor().cur_pos() >= LastPos()) break;
    int64_t length = 0;
    ViewerStatus rc = LineLength(length);
    if (rc != kOk) return rc;
    widest = std::max(widest, length);
    rc = Cursor().NextLine();
    if (rc != kOk) return rc;
  }
  // With a widest line of 130, offset 20 and width 80, beyond is 30 and the offset becomes 50,
  // which puts the line's end at the right edge. Zero or less means the ends already show, and the
  // window stays put.
  const int64_t beyond = widest - horiz_offset_ - buffer_.width();
  if (beyond > 0) return ScrollRight(beyond);
  return kOk;
}

ViewerStatus FileBrowser::HorizontalBarClick(int64_t value) {
  horiz_offset_ = std::clamp<int64_t>(value, 0, max_horiz_offset_);
  return Redraw();
}

void FileBrowser::FitHexRow() {
  const int width = buffer_.width();
  const int row_length = HexLayoutFor(width, LastPos()).row_length;
  if (width < row_length) {
    horiz_offset_ = row_length - width;
  } else if (horiz_offset_ + row_length > width) {
    horiz_offset_ = 0;
  }
}

ViewerStatus FileBrowser::ToggleHexMode() {
  const int64_t p = TopPos();
  if (HexMode()) {
    OptionsOff(kOptionHexMode);
  } else {
    OptionsOn(kOptionHexMode);
    // A text window scrolled sideways would show the rows blank or in part.
    FitHexRow();
  }
  WindowPlace& place = buffer_.place;
  // GoToPosition counts lines from the place set here, so it must be one whose number is known:
  // the start, or the end once the total is known. With LastPos 1000, offset 700 is reached from
  // the end and 400 from the start.
  if (place.line_total != 0 && LastPos() / 2 < p) {
    place.top_pos = LastPos();
    place.top_line = place.line_total;
  } else {
    place.top_pos = 0;
    place.top_line = 1;
  }
  const ViewerStatus rc = GoToPosition(p);
  // Only a stopped walk leaves here; after a read error GoToPosition returns kOk and the redraw
  // still runs.
  if (rc != kOk) return rc;
  return Redraw();
}

ViewerStatus FileBrowser::ToggleStripHighBit() {
  if (options() & kOptionStripHighBit) {
    OptionsOff(kOptionStripHighBit);
  } else {
    OptionsOn(kOptionStripHighBit);
  }
  return GoTo(0, 1);
}

ViewerStatus FileBrowser::ToggleUtf8() {
  if (options() & kOptionUtf8) {
    OptionsOff(kOptionUtf8);
  } else {
    OptionsOn(kOptionUtf8);
  }
  return Redraw();
}

ViewerStatus FileBrowser::ToggleTabExpansion() {
  if (options() & kOptionExpandTabs) {
    OptionsOff(kOptionExpandTabs);
  } else {
    OptionsOn(kOptionExpandTabs);
  }
  return Redraw();
}

}  // namespace lumapage
