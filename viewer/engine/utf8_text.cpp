#include "viewer/engine/utf8_text.h"

#include <wchar.h>

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"

namespace lumapage {

namespace {

// What a walk over a line meets, one piece at a time.
enum class Piece { kByte, kChar, kMark };

// Walks a line's bytes from column `column` (the next cell, from 1) while
// columns up to `last_column` remain, handing each piece to
// place(piece, column, cp, width, byte). Tabs move the column without a
// piece. Returns the bytes used; `column` is the next cell after them.
template <class Place>
size_t WalkLine(const uint8_t* bytes, size_t n, bool line_goes_on, uint8_t mask, bool expand_tabs,
                int64_t last_column, int64_t& column, bool& more, Place place) {
  more = false;
  size_t used = 0;
  while (column <= last_column) {
    if (used == n) {
      more = line_goes_on;
      break;
    }
    const uint8_t byte = bytes[used] & mask;
    if (byte == kCr || byte == kLf) break;  // the line end, not drawn
    if (byte < 0x80) {
      ++used;
      if (byte == kTab && expand_tabs) {
        // The next stop, no further than just behind the last column.
        column = std::min((column + 7) / 8 * 8 + 1, last_column + 1);
        continue;
      }
      place(Piece::kByte, column, 0, 1, byte);
      ++column;
      continue;
    }
    char32_t cp = 0;
    size_t length = 1;
    const Utf8Sequence kind = DecodeUtf8(bytes + used, n - used, cp, length);
    if (kind == Utf8Sequence::kCut && line_goes_on) {
      more = true;
      break;
    }
    const int width = kind == Utf8Sequence::kChar ? CellWidth(cp) : -1;
    if (width < 0) {
      place(Piece::kByte, column, 0, 1, byte);
      ++used;
      ++column;
      continue;
    }
    used += length;
    if (width == 0) {
      place(Piece::kMark, column, cp, 0, byte);
      continue;
    }
    place(Piece::kChar, column, cp, width, byte);
    column += width;
  }
  return used;
}

}  // namespace

int CellWidth(char32_t cp) {
  const int width = ::wcwidth(static_cast<wchar_t>(cp));
  return width > 2 ? -1 : width;
}

bool LooksLikeUtf8(const uint8_t* bytes, size_t n, bool cut_allowed) {
  bool multi_byte = false;
  size_t at = 0;
  while (at < n) {
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    char32_t cp = 0;
    size_t length = 1;
    switch (DecodeUtf8(bytes + at, n - at, cp, length)) {
      case Utf8Sequence::kChar:
        multi_byte = true;
        at += length;
        break;
      case Utf8Sequence::kCut:
        return cut_allowed;  // a sequence, whole in the file
      case Utf8Sequence::kInvalid:
        return false;
    }
  }
  return multi_byte;
}

size_t FormatUtf8Row(const uint8_t* bytes, size_t n, bool line_goes_on, uint8_t char_mask,
                     bool expand_tabs, int64_t horiz_offset, int width, uint8_t* cells,
                     RowGlyph* glyphs, bool& more) {
  std::memset(cells, ' ', static_cast<size_t>(width));
  std::fill(glyphs, glyphs + width, RowGlyph{});
  // The cell of a column, or -1 where the column is not in the window.
  auto cell_of = [&](int64_t column) {
    const int64_t i = column - horiz_offset - 1;
    return i >= 0 && i < width ? static_cast<int>(i) : -1;
  };
  auto place = [&](Piece piece, int64_t column, char32_t cp, int cp_width, uint8_t byte) {
    const int i = cell_of(column);
    switch (piece) {
      case Piece::kByte:
        if (i >= 0) cells[i] = byte == kEofMark ? ' ' : byte;
        return;
      case Piece::kMark: {
        // Over the character before, when it is in the window and bears none.
        int before = cell_of(column - 1);
        if (before >= 0 && glyphs[before].cp == kGlyphWideTail) before = cell_of(column - 2);
        if (before < 0 || glyphs[before].mark != 0 || glyphs[before].cp == kGlyphWideTail) return;
        if (glyphs[before].cp == 0) glyphs[before].cp = platform::Cp437ToUnicode(cells[before]);
        glyphs[before].mark = cp;  // the cell's CP437 byte stays the character's
        return;
      }
      case Piece::kChar:
        break;
    }
    const int last = cell_of(column + cp_width - 1);
    if (i < 0 || last < 0) return;  // cut by an edge of the window: blanks
    const uint8_t byte437 = platform::UnicodeToCp437(cp);
    if (byte437 != 0 && cp_width == 1) {
      cells[i] = byte437;
      return;
    }
    cells[i] = kNoCp437Glyph;
    glyphs[i].cp = cp;
    if (cp_width == 2) glyphs[last].cp = kGlyphWideTail;
  };
  int64_t column = 1;
  return WalkLine(bytes, n, line_goes_on, char_mask, expand_tabs, horiz_offset + width, column,
                  more, place);
}

size_t CountUtf8Cells(const uint8_t* bytes, size_t n, bool line_goes_on, uint8_t char_mask,
                      bool expand_tabs, int64_t limit, int64_t& columns, bool& more) {
  int64_t column = columns + 1;
  const size_t used = WalkLine(bytes, n, line_goes_on, char_mask, expand_tabs, limit, column, more,
                               [](Piece, int64_t, char32_t, int, uint8_t) {});
  columns = column - 1;
  return used;
}

}  // namespace lumapage
