// Text and hexadecimal rows as characters: tabs, control codes, high-bit
// stripping, sideways scrolling and the hexadecimal layouts.
#include "viewer/engine/text_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumapage {
namespace {

// Gives the first `width` cells of the formatted row. `used`, when not null, receives the count
// FormatTextRow returns: the bytes of the line the row took, including those scrolled off to the
// left but not the line end that stopped it.
std::string TextRow(const std::string& line, uint8_t mask, bool tabs, int offset, int width,
                    size_t* used = nullptr) {
  RowText cells;
  size_t n = FormatTextRow(reinterpret_cast<const uint8_t*>(line.data()), line.size(), mask, tabs,
                           offset, width, cells.data());
  if (used) *used = n;
  return std::string(cells.begin(), cells.begin() + width);
}

std::string Pad(std::string text, size_t width = 78) {
  // Also cuts: a text longer than `width` loses its tail.
  text.resize(width, ' ');
  return text;
}

TEST(TextRowFormat, Cases) {
  struct Case {
    const char* name;
    std::string line;
    uint8_t mask;
    bool tabs;
    int offset;
    std::string want;  // first 78 cells
    size_t used;
  };
  // The letters stand at offsets 999 to 1006. Scrolled by 999, a 78-cell row shows the 8 letters
  // and 70 plus signs, and has used 999 + 78 = 1077 of the 1207 bytes.
  const std::string long_line = std::string(999, '-') + "ABCDEFGH" + std::string(200, '+');
  // The mask is applied before a byte is judged: under 0x7F, 8Dh becomes 0Dh and ends the row,
  // while under 0xFF it is an ordinary glyph. Tab stops belong to the line, not the window: a
  // leading tab fills 8 cells, so scrolling by 3 leaves 5 blanks before the b. Literals are split
  // before a "b" because it would otherwise be read as another digit of the hexadecimal escape.
  const std::vector<Case> cases = {
      {"tab expanded to column 9", "a\tb", 0xFF, true, 0, Pad("a       b"), 3},
      {"tab shown as its glyph", "a\tb", 0xFF, false, 0, Pad("a\tb"), 3},
      {"tab then scrolled by 3", "\tb", 0xFF, true, 3, Pad("     b"), 2},
      {"CR ends the row, unused", "ab\r\ncd", 0xFF, true, 0, Pad("ab"), 2},
      {"LF ends the row, unused", "a\nb", 0xFF, true, 0, Pad("a"), 1},
      {"CR alone ends the row, unused", "a\rb", 0xFF, true, 0, Pad("a"), 1},
      {"1Ah is a blank",
       "a\x1A"
       "b",
       0xFF, true, 0, Pad("a b"), 3},
      {"control codes as glyphs", std::string("\x00\x01\x1B\x7F", 4), 0xFF, true, 0,
       Pad(std::string("\x00\x01\x1B\x7F", 4)), 4},
      {"high bit kept", "\xE9\x8D\x8A", 0xFF, true, 0, Pad("\xE9\x8D\x8A"), 3},
      {"high bit stripped: E9h is i", "\xE9t\xE9", 0x7F, true, 0, Pad("iti"), 3},
      {"stripped 8Dh ends the row",
       "a\x8D"
       "b",
       0x7F, true, 0, Pad("a"), 1},
      {"stripped 8Ah ends the row",
       "a\x8A"
       "b",
       0x7F, true, 0, Pad("a"), 1},
      {"stripped 9Ah is 1Ah, a blank",
       "a\x9A"
       "b",
       0x7F, true, 0, Pad("a b"), 3},
      {"a tab at the last column hides what follows", std::string(77, 'x') + "\tY", 0xFF, true, 0,
       std::string(77, 'x') + " ", 78},
      {"scrolled to 999", long_line, 0xFF, true, 999, "ABCDEFGH" + std::string(70, '+'), 1077},
      {"past the line's end", "short", 0xFF, true, 10, Pad(""), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t used = 0;
    EXPECT_EQ(TextRow(c.line, c.mask, c.tabs, c.offset, 78, &used), c.want);
    EXPECT_EQ(used, c.used);
  }
}

std::string HexRow(int64_t offset, const std::string& bytes, uint8_t mask, int horiz,
                   const HexLayout& layout = kWideHexLayout, int width = 78) {
  RowText cells;
  FormatHexRow(offset, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mask, layout,
               horiz, width, cells.data());
  return std::string(cells.begin(), cells.begin() + width);
}

TEST(HexRowFormat, WideLayout) {
  std::string bytes = "0123456789ABCDEF";
  // Six digits and 3 blanks put the first pair at column 10. Sixteen pairs take 47 cells, and 3
  // more blanks put the text at column 60, which makes a row of 75 cells.
  std::string want = "000010   30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46   0123456789ABCDEF";
  EXPECT_EQ(HexRow(0x10, bytes, 0xFF, 0), Pad(want));

  // An offset of seven digits shows its last six.
  EXPECT_EQ(HexRow(0x1234560, "A", 0xFF, 0).substr(0, 12), "234560   41 ");
  // Beyond 4 GB.
  EXPECT_EQ(HexRow(0x1'6000'0010, "A", 0xFF, 0).substr(0, 6), "000010");

  // A short last row leaves the cells of the missing bytes blank.
  std::string last = HexRow(0x20, "xyz", 0xFF, 0);
  // The three pairs end at column 17, and 42 blanks bring the text to column 60, where a full row
  // has it.
  EXPECT_EQ(last, Pad("000020   78 79 7A" + std::string(42, ' ') + "xyz"));
}

TEST(HexRowFormat, TextColumnByMask) {
  struct Case {
    std::string byte;
    uint8_t mask;
    std::string pair;
    char shown;
  };
  // The mask touches only the text column; the pair shows the byte as stored. E9h under 0x7F is
  // the pair E9 beside an i. Under 0x7F the control codes here, and 7Fh, become dots, while under
  // 0xFF they keep their glyphs.
  const std::vector<Case> cases = {
      {"\x1A", 0xFF, "1A", '\x1A'},
      {"\x1A", 0x7F, "1A", '.'},
      {"\xE9", 0x7F, "E9", 'i'},
      {"\xE9", 0xFF, "E9", '\xE9'},
      {"\x7F", 0x7F, "7F", '.'},
      {"\x8D", 0x7F, "8D", '.'},
      {std::string(1, '\0'), 0xFF, "00", '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    std::string row = HexRow(0, c.byte, c.mask, 0);
    // Index 9 is the first pair and index 59 the first text cell of the wide layout.
    EXPECT_EQ(row.substr(9, 2), c.pair);
    EXPECT_EQ(row[59], c.shown);
  }
}

TEST(HexRowFormat, SidewaysAndNarrow) {
  std::string bytes(16, 'k');
  std::string full = HexRow(0, bytes, 0xFF, 0);
  // The full row has 75 cells: scrolled by 10 it keeps 65, by 74 only the last text cell, and by
  // 75 nothing. With no bytes even the offset is left out.
  EXPECT_EQ(HexRow(0, bytes, 0xFF, 10), Pad(full.substr(10, 65)));
  EXPECT_EQ(HexRow(0, bytes, 0xFF, 74), Pad("k"));
  EXPECT_EQ(HexRow(0, bytes, 0xFF, 75), Pad(""));
  EXPECT_EQ(HexRow(0, "", 0xFF, 0), Pad(""));

  EXPECT_EQ(HexLayoutFor(78, 10), kWideHexLayout);
  // At width 50 the choice depends on the last position: 0x7FFF7 still gets the narrow layout, and
  // one more gets the wide one, which then has to be scrolled.
  EXPECT_EQ(HexLayoutFor(50, 0x7FFF7), kNarrowHexLayout);
  EXPECT_EQ(HexLayoutFor(50, 0x7FFF8), kWideHexLayout);
  // The narrow row fills 40 cells exactly: 5 digits, 2 blanks, 8 pairs in 23 cells, 2 blanks and 8
  // characters.
  EXPECT_EQ(HexRow(0x48, "abcdefgh", 0xFF, 0, kNarrowHexLayout, 40),
            "00048  61 62 63 64 65 66 67 68  abcdefgh");
}

// Files under 16 MB keep six offset digits; larger ones show every digit of
// their offsets, the pairs and the text moved right once the digits need it.
TEST(HexRowFormat, OffsetsOfLargeFiles) {
  struct Case {
    int64_t last_pos;
    int64_t row;
    std::string start;  // the row's first cells, up to its first pair
    int text_column;
  };
  // The digits follow the file's last position, not the row's own offset, so row 0x10 of a file
  // reaching 0x1000000 shows seven. A seventh digit uses up one of the three blanks and moves
  // nothing. From the eighth on, each digit moves the text one column: 8 digits give 61, 9 give
  // 62, 11 give 64.
  const std::vector<Case> cases = {
      {0xFFFFFF, 0xFFFFF0, "FFFFF0   41", 60},
      {0x1000000, 0x1000000, "1000000  41", 60},
      {0x1000000, 0x10, "0000010  41", 60},
      {0xFFFFFFF, 0xFFFFFF0, "FFFFFF0  41", 60},
      {0x10000000, 0xFFFFFF0, "0FFFFFF0  41", 61},
      {(int64_t{10} << 30) - 1, 0x27FFFFFF0, "27FFFFFF0  41", 62},
      {int64_t{1} << 40, int64_t{1} << 40, "10000000000  41", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const HexLayout layout = HexLayoutFor(78, c.last_pos);
    const std::string row = HexRow(c.row, "A", 0xFF, 0, layout);
    EXPECT_EQ(row.substr(0, c.start.size()), c.start);
    // `text_column` counts from 1. The sixteen text cells end at text_column + 15, which is the
    // row's length.
    EXPECT_EQ(row[static_cast<size_t>(c.text_column - 1)], 'A');
    EXPECT_EQ(layout.row_length, c.text_column + 15);
  }
  // Offsets of sixteen digits still fit the row.
  const HexLayout widest = HexLayoutFor(78, INT64_MAX);
  // Scrolling by the row's length less 78 puts its last cell in the window's last, so the 16 text
  // characters fill cells 62 to 77.
  EXPECT_EQ(
      HexRow(INT64_MAX - 15, std::string(16, 'z'), 0xFF, widest.row_length - 78, widest).substr(62),
      std::string(16, 'z'));
}

TEST(RowColourAndMarker, ByTheRowsStart) {
  // A match wins over the block, and -1 stands for no match. The fourth line turns the block off
  // by its flag, although the row lies within its bounds.
  EXPECT_EQ(RowColourAt(100, 100, true, 0, 200), RowColour::kMatch);
  EXPECT_EQ(RowColourAt(100, -1, true, 0, 200), RowColour::kBlock);
  EXPECT_EQ(RowColourAt(200, -1, true, 0, 200), RowColour::kText);  // the block's end is outside
  EXPECT_EQ(RowColourAt(100, -1, false, 0, 200), RowColour::kText);
  const int64_t markers[10] = {5, -1, 5, -1, -1, -1, -1, -1, -1, -1};
  // Markers 0 and 2 both hold 5, and the later one is given. An offset that no marker holds gives
  // -1.
  EXPECT_EQ(MarkerAt(5, markers, 10), 2);
  EXPECT_EQ(MarkerAt(6, markers, 10), -1);
}

}  // namespace
}  // namespace lumapage
