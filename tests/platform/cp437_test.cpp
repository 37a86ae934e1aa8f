#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_dir.h"

namespace platform {
namespace {

// The glyphs of the video ROM for the control bytes (0Eh the note, 10h the
// right triangle, 18h-1Bh the arrows) and 7Fh, written out.
TEST(Cp437, ControlBytesShowTheGlyphsOfTheVideoRom) {
  const char32_t glyphs[32] = {
      U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
      U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
      U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
      U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
  };
  for (int b = 0; b < 32; ++b) {
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(static_cast<uint8_t>(b))),
              static_cast<uint32_t>(glyphs[b]))
        << std::hex << b;
  }
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');  // the house
}

// Printable ASCII and 80h-FFh as the host's own converter reads code page
// 437 (iconv, part of the C library's tools).
TEST(Cp437, TextBytesAreWhatIconvReadsAsCp437) {
  test_support::ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  std::string bytes;
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b != 0x7F) bytes += static_cast<char>(b);
  }
  dir.File("cp437", bytes);
  const std::string command =
      "iconv -f CP437 -t UTF-32LE < '" + dir.Path("cp437") + "' > '" + dir.Path("utf32") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string wide = dir.Read("utf32");
  ASSERT_EQ(wide.size(), 4 * bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(wide.data() + 4 * i);
    const uint32_t want = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(b)), want) << std::hex << int{b};
  }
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
