// One row of the browser window made out of file bytes, as CP437 characters:
// a text row (tabs expanded, control codes as their glyphs, 1Ah as a blank,
// sideways scrolling) and a hexadecimal row (offset, pairs, text column).
// Pure functions: the caller fetches the bytes and writes the screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "viewer/engine/engine_codes.h"

namespace lumapage {

// The characters of one window row; the first `width` count.
using RowText = std::array<uint8_t, kMaxWidth>;

// Where the parts of a hexadecimal row stand (character cells from 1, before
// sideways scrolling). The pair of byte i stands at first_pair + 3 x i, its
// character at text_column + i.
struct HexLayout {
  int bytes_per_row;
  int offset_digits;
  int first_pair;
  int text_column;
  int row_length;
  bool operator==(const HexLayout&) const = default;
};
inline constexpr HexLayout kWideHexLayout{16, 6, 10, 60, 75};
inline constexpr HexLayout kNarrowHexLayout{8, 5, 8, 33, 40};

// The narrow layout serves windows of at most 50 columns over files whose
// last offset is below 7FFF8h; the wide one everything else. A file of 16 MB
// and more has offsets of more than six digits: its rows show all the digits
// of its last offset, the pairs and the text column moved right as far as
// they need (at least two blanks after the offset).
HexLayout HexLayoutFor(int width, int64_t last_pos);

// A text row of `width` cells from `bytes` (the line from the row's start
// on; fewer than asked for only where the file ends). Masked bytes: a CR or
// LF ends the row and is not shown (a line end, or the CR of a CR LF pair); TAB moves to the next
// tab stop (columns 9, 17,
// ...) when `expand_tabs` is set; 1Ah shows as a blank; every other value as
// its CP437 character. The first `horiz_offset` columns are scrolled off.
// Returns the number of bytes used: the row stops at the CR or LF, at the end of
// the bytes, or behind the last column shown (horiz_offset + width).
size_t FormatTextRow(const uint8_t* bytes, size_t n, uint8_t char_mask, bool expand_tabs,
                     int horiz_offset, int width, uint8_t* cells);

// A hexadecimal row of `width` cells for the `n` raw bytes at `offset` (at
// most the layout's bytes per row; none gives a blank row): the offset's last
// digits in upper-case hexadecimal, each byte's pair, and its character:
// the byte itself when `char_mask` is FFh, else the masked byte when it lies
// in 20h-7Eh and "." when it does not. The first `horiz_offset` cells are
// scrolled off.
void FormatHexRow(int64_t offset, const uint8_t* bytes, size_t n, uint8_t char_mask,
                  const HexLayout& layout, int horiz_offset, int width, uint8_t* cells);

// The colour a row is drawn in, by the file offset where it starts.
enum class RowColour { kText, kMatch, kBlock };
// The line of the last search hit wins over the block [begin, end).
RowColour RowColourAt(int64_t start, int64_t match_pos, bool block_visible, int64_t block_begin,
                      int64_t block_end);
// The highest marker number whose position is `start`, or -1.
int MarkerAt(int64_t start, const int64_t* marker_positions, int markers);

}  // namespace lumapage
