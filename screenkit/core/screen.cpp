/*
 * Keeps the grid of cells that programs draw on and reads it back as CP437 or UTF-8. Writes of
 * single cells go through Put, which drops what is off the screen and raises generation_ only on a
 * real change, so a backend can skip an unchanged screen. Host text is cut into pieces by PieceAt,
 * both for measuring in Utf8Cells and for drawing in PutUtf8, so the two agree on widths. cells_
 * holds cols_ * rows_ entries row by row, which Index relies on.
 */
#include "screenkit/core/screen.h"

#include <wchar.h>

#include <algorithm>

#include "platform/cp437.h"

namespace screenkit {
namespace {

// One piece of a host text: a character with the cells it takes (0 for a
// combining mark), or a byte shown as its CP437 glyph (cp 0, one cell).
struct TextPiece {
  char32_t cp = 0;
  uint8_t byte = 0;
  int cells = 1;
  size_t length = 1;
};

// `at` must be below text.size(), since the first byte is read at once. The piece starts out as a
// one-byte, one-cell glyph, and the early returns leave it so.
TextPiece PieceAt(std::string_view text, size_t at) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data()) + at;
  TextPiece piece;
  piece.byte = bytes[0];
  char32_t cp = 0;
  size_t length = 1;
  if (bytes[0] < 0x80 || platform::DecodeUtf8Sequence(bytes, text.size() - at, cp, length) !=
                             platform::Utf8Sequence::kChar) {
    // ASCII, or a byte that starts no valid sequence. Only this byte is consumed, so decoding
    // tries again at the next one.
    return piece;
  }
  const int cells = ::wcwidth(static_cast<wchar_t>(cp));
  // An unprintable character has width -1. Its first byte becomes a glyph here, and its other
  // bytes follow as pieces of their own.
  if (cells < 0 || cells > 2) return piece;
  piece.cp = cp;
  piece.cells = cells;
  piece.length = length;
  return piece;
}

constexpr char32_t kEllipsis = U'\u2026';

}  // namespace

int Utf8Cells(std::string_view utf8) {
  int cells = 0;
  for (size_t at = 0; at < utf8.size();) {
    const TextPiece piece = PieceAt(utf8, at);
    cells += piece.cells;
    at += piece.length;
  }
  return cells;
}

int Screen::PutUtf8(int col, int row, std::string_view utf8, uint8_t attr, int width) {
  if (width <= 0) return 0;
  // Measured before anything is written, because the room for the characters depends on whether
  // the last cell must be kept free. "abcdef" in width 4 gets room 3: "abc", then the ellipsis,
  // and 4 is returned.
  const bool fits = Utf8Cells(utf8) <= width;
  const int room = fits ? width : width - 1;  // the last cell for the "…"
  int used = 0;
  for (size_t at = 0; at < utf8.size();) {
    const TextPiece piece = PieceAt(utf8, at);
    at += piece.length;
    if (piece.cells == 0) {
      // Over the character before, when there is one in the text.
      if (used == 0) continue;
      // The mark goes on the cell that holds the code point, so a wide character's tail is stepped
      // over. 'e' followed by U+0301 ends as one cell with ch 'e', glyph 'e' and the mark, and
      // RowText still reads 'e'.
      int before = col + used - 1;
      if (Get(before, row).glyph == kWideTail) --before;
      Cell bearer = Get(before, row);
      // A cell has space for one mark; further ones are dropped.
      if (bearer.mark != 0) continue;
      // Its CP437 byte stays the character's.
      Put(before, row,
          GlyphCell(bearer.glyph != 0 ? bearer.glyph : platform::Cp437ToUnicode(bearer.ch),
                    piece.cp, attr, bearer.ch));
      continue;
    }
    // Reached only when the text is being cut. Stopping, rather than skipping the piece, keeps a
    // narrower character further on from slipping into the gap.
    if (used + piece.cells > room) break;
    if (piece.cp == 0) {
      Put(col + used, row, Cell{piece.byte, attr});
    } else {
      Put(col + used, row, GlyphCell(piece.cp, 0, attr));
      if (piece.cells == 2) Put(col + used + 1, row, WideTailCell(attr));
    }
    used += piece.cells;
  }
  // Also covers the cell left free when a wide character did not fit. Three wide characters in
  // width 4 have room 3: one is drawn in two cells, the third cell turns blank here and the fourth
  // gets the ellipsis.
  for (int i = used; i < width; ++i) Put(col + i, row, Cell{' ', attr});
  if (!fits) {
    Put(col + width - 1, row, GlyphCell(kEllipsis, 0, attr, '~'));
    used = width;
  }
  return used;
}

