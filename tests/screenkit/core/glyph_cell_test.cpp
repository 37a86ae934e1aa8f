// Cells that show characters outside CP437: what the screen holds and gives
// back as text, and what a plain write leaves of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenkit/core/screen.h"
#include "support/utf8_ctype.h"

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

// PutUtf8 lays a host text out with the widths of a UTF-8 locale.
class PutUtf8 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(utf8_.ok()); }

 private:
  test_support::Utf8Ctype utf8_;
};

TEST_F(PutUtf8, TextsInTheirCellsCutWithAnEllipsis) {
  struct Case {
    const char* what;
    std::string text;
    int width;
    std::string shown;  // the cells as the terminal shows them
    std::string cells;  // their CP437 bytes
    int used;
  };
  const std::vector<Case> cases = {
      {"ASCII, blanks after", "report.txt", 12, "report.txt  ", "report.txt  ", 10},
      {"CP437's own characters", "caf\u00E9", 5, "caf\u00E9 ", "caf\x82 ", 4},
      {"outside CP437", "\u0141\u00F3d\u017A", 4, "\u0141\u00F3d\u017A",
       "?\xA2"
       "d?",
       4},
      {"wide characters", "\u65E5\u672C.txt", 8, "\u65E5\u672C.txt", "? ? .txt", 8},
      {"a mark over its letter", "re\u0301sume\u0301", 6, "re\u0301sume\u0301", "resume", 6},
      {"cut, the ellipsis last", "Quarterly report 7.txt", 10, "Quarterly\u2026", "Quarterly~", 10},
      {"a wide character does not straddle the cut", "ab\u65E5\u672C", 4, "ab \u2026", "ab ~", 4},
      {"exactly as wide as the room: no cut", "\u65E5\u672C", 4, "\u65E5\u672C", "? ? ", 4},
      {"a byte of no character as its glyph", "bad\xFF\xC3(", 6, "bad\u00A0\u251C(", "bad\xFF\xC3(",
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen;
    screen.PutString(1, 1, std::string(20, 'X'), 0x07);
    EXPECT_EQ(screen.PutUtf8(2, 1, c.text, 0x1F, c.width), c.used);
    EXPECT_EQ(screen.ShownText(1, 2, 1 + c.width), c.shown);
    EXPECT_EQ(screen.RowText(1, 2, 1 + c.width), c.cells);
    EXPECT_EQ(screen.Char(2 + c.width, 1), 'X') << "nothing beyond the width";
    EXPECT_EQ(screen.AttrAt(1 + c.width, 1), 0x1F);
  }
  EXPECT_EQ(Utf8Cells("\u65E5\u672C e\u0301\xFF"), 4 + 1 + 1 + 1);
}

}  // namespace
}  // namespace screenkit
