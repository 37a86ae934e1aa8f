#include "screenkit/core/screen.h"

#include "platform/cp437.h"

namespace screenkit {
namespace {

bool Inside(int col, int row) {
  return col >= 1 && col <= Screen::kCols && row >= 1 && row <= Screen::kRows;
}

size_t Index(int col, int row) {
  return static_cast<size_t>((row - 1) * Screen::kCols + (col - 1));
}

}  // namespace

Cell GlyphCell(char32_t cp, char32_t mark, uint8_t attr, uint8_t fallback) {
  if (mark == 0) {
    const uint8_t byte = cp == 0 ? 0 : platform::UnicodeToCp437(cp);
    if (byte != 0 || cp == 0) return Cell{byte == 0 ? static_cast<uint8_t>(' ') : byte, attr};
  }
  return Cell{fallback, attr, cp, mark};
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

void Screen::PutString(int col, int row, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    Put(col + static_cast<int>(i), row, Cell{static_cast<uint8_t>(text[i]), attr});
  }
}

void Screen::PutStringPlain(int col, int row, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (!Inside(c, row)) continue;
    Put(c, row, Cell{static_cast<uint8_t>(text[i]), cells_[Index(c, row)].attr});
  }
}

void Screen::Fill(int col1, int row1, int col2, int row2, Cell c) {
  for (int r = row1; r <= row2; ++r) {
    for (int k = col1; k <= col2; ++k) Put(k, r, c);
  }
}

std::string Screen::RowText(int row, int col1, int col2) const {
  std::string s;
  for (int c = col1; c <= col2; ++c) s += static_cast<char>(Get(c, row).ch);
  return s;
}

std::string Screen::ShownText(int row, int col1, int col2) const {
  std::string s;
  for (int c = col1; c <= col2; ++c) {
    const Cell cell = Get(c, row);
    if (cell.glyph == 0) {
      s += platform::Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&cell.ch), 1));
      continue;
    }
    const bool head_before = c > col1 && Get(c - 1, row).glyph != 0 &&
                             Get(c - 1, row).glyph != kWideTail;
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
  for (int r = 1; r <= kRows; ++r) {
    out += ShownText(r);
    out += '\n';
  }
  return out;
}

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

void Screen::SetCells(const std::array<Cell, kCols * kRows>& cells) {
  if (cells == cells_) return;
  cells_ = cells;
  ++generation_;
}

}  // namespace screenkit