Cell GlyphCell(char32_t cp, char32_t mark, uint8_t attr, uint8_t fallback) {
  if (mark == 0) {
    const uint8_t byte = cp == 0 ? 0 : platform::UnicodeToCp437(cp);
    // A 0 from the conversion means that CP437 lacks the character, so the code point is kept
    // below. Code point 0 without a mark gives a blank.
    if (byte != 0 || cp == 0) return Cell{byte == 0 ? static_cast<uint8_t>(' ') : byte, attr};
  }
  return Cell{fallback, attr, cp, mark};
}

Screen::Screen(ScreenSize size) {
  const ScreenSize fitted = Fit(size);
  cols_ = fitted.cols;
  rows_ = fitted.rows;
  cells_.assign(static_cast<size_t>(cols_ * rows_), Cell{});
}

ScreenSize Screen::Fit(ScreenSize size) {
  return ScreenSize{std::clamp(size.cols, kCols, kMaxCols), std::clamp(size.rows, kRows, kMaxRows)};
}

void Screen::Resize(ScreenSize size) {
  const ScreenSize fitted = Fit(size);
  // Compared after fitting: asking an 80 x 25 screen for 60 x 20 changes nothing and keeps its
  // content.
  if (fitted == this->size()) return;
  cols_ = fitted.cols;
  rows_ = fitted.rows;
  // Old cells cannot stay in place, since a new column count moves every later row: index 80 is
  // row 2, column 1 at 80 columns, but row 1, column 81 at 100.
  cells_.assign(static_cast<size_t>(cols_ * rows_), Cell{});
  cursor_col_ = std::min(cursor_col_, cols_);
  cursor_row_ = std::min(cursor_row_, rows_);
  ++generation_;
}

Cell Screen::Get(int col, int row) const {
  if (!Inside(col, row)) return Cell{};
  return cells_[Index(col, row)];
}

void Screen::Put(int col, int row, Cell c) {
  if (!Inside(col, row)) return;
  Cell& slot = cells_[Index(col, row)];
  if (slot == c) return;
  slot = c;
  ++generation_;
}

// One byte per cell, not UTF-8. The text may start left of the screen: "abc" at column -1 shows
// only the 'c', in column 1.
void Screen::PutString(int col, int row, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    Put(col + static_cast<int>(i), row, Cell{static_cast<uint8_t>(text[i]), attr});
  }
}

void Screen::PutStringPlain(int col, int row, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    // Put would drop the cell anyway, but the attribute is read from cells_ first, and Index is
    // valid only inside the screen.
    if (!Inside(c, row)) continue;
    Put(c, row, Cell{static_cast<uint8_t>(text[i]), cells_[Index(c, row)].attr});
  }
}

void Screen::Fill(int col1, int row1, int col2, int row2, Cell c) {
  for (int r = row1; r <= row2; ++r) {
    for (int k = col1; k <= col2; ++k) Put(k, r, c);
  }
}

// Yields one byte per column, a wide character's tail included (its ch is a blank), so an offset
// in the result converts directly to a column. TerminalConsole::ShowOverChild depends on this.
std::string Screen::RowText(int row, int col1, int col2) const {
  std::string s;
  if (col2 == 0) col2 = cols_;
  for (int c = col1; c <= col2; ++c) s += static_cast<char>(Get(c, row).ch);
  return s;
}

std::string Screen::ShownText(int row, int col1, int col2) const {
  std::string s;
  if (col2 == 0) col2 = cols_;
  for (int c = col1; c <= col2; ++c) {
    const Cell cell = Get(c, row);
    if (cell.glyph == 0) {
      s += platform::Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&cell.ch), 1));
      continue;
    }
    // A head counts only inside the requested range. For a wide character in columns 1 and 2, a
    // range from column 1 gives the character, while one from column 2 gives a blank.
    const bool head_before =
        c > col1 && Get(c - 1, row).glyph != 0 && Get(c - 1, row).glyph != kWideTail;
    if (cell.glyph == kWideTail) {
      // The second half of a character already written; alone, a blank.
      if (!head_before) s += ' ';
      continue;
    }
    platform::AppendUtf8(s, cell.glyph);
    if (cell.mark != 0) platform::AppendUtf8(s, cell.mark);
  }
  return s;
}

std::string Screen::Snapshot() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    out += ShownText(r);
    out += '\n';
  }
  return out;
}

// The position is stored as given, without clamping to the screen.
void Screen::SetCursor(int col, int row) {
  if (col == cursor_col_ && row == cursor_row_) return;
  cursor_col_ = col;
  cursor_row_ = row;
  ++generation_;
}

void Screen::ShowCursor(bool visible) {
  if (visible == cursor_visible_) return;
  cursor_visible_ = visible;
  ++generation_;
}

void Screen::SetBlink(bool blink) {
  if (blink == blink_) return;
  blink_ = blink;
  ++generation_;
}

void Screen::SetCells(const Cells& cells) {
  // Another cell count would break the indexing by cols_ and rows_, and equal cells must not cause
  // a redraw.
  if (cells.size() != cells_.size() || cells == cells_) return;
  cells_ = cells;
  ++generation_;
}

}  // namespace screenkit
