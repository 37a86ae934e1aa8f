#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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
  EXPECT_EQ(Utf8ToCp437("a\xFF"
                        "b"),
            "a_b");                             // malformed byte
  EXPECT_EQ(Utf8ToCp437("\xE2\x99\xAB"), "_");  // 00h-1Fh glyphs are no name bytes
  EXPECT_EQ(Cp437ToUtf8("caf\x82"), "caf\xC3\xA9");
}

// A character is what Utf8ToCp437 makes one byte of: a whole sequence, or
// a malformed byte on its own.
TEST(Cp437, CharacterLengthsAsTheMappingReadsThem) {
  const std::vector<std::pair<std::string, size_t>> cases = {
      {"a", 1},
      {"\xC3\xA9", 2},
      {"\xE3\x83\x8E", 3},
      {"\xF0\x9F\x98\x80", 4},
      {"\xFF", 1},
      {"\xC3", 1},
      {"\xE3\x83"
       "a",
       1},
      {"\x80\x80", 1},
  };
  for (const auto& [text, length] : cases) {
    EXPECT_EQ(Utf8CharLength(text, 0), length) << text;
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += Utf8CharLength(text, i)) ++count;
    EXPECT_EQ(count, Utf8ToCp437(text).size()) << text;
  }
}

}  // namespace
}  // namespace platform
