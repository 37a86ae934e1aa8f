// The text screen: a CP437 character and an attribute byte per cell, 80 x 25
// unless the terminal gives the programs more room.
//
// A cell may also show a character that CP437 has no glyph for (a UTF-8
// text shown as it is): `glyph` holds its Unicode code point, with at most
// one combining mark (`mark`) drawn over it, and `ch` stays the CP437 byte
// that stands for it wherever the screen is read as CP437 (RowText, a
// printout). A wide character (two columns) has its code point in its first
// cell and kWideTail in the cell after it; the terminal shows it only while
// that pair stands together on one row, and a half left alone by a later
// write shows its CP437 byte. Every plain write (a Cell made of ch and attr)
// clears both, so code that knows only CP437 never meets them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screenkit {

// The `glyph` of the second cell of a wide character.
inline constexpr char32_t kWideTail = 0x110000;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  char32_t glyph = 0;  // 0: the glyph of `ch`; else a code point, or kWideTail
  char32_t mark = 0;   // a combining mark over the glyph; 0: none
  bool operator==(const Cell&) const = default;
};

// The cell that shows the code point `cp` (with the combining `mark`, 0 for
// none) in `attr`: a plain CP437 cell where CP437 has the character and no
// mark is on it, else a cell with `ch` = `fallback` and the code point.
Cell GlyphCell(char32_t cp, char32_t mark, uint8_t attr, uint8_t fallback = '?');
// The second cell of a wide character in `attr`.
constexpr Cell WideTailCell(uint8_t attr) { return Cell{' ', attr, kWideTail, 0}; }

// The cells a host text (UTF-8) takes as PutUtf8 lays it out: a character
// the cells `wcwidth` gives it under the C library's UTF-8 character tables
// (the terminal console sets them; a test sets LC_CTYPE itself), a byte that
// starts no well-formed sequence (or an unprintable character's bytes) one
// cell each, as its CP437 glyph.
int Utf8Cells(std::string_view utf8);

// Attribute of a foreground on a background (background x 16 + foreground).
constexpr uint8_t Attr(int fg, int bg) {
  return static_cast<uint8_t>(((bg & 0x0F) << 4) | (fg & 0x0F));
}

// The size of a screen in cells.
struct ScreenSize {
  int cols = 80;
  int rows = 25;
  bool operator==(const ScreenSize&) const = default;
};

// Columns and rows count from 1, as on the PC screen. Writes outside the
// screen are dropped, reads outside it give a blank in 07h.
class Screen {
 public:
  // The PC's screen, the size every program is drawn for and the least one.
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;
  // The most a terminal is used of; what lies beyond stays blank.
  static constexpr int kMaxCols = 512;
  static constexpr int kMaxRows = 256;
  using Cells = std::vector<Cell>;

  Screen() : Screen(ScreenSize{}) {}
  explicit Screen(ScreenSize size);

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  ScreenSize size() const { return ScreenSize{cols_, rows_}; }
  // The size a terminal of `size` cells gets: no less than 80 x 25, no more
  // than the most.
  static ScreenSize Fit(ScreenSize size);
  // Takes a new size (fitted): every cell blank in 07h, the cursor kept on
  // the screen.
  void Resize(ScreenSize size);

  Cell Get(int col, int row) const;
  uint8_t Char(int col, int row) const { return Get(col, row).ch; }
  uint8_t AttrAt(int col, int row) const { return Get(col, row).attr; }
  void Put(int col, int row, Cell c);
  void PutChar(int col, int row, uint8_t ch, uint8_t attr) { Put(col, row, Cell{ch, attr}); }
  // Writes the text from (col, row) on one row, cut at column 80.
  void PutString(int col, int row, std::string_view text, uint8_t attr);
  // Writes the characters, keeping the attributes already on the screen.
  void PutStringPlain(int col, int row, std::string_view text);
  // Writes a host text (UTF-8) into exactly `width` cells from (col, row):
  // its characters as glyph cells where CP437 has none (wide ones in two
  // cells, a combining mark over the character before it), blanks after
  // it; a text that does not fit is cut, "…" in the last cell. Returns the
  // cells the text itself took, the "…" included.
  int PutUtf8(int col, int row, std::string_view utf8, uint8_t attr, int width);
  void Fill(int col1, int row1, int col2, int row2, Cell c);
  void Clear(uint8_t attr = 0x07) { Fill(1, 1, cols_, rows_, Cell{' ', attr}); }

  // The CP437 characters of columns col1..col2 of a row (col2 0: to the
  // last column).
  std::string RowText(int row, int col1 = 1, int col2 = 0) const;
  // What columns col1..col2 of a row show, as UTF-8 (col2 0: to the last
  // column): the CP437 glyphs of plain cells, the characters of glyph cells
  // (a wide one once).
  std::string ShownText(int row, int col1 = 1, int col2 = 0) const;
  // The whole screen as lines of UTF-8 (ShownText), for test failures and
  // golden files.
  std::string Snapshot() const;

  void SetCursor(int col, int row);
  void ShowCursor(bool visible);
  int cursor_col() const { return cursor_col_; }
  int cursor_row() const { return cursor_row_; }
  bool cursor_visible() const { return cursor_visible_; }

  // Attribute bit 7: blinking (true) or a bright background (false).
  void SetBlink(bool blink);
  bool blink() const { return blink_; }

  // Bumped by every change; the backends redraw only when it moved.
  uint64_t generation() const { return generation_; }

  // The cells row by row; SetCells takes those of a screen of this size
  // (others, kept from before a resize, are dropped).
  const Cells& cells() const { return cells_; }
  void SetCells(const Cells& cells);

 private:
  bool Inside(int col, int row) const {
    return col >= 1 && col <= cols_ && row >= 1 && row <= rows_;
  }
  size_t Index(int col, int row) const {
    return static_cast<size_t>((row - 1) * cols_ + (col - 1));
  }

  int cols_ = kCols;
  int rows_ = kRows;
  Cells cells_;
  int cursor_col_ = 1;
  int cursor_row_ = 1;
  bool cursor_visible_ = true;
  bool blink_ = true;
  uint64_t generation_ = 1;
};

}  // namespace screenkit
