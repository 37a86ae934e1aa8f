#include "screenkit/core/screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace screenkit {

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
  if (fitted == this->size()) return;
  cols_ = fitted.cols;
  rows_ = fitted.rows;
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
  if (col2 == 0) col2 = cols_;
  for (int c = col1; c <= col2; ++c) s += static_cast<char>(Get(c, row).ch);
  return s;
}

std::string Screen::Snapshot() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    out += platform::Cp437ToUtf8(RowText(r));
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

void Screen::SetCells(const Cells& cells) {
  if (cells.size() != cells_.size() || cells == cells_) return;
  cells_ = cells;
  ++generation_;
}

}  // namespace screenkit
