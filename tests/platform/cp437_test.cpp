/*
 * Checks the CP437 tables in both directions, first single glyphs, then each byte from 01h to FFh,
 * then whole UTF-8 strings in which what has no name byte becomes an underscore.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Cp437, GlyphsOfControlBytesAndLineDrawing) {
  EXPECT_EQ(Cp437ToUnicode(0x0E), U'\u266B');  // the note
  EXPECT_EQ(Cp437ToUnicode(0x10), U'\u25BA');
  EXPECT_EQ(Cp437ToUnicode(0x1A), U'\u2192');
  EXPECT_EQ(Cp437ToUnicode(0x1B), U'\u2190');
  EXPECT_EQ(Cp437ToUnicode(0xCD), U'\u2550');
  EXPECT_EQ(Cp437ToUnicode(0xDB), U'\u2588');
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
}

TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b))), b) << b;
  }
}

TEST(Cp437, Utf8NamesMapToHighBytesOrReplacement) {
  EXPECT_EQ(Utf8ToCp437("caf\xC3\xA9"), "caf\x82");
  EXPECT_EQ(Utf8ToCp437("\xE2\x82\xAC"), "_");  // the euro sign has no glyph
  // The literal is split because a hex escape takes in each hex digit after it, and b is one.
  EXPECT_EQ(Utf8ToCp437("a\xFF"
                        "b"),
            "a_b");                             // malformed byte
  EXPECT_EQ(Utf8ToCp437("\xE2\x99\xAB"), "_");  // 00h-1Fh glyphs are no name bytes
  EXPECT_EQ(Cp437ToUtf8("caf\x82"), "caf\xC3\xA9");
}

}  // namespace
}  // namespace platform
