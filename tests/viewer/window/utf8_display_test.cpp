// UTF-8 text rows: the cells a line's characters take, what they show, and
// what counts cells (the sideways offset, End, a search hit's place, a
// marker's digit).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/utf8_ctype.h"
#include "viewer/window/key_table.h"
#include "viewer_harness.h"

namespace lumapage {
namespace {

using testing::BrowserFixture;
using testing::Trimmed;

// The character tables of a UTF-8 locale for the widths, as the terminal
// console sets them; the locale found is put back afterwards.
class Utf8Rows : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(utf8_.ok()); }

  // A browser over `text` in UTF-8 mode, drawn.
  static void Utf8Mode(BrowserFixture& f) { ASSERT_EQ(Run(f, CmdUtf8), kOk); }
  static ViewerStatus Run(BrowserFixture& f, uint16_t command) {
    bool finish = false;
    return f.browser.RunCommand(command, finish);
  }
  // What window row `row` shows, and its CP437 cells (a glyph cell is '?',
  // a wide character's second cell a blank).
  static std::string Shown(const BrowserFixture& f, int row) {
    return Trimmed(f.kit.screen().ShownText(row + 2, 2, 79));
  }

 private:
  test_support::Utf8Ctype utf8_;
};

TEST_F(Utf8Rows, BytesBecomeCharactersInTheirCells) {
  struct Case {
    const char* what;
    std::string text;
    int scroll;
    std::string shown;  // the row as the terminal shows it
    std::string cells;  // its CP437 cells
  };
  // A line that starts `before` bytes before a page boundary, so that the
  // characters after it are cut by the boundary.
  auto at_boundary = [](size_t before, const std::string& line) {
    return std::string(kPageSize - before - 1, 'x') + "\n" + line;
  };
  std::string marks;
  for (int i = 0; i < 200; ++i) marks += "\xCC\x81";
  const std::vector<Case> cases = {
      {"more marks than the bytes first asked for", "a" + marks + "Z", 0, "a\u0301Z", "aZ"},
      {"ASCII", "plain text", 0, "plain text", "plain text"},
      {"two-byte, in CP437", "Caf\xC3\xA9", 0, "Caf\u00E9", "Caf\x82"},
      {"two-byte, outside CP437",
       "\xC5\x81\xC3\xB3"
       "dz",
       0, "\u0141\u00F3dz",
       "?\xA2"
       "dz"},
      {"three-byte", "a \xE2\x80\x94 \xE2\x82\xAC", 0, "a \u2014 \u20AC", "a ? ?"},
      {"four-byte, wide", "\xF0\x9F\x98\x80x", 0, "\U0001F600x", "? x"},
      {"wide characters",
       "a\xE6\x97\xA5\xE6\x9C\xAC"
       "b",
       0, "a\u65E5\u672Cb", "a? ? b"},
      {"combining mark on the letter before", "e\xCC\x81x", 0, "e\u0301x", "ex"},
      {"combining mark at the line start: nothing to bear it", "\xCC\x81x", 0, "x", "x"},
      {"tab after a wide character", "\xE6\x97\xA5\tb", 0, "\u65E5      b", "?       b"},
      {"stray continuation byte",
       "a\x80"
       "b",
       0, "a\u00C7b",
       "a\x80"
       "b"},
      {"lead byte without its continuation", "\xC3(", 0, "\u251C(", "\xC3("},
      {"overlong form", "\xC0\xAF", 0, "\u2514\u00BB", "\xC0\xAF"},
      {"surrogate", "\xED\xA0\x80", 0, "\u03C6\u00E1\u00C7", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, "\u2320\u00C9\u00C7\u00C7", "\xF4\x90\x80\x80"},
      {"cut by the end of the file", "ab\xE6\x97", 0, "ab\u00B5\u00F9", "ab\xE6\x97"},
      {"1Ah still a blank", "x\x1Ay", 0, "x y", "x y"},
      {"scrolled into a wide character",
       "\xE6\x97\xA5\xE6\x9C\xAC"
       "b",
       1, " \u672Cb", " ? b"},
      {"scrolled past a wide character",
       "\xE6\x97\xA5\xE6\x9C\xAC"
       "b",
       2, "\u672Cb", "? b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BrowserFixture f(c.text);
    Utf8Mode(f);
    ASSERT_EQ(f.browser.ScrollRight(c.scroll), kOk);
    EXPECT_EQ(Shown(f, 1), c.shown);
    EXPECT_EQ(Trimmed(f.Row(1)), c.cells);
  }
  // Sequences cut by the page boundary read whole, at every cut.
  const std::string line = "ab\xE6\x97\xA5\xF0\x9F\x98\x80\xC3\xA9z";
  for (size_t before = 0; before < 10; ++before) {
    SCOPED_TRACE("line start " + std::to_string(before) + " bytes before a page boundary");
    BrowserFixture f(at_boundary(before, line));
    Utf8Mode(f);
    EXPECT_EQ(Shown(f, 2), "ab\u65E5\U0001F600\u00E9z");
    EXPECT_EQ(Trimmed(f.Row(2)), "ab? ? \x82z");
  }
}

TEST_F(Utf8Rows, TheModeSwitchKeepsThePlaceAndCp437ComesBack) {
  BrowserFixture f("Caf\xC3\xA9\n\xE6\x97\xA5\n");
  const std::string cp437 = f.Row(1);
  EXPECT_EQ(Trimmed(cp437), "Caf\xC3\xA9");
  ASSERT_EQ(f.browser.LineDown(), kOk);
  Utf8Mode(f);
  EXPECT_EQ(f.browser.TopLine(), 2);
  EXPECT_EQ(Shown(f, 1), "\u65E5");
  ASSERT_EQ(Run(f, CmdUtf8), kOk);
  EXPECT_EQ(Trimmed(f.Row(1)), "\xE6\x97\xA5");
  EXPECT_EQ(f.kit.screen().Get(2, 3).glyph, 0u) << "no glyph left behind";
  // Hexadecimal rows are the same in either mode.
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  const std::string hex = f.Row(1);
  ASSERT_EQ(Run(f, CmdUtf8), kOk);
  EXPECT_EQ(f.Row(1), hex);
}

TEST_F(Utf8Rows, SidewaysOffsetEndAndTheHitsPlaceCountCells) {
  // 50 wide characters: 150 bytes, 100 cells.
  std::string wide;
  for (int i = 0; i < 50; ++i) wide += "\xE6\x97\xA5";
  BrowserFixture f("short\n" + wide + "\n");
  Utf8Mode(f);
  ASSERT_EQ(f.browser.ScrollEnd(), kOk);
  EXPECT_EQ(f.browser.HorizOffset(), 100 - 78);
  // The window's first cell is the first half of a character: it shows whole.
  EXPECT_EQ(f.kit.screen().Get(2, 4).glyph, U'\u65E5');

  // A hit behind 60 wide characters: its cells are 121, not its bytes 181.
  std::string far_line;
  for (int i = 0; i < 60; ++i) far_line += "\xE6\x97\xA5";
  BrowserFixture g("first\n" + far_line + "caf\xC3\xA9!\n");
  Utf8Mode(g);
  g.browser.SetSearch("caf\x82", "");  // typed in CP437: caf and é
  ASSERT_EQ(g.browser.Search(false), kOk);
  EXPECT_EQ(g.browser.TopLine(), 2);
  EXPECT_EQ(g.browser.HorizOffset(), 124 - 78);
  EXPECT_EQ(Trimmed(g.Row(1)).substr(78 - 4), "caf\x82");
  EXPECT_EQ(g.RowAttr(1), g.kit.Pick(ViewerColours[kMatchColourPair]));
  // Upper case typed, lower in the file: A-Z fold with U as ever.
  ASSERT_EQ(g.browser.ToTop(), kOk);
  g.browser.SetSearch("CAF\x82", "");
  ASSERT_EQ(g.browser.Search(false), kOk);
  EXPECT_EQ(g.errors.size(), 1u) << "not found with case";
  g.browser.SetSearch("CAF\x82", "U");
  ASSERT_EQ(g.browser.Search(false), kOk);
  EXPECT_EQ(g.browser.TopLine(), 2);
}

TEST_F(Utf8Rows, AMarkersDigitTakesAWideCharacterWhole) {
  BrowserFixture f("\xE6\x97\xA5\xE6\x9C\xAC\n");
  Utf8Mode(f);
  ASSERT_EQ(f.browser.ToggleMarker(0), kOk);
  EXPECT_EQ(Shown(f, 1), "0 \u672C");
  EXPECT_EQ(f.kit.screen().AttrAt(2, 3), f.kit.Pick(ViewerColours[kMarkerColourPair]));
  EXPECT_EQ(f.kit.screen().Get(3, 3).glyph, 0u);
}

}  // namespace
}  // namespace lumapage
