// Display modes of the browser window: text rows, the wide hexadecimal
// layout, the colours of hits, blocks and markers, sideways scrolling and
// the three mode switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer_harness.h"

namespace lumapage {
namespace {

using testing::BrowserFixture;
using testing::NumberedLines;
using testing::Trimmed;

TEST(TextRows, BytesBecomeCells) {
  struct Case {
    const char* what;
    std::string text;
    uint16_t options_off, options_on;
    int scroll;
    std::string row;
  };
  const std::vector<Case> cases = {
      {"tab expanded", "a\tb", 0, 0, 0, "a       b"},
      {"tab as a character", "a\tb", kOptionExpandTabs, 0, 0, "a\tb"},
      {"scrolled past a tab", "\tb", 0, 0, 3, "     b"},
      {"end-of-file mark as a blank", "x\x1Ay", 0, 0, 0, "x y"},
      {"high bits stripped", "\xE9t\xE9", 0, kOptionStripHighBit, 0, "iti"},
      {"8Dh ends a stripped line",
       "ab\x8D"
       "cd",
       0, kOptionStripHighBit, 0, "ab"},
      {"8Ah ends a stripped line",
       "ab\x8A"
       "cd",
       0, kOptionStripHighBit, 0, "ab"},
      {"LF ends the line, not drawn", "a\nb", 0, 0, 0, "a"},
      {"CR LF ends the line, neither drawn", "a\r\nb", 0, 0, 0, "a"},
      {"control codes as glyphs", std::string("\x00\x01\x1B\x7F\xFF", 5), 0, 0, 0,
       std::string("\x00\x01\x1B\x7F\xFF", 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BrowserFixture f(c.text);
    if (c.options_off) f.browser.OptionsOff(c.options_off);
    if (c.options_on) f.browser.OptionsOn(c.options_on);
    ASSERT_EQ(f.browser.ScrollRight(c.scroll), kOk);
    ASSERT_EQ(f.browser.Redraw(), kOk);
    EXPECT_EQ(Trimmed(f.Row(1)), c.row);
  }
}

TEST(TextRows, EveryByteValue) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  BrowserFixture f(bytes);
  // 00-08 and the TAB, then the LF ends the line; 0B-0C, then the CR ends
  // the next one, as 0Eh is no LF.
  EXPECT_EQ(Trimmed(f.Row(1)), bytes.substr(0, 9));
  EXPECT_EQ(Trimmed(f.Row(2)), "\x0B\x0C");
  // 1Ah shows as a blank.
  std::string third = bytes.substr(14, 78);
  third[0x1A - 14] = ' ';
  EXPECT_EQ(f.Row(3), third);
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  EXPECT_EQ(f.Row(1), "000000   00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   " +
                          bytes.substr(0, 16) + "   ");
  EXPECT_EQ(f.Row(16).substr(0, 9), "0000F0   ");
  EXPECT_EQ(f.Row(16).substr(54, 21), "FF   " + bytes.substr(0xF0, 16));
}

TEST(HexRows, WideLayout) {
  // 16 MB and 40 bytes: offsets of seven hex digits show all seven, the
  // pairs where they always stand.
  std::string text(0x1000000 + 40, 'x');
  text[0x1000000] = '\x1A';
  text[0x1000001] = '\xE9';
  BrowserFixture f(text);
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  ASSERT_EQ(f.browser.VerticalBarClick(0x1000000), kOk);
  EXPECT_EQ(f.browser.TopLine(), 0x100001);
  EXPECT_EQ(f.Row(1),
            "1000000  1A E9 78 78 78 78 78 78 78 78 78 78 78 78 78 78   "
            "\x1A\xE9xxxxxxxxxxxxxx   ");
  // The last row: the missing bytes leave blanks; then rows beyond the end.
  EXPECT_EQ(Trimmed(f.Row(3)),
            "1000020  78 78 78 78 78 78 78 78                           "
            "xxxxxxxx");
  EXPECT_EQ(Trimmed(f.Row(4)), "");
  f.browser.OptionsOn(kOptionStripHighBit);
  ASSERT_EQ(f.browser.Redraw(), kOk);
  EXPECT_EQ(f.Row(1).substr(9, 6), "1A E9 ");
  EXPECT_EQ(f.Row(1).substr(59, 4), ".ixx");
  ASSERT_EQ(f.browser.ScrollRight(74), kOk);
  EXPECT_EQ(Trimmed(f.Row(1)), "x");
  ASSERT_EQ(f.browser.ScrollRight(1), kOk);
  EXPECT_EQ(Trimmed(f.Row(1)), "");
}

TEST(RowColours, HitBlockAndMarker) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    BrowserFixture f(NumberedLines(30));
    f.console.SetColour(colour);
    // Line 3 starts at 16, line 5 at 32, line 8 at 56.
    f.browser.SetMatchPos(16);
    f.browser.SetBlock({32, 5}, {56, 8}, true);
    f.browser.SetMarker(2, {40, 6});
    f.browser.SetMarker(7, {40, 6});
    ASSERT_EQ(f.browser.Redraw(), kOk);
    const uint8_t text = colour ? 0x30 : 0x07;
    const uint8_t match = colour ? 0x4F : 0x70;
    const uint8_t block = colour ? 0x4F : 0x0F;
    const uint8_t marker = colour ? 0x0F : 0x70;
    EXPECT_EQ(f.RowAttr(1), text);
    EXPECT_EQ(f.RowAttr(3), match);
    EXPECT_EQ(f.RowAttr(3, 78), match);
    EXPECT_EQ(f.RowAttr(5), block);
    EXPECT_EQ(f.RowAttr(7, 40), block);
    EXPECT_EQ(f.RowAttr(8), text);
    // The highest marker of the line covers the first cell.
    EXPECT_EQ(f.Row(6).substr(0, 6), "7ine 6");
    EXPECT_EQ(f.RowAttr(6, 1), marker);
    EXPECT_EQ(f.RowAttr(6, 2), block);
    // A hidden block shows no colour.
    f.browser.SetBlock({32, 5}, {56, 8}, false);
    ASSERT_EQ(f.browser.Redraw(), kOk);
    EXPECT_EQ(f.RowAttr(5), text);
  }
}

void ScrollsToTheLimitsAndToTheLongestLine(const std::string& text);

TEST(Sideways, ScrollsToTheLimitsAndToTheLongestLine) {
  for (const std::string end : {"\r\n", "\n"}) {
    SCOPED_TRACE(end == "\n" ? "LF lines" : "CR LF lines");
    ScrollsToTheLimitsAndToTheLongestLine("short" + end + std::string(150, 'a') + "Z" + end +
                                          "x\tmid" + end);
  }
}

void ScrollsToTheLimitsAndToTheLongestLine(const std::string& text) {
  BrowserFixture f(text);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(f.browser.ScrollRight(1), kOk);
  EXPECT_EQ(f.browser.HorizOffset(), 999);
  ASSERT_EQ(f.browser.ScrollHome(), kOk);
  EXPECT_EQ(f.browser.HorizOffset(), 0);
  // End: the end of the longest line in the window at the right edge.
  ASSERT_EQ(f.browser.ScrollEnd(), kOk);
  EXPECT_EQ(f.browser.HorizOffset(), 151 - 78);
  EXPECT_EQ(f.Row(2).back(), 'Z');
  // End never scrolls back to the left.
  ASSERT_EQ(f.browser.ScrollRight(200), kOk);
  ASSERT_EQ(f.browser.ScrollEnd(), kOk);
  EXPECT_EQ(f.browser.HorizOffset(), 273);
  ASSERT_EQ(f.browser.ScrollLeft(500), kOk);
  EXPECT_EQ(f.browser.HorizOffset(), 0);
  // In the hexadecimal layout the row fits the window: End does nothing.
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  ASSERT_EQ(f.browser.ScrollEnd(), kOk);
  EXPECT_EQ(f.browser.HorizOffset(), 0);
  ASSERT_EQ(f.browser.HorizontalBarClick(5000), kOk);
  EXPECT_EQ(f.browser.HorizOffset(), 999);
}

TEST(ModeSwitches, HexadecimalRowsAreSeenAfterASidewaysScroll) {
  struct Case {
    int offset_before;
    int offset_after;  // in hexadecimal mode
  };
  // The wide row is 75 cells: in the 78-column window it is seen whole from
  // an offset of at most 3.
  const std::vector<Case> cases = {{0, 0}, {3, 3}, {4, 0}, {74, 0}, {75, 0}, {999, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset_before);
    BrowserFixture f(NumberedLines(60));
    ASSERT_EQ(f.browser.HorizontalBarClick(c.offset_before), kOk);
    ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
    EXPECT_EQ(f.browser.HorizOffset(), c.offset_after);
    const std::string row =
        "000000   4C 69 6E 65 20 31 0D 0A 4C 69 6E 65 20 32 0D 0A   Line 1\r\nLine 2\r\n";
    EXPECT_EQ(Trimmed(f.Row(1)), row.substr(static_cast<size_t>(c.offset_after)));
  }
}

TEST(ModeSwitches, WhatEachOneKeeps) {
  BrowserFixture f(NumberedLines(60));
  ASSERT_EQ(f.browser.PageDown(), kOk);
  f.browser.SetMarker(0, {f.browser.TopPos(), f.browser.TopLine()});
  f.browser.SetBlock({0, 1}, {40, 6}, true);

  ASSERT_EQ(f.browser.ToggleTabExpansion(), kOk);  // the place stays
  EXPECT_EQ(f.browser.TopLine(), 21);
  EXPECT_EQ(f.browser.options() & kOptionExpandTabs, 0);

  ASSERT_EQ(f.browser.ToggleStripHighBit(), kOk);  // back to line 1, marks kept
  EXPECT_EQ(f.browser.TopLine(), 1);
  EXPECT_EQ(f.browser.markers()[0].line, 21);
  EXPECT_EQ(f.RowAttr(1), 0x4F);

  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);  // marks cleared
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  EXPECT_EQ(f.browser.markers()[0].pos, -1);
  EXPECT_EQ(f.browser.MatchPos(), -1);
  EXPECT_EQ(f.RowAttr(1), 0x30);
}

}  // namespace
}  // namespace lumapage
