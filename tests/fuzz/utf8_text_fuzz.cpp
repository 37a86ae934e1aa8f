// Text as a pipe or a file may hold it, shown by the viewer as UTF-8 rows
// and through the pager's filter. The row keeps its width whatever the
// bytes: glyph cells hold code points, a wide character's second cell
// follows its first, ASCII text is the CP437 row; the filter gives the same
// text however the bytes are cut, and never more bytes than it was given.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "viewer/engine/pager_filter.h"
#include "viewer/engine/text_row.h"
#include "viewer/engine/utf8_text.h"

namespace {

using fuzz::Require;
using namespace lumapage;

void CheckRow(const uint8_t* data, size_t size, int64_t offset, int width, bool goes_on) {
  uint8_t cells[kMaxWidth];
  RowGlyph glyphs[kMaxWidth];
  bool more = false;
  const size_t used =
      FormatUtf8Row(data, size, goes_on, 0xFF, true, offset, width, cells, glyphs, more);
  Require(used <= size, "a row used bytes it was not given");
  Require(goes_on || !more, "more bytes asked of a line that ends");
  bool ascii = true;
  for (size_t i = 0; i < size; ++i) ascii = ascii && data[i] < 0x80;
  for (int i = 0; i < width; ++i) {
    const RowGlyph& g = glyphs[i];
    if (g.cp == kGlyphWideTail) {
      Require(i > 0 && glyphs[i - 1].cp != 0 && glyphs[i - 1].cp != kGlyphWideTail,
              "a wide character's second cell without its first");
      Require(CellWidth(glyphs[i - 1].cp) == 2, "a second cell after a narrow character");
      continue;
    }
    Require(g.cp <= 0x10FFFF, "a glyph beyond Unicode");
    Require(g.mark == 0 || g.cp != 0, "a mark over no character");
    if (g.cp != 0 && CellWidth(g.cp) == 2) {
      Require(i + 1 < width && glyphs[i + 1].cp == kGlyphWideTail,
              "a wide character without its second cell");
    }
  }
  if (ascii && !more) {
    uint8_t plain[kMaxWidth];
    FormatTextRow(data, size, 0xFF, true, static_cast<int>(offset), width, plain);
    Require(std::memcmp(plain, cells, static_cast<size_t>(width)) == 0,
            "ASCII text shown otherwise than in CP437 mode");
  }
}

// The filter's text of the bytes fed in two pieces, cut at `cut`.
std::string Filtered(const uint8_t* data, size_t size, size_t cut) {
  PagerFilter filter;
  std::string out;
  filter.Feed(data, cut, out);
  filter.Feed(data + cut, size - cut, out);
  filter.Finish(out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  Require(locale, "no UTF-8 locale");
  if (size < 2) return 0;
  const int64_t offset = data[0] % 40;
  const int width = 1 + data[1] % kMaxWidth;
  CheckRow(data + 2, size - 2, offset, width, false);
  CheckRow(data + 2, size - 2, offset, width, true);

  const std::string whole = Filtered(data, size, size);
  Require(whole.size() <= size, "the filter made text of its own");
  const size_t cut = data[0] % (size + 1);
  Require(Filtered(data, size, cut) == whole,
          "the filter's text depends on where the bytes were cut");
  return 0;
}
