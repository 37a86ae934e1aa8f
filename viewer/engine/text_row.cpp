/*
 * Turns file bytes into rows of screen cells and looks up a row's colour and marker by the offset
 * where it starts. A hexadecimal row takes its layout from HexLayoutFor, and FormatHexRow places
 * digits, pairs and characters by it; a text row needs none. Both formatters blank the cells
 * first, so whatever they don't reach shows as spaces. Nothing is kept between calls, and the cell
 * buffer must hold `width` bytes.
 */
#include "viewer/engine/text_row.h"

#include <algorithm>
#include <cstring>

namespace lumapage {

HexLayout HexLayoutFor(int width, int64_t last_pos) {
  if (width <= 50 && last_pos < 0x7FFF8) return kNarrowHexLayout;
  int digits = 1;
  // FFFFFFh gives six digits and keeps the wide layout, 1000000h gives seven. A negative position
  // counts as 0.
  for (uint64_t rest = static_cast<uint64_t>(std::max<int64_t>(last_pos, 0)) >> 4; rest != 0;
       rest >>= 4) {
    ++digits;
  }
  if (digits <= kWideHexLayout.offset_digits) return kWideHexLayout;
  // Seven digits still leave columns 8 and 9 blank before the pair at 10, so nothing moves; eight
  // give a shift of 8 + 3 - 10 = 1.
  const int shift = std::max(0, digits + 3 - kWideHexLayout.first_pair);
  return HexLayout{kWideHexLayout.bytes_per_row, digits, kWideHexLayout.first_pair + shift,
                   kWideHexLayout.text_column + shift, kWideHexLayout.row_length + shift};
}

size_t FormatTextRow(const uint8_t* bytes, size_t n, uint8_t char_mask, bool expand_tabs,
                     int horiz_offset, int width, uint8_t* cells) {
  std::memset(cells, ' ', static_cast<size_t>(width));
  const int last_column = horiz_offset + width;
  int column = 1;
  size_t used = 0;
  while (column <= last_column && used < n) {
    // Masked before the tests: under 7Fh a byte 8Dh ends the row as a CR.
    uint8_t byte = bytes[used] & char_mask;
    if (byte == kCr || byte == kLf) break;  // the line end, not drawn
    ++used;
    if (byte == kTab && expand_tabs) {
      // The next stop, but no further than just behind the last column, so
      // that nothing after the TAB lands in a column it does not belong to.
      column = std::min((column + 7) / 8 * 8 + 1, last_column + 1);
      continue;
    }
    // Columns scrolled off are counted but not stored; with an offset of 10, column 11 goes to
    // cell 0.
    if (column > horiz_offset) cells[column - horiz_offset - 1] = byte == kEofMark ? ' ' : byte;
    ++column;
  }
  return used;
}

void FormatHexRow(int64_t offset, const uint8_t* bytes, size_t n, uint8_t char_mask,
                  const HexLayout& layout, int horiz_offset, int width, uint8_t* cells) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::memset(cells, ' ', static_cast<size_t>(width));
  // A row scrolled off entirely must stop here, or `visible` could turn negative and become a huge
  // size for memcpy.
  if (n == 0 || layout.row_length <= horiz_offset) return;
  n = std::min(n, static_cast<size_t>(layout.bytes_per_row));

  // The longest row: sixteen offset digits move the rest nine cells right.
  uint8_t line[kWideHexLayout.row_length + 16];
  std::memset(line, ' ', sizeof line);
  uint64_t digits = static_cast<uint64_t>(offset);
  for (int i = layout.offset_digits - 1; i >= 0; --i) {
    line[i] = static_cast<uint8_t>(kDigits[digits & 0xF]);
    digits >>= 4;
  }
  for (size_t i = 0; i < n; ++i) {
    uint8_t raw = bytes[i];
    size_t pair = static_cast<size_t>(layout.first_pair - 1) + 3 * i;
    line[pair] = static_cast<uint8_t>(kDigits[raw >> 4]);
    line[pair + 1] = static_cast<uint8_t>(kDigits[raw & 0xF]);
    uint8_t shown = raw;
    // Under 7Fh, C1h shows as "A" and 8Ah, masked to 0Ah, as "."; the pair keeps the raw value.
    if (char_mask != 0xFF) {
      uint8_t masked = raw & char_mask;
      shown = (masked >= 0x20 && masked <= 0x7E) ? masked : '.';
    }
    line[static_cast<size_t>(layout.text_column - 1) + i] = shown;
  }
  int visible = std::min(layout.row_length - horiz_offset, width);
  std::memcpy(cells, line + horiz_offset, static_cast<size_t>(visible));
}

RowColour RowColourAt(int64_t start, int64_t match_pos, bool block_visible, int64_t block_begin,
                      int64_t block_end) {
  if (start == match_pos) return RowColour::kMatch;
  if (block_visible && block_begin <= start && start < block_end) return RowColour::kBlock;
  return RowColour::kText;
}

int MarkerAt(int64_t start, const int64_t* marker_positions, int markers) {
  // Counting down lets the highest number win where markers share a position.
  for (int i = markers - 1; i >= 0; --i) {
    if (marker_positions[i] == start) return i;
  }
  return -1;
}

}  // namespace lumapage
