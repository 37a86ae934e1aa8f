// Cells that show characters outside CP437: what the screen holds and gives
// back as text, and what a plain write leaves of them.
#include <gtest/gtest.h>

#include "screenkit/core/screen.h"

namespace screenkit {
namespace {

TEST(GlyphCell, CharactersOfCp437StayPlainCells) {
  // é and the box corner are CP437's own: a plain byte, nothing beside it.
  EXPECT_EQ(GlyphCell(U'\u00E9', 0, 0x07), (Cell{0x82, 0x07}));
  EXPECT_EQ(GlyphCell(U'\u2554', 0, 0x1F), (Cell{0xC9, 0x1F}));
  EXPECT_EQ(GlyphCell(U'A', 0, 0x07), (Cell{'A', 0x07}));
  // Outside CP437, or with a mark over it: the code point, '?' as its byte.
  EXPECT_EQ(GlyphCell(U'\u20AC', 0, 0x07), (Cell{'?', 0x07, U'\u20AC', 0}));
  EXPECT_EQ(GlyphCell(U'e', U'\u0301', 0x07), (Cell{'?', 0x07, U'e', U'\u0301'}));
}

TEST(GlyphCell, ShownTextReadsGlyphsBackAndAPlainWriteClearsThem) {
  Screen screen;
  screen.PutString(1, 1, "ab", 0x07);
  screen.Put(3, 1, GlyphCell(U'\u65E5', 0, 0x07));  // 日, two columns
  screen.Put(4, 1, WideTailCell(0x07));
  screen.Put(5, 1, GlyphCell(U'e', U'\u0301', 0x07));
  screen.Put(6, 1, GlyphCell(U'\u2014', 0, 0x07));  // —
  EXPECT_EQ(screen.ShownText(1, 1, 7), "ab\u65E5e\u0301\u2014 ");
  EXPECT_EQ(screen.RowText(1, 1, 7), "ab? ?? ");
  EXPECT_EQ(screen.Snapshot().substr(0, 11), "ab\u65E5e\u0301\u2014");

  // A tail alone reads as a blank; a plain write over a glyph leaves none.
  EXPECT_EQ(screen.ShownText(1, 4, 4), " ");
  screen.PutString(3, 1, "x", 0x07);
  EXPECT_EQ(screen.Get(3, 1), (Cell{'x', 0x07}));
  EXPECT_EQ(screen.ShownText(1, 3, 4), "x ");
}

}  // namespace
}  // namespace screenkit
