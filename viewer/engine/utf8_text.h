// UTF-8 text rows: the bytes of a line read as UTF-8 characters, each taking
// the cells the host's character tables give it (`wcwidth`: a wide
// character two, a combining mark none, drawn over the character before
// it). A byte that starts no well-formed sequence (and a character the
// tables call unprintable) shows as its CP437 glyph, one cell, so nothing in
// the file is hidden. Tabs, the sideways offset and the row's width count
// cells. Pure functions, as text_row: the caller fetches the bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/cp437.h"
#include "viewer/engine/engine_codes.h"

namespace lumapage {

// What a cell of a UTF-8 row shows besides its CP437 byte: a code point
// CP437 has no glyph for (0: the byte's own glyph) with at most one
// combining mark over it, or kGlyphWideTail for the second cell of a wide
// character. A character CP437 has stays a plain byte.
inline constexpr char32_t kGlyphWideTail = 0x110000;
struct RowGlyph {
  char32_t cp = 0;
  char32_t mark = 0;
  bool operator==(const RowGlyph&) const = default;
};
using RowGlyphs = std::array<RowGlyph, kMaxWidth>;

// The CP437 byte of a cell whose character CP437 does not have.
inline constexpr uint8_t kNoCp437Glyph = '?';

// The sequences as platform/cp437.h reads them.
using platform::Utf8Sequence;
inline Utf8Sequence DecodeUtf8(const uint8_t* bytes, size_t n, char32_t& cp, size_t& length) {
  return platform::DecodeUtf8Sequence(bytes, n, cp, length);
}

// Cells a code point takes: 0, 1 or 2, or -1 when it is not printable.
int CellWidth(char32_t cp);

// Whether the bytes hold at least one multi-byte sequence and no byte that
// starts no well-formed sequence. A sequence cut by the end of the bytes
// counts as well-formed when `cut_allowed` (the bytes are the first part
// of a longer file).
bool LooksLikeUtf8(const uint8_t* bytes, size_t n, bool cut_allowed);

// A UTF-8 text row of `width` cells from `bytes`, the line from the row's
// start on, as FormatTextRow makes a CP437 one: a CR or LF ends the row,
// TAB moves to the next stop when `expand_tabs`, 1Ah shows as a blank, the
// first `horiz_offset` cells are scrolled off. A wide character cut by the
// window's edge shows as blanks. `line_goes_on` says that the bytes stop
// where the line does not (more of it could be had); the result `more` then
// says that the row needs more of them. Returns the bytes used.
size_t FormatUtf8Row(const uint8_t* bytes, size_t n, bool line_goes_on, uint8_t char_mask,
                     bool expand_tabs, int64_t horiz_offset, int width, uint8_t* cells,
                     RowGlyph* glyphs, bool& more);

// Counts the cells of a line's bytes as FormatUtf8Row lays them out, from
// `columns` on (the cells before), stopping at a CR or LF, at the end of the
// bytes, or once `limit` cells are reached. `more` as for FormatUtf8Row.
// Returns the bytes used.
size_t CountUtf8Cells(const uint8_t* bytes, size_t n, bool line_goes_on, uint8_t char_mask,
                      bool expand_tabs, int64_t limit, int64_t& columns, bool& more);

}  // namespace lumapage
