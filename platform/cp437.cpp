/*
 * Converts between CP437 bytes, Unicode code points and UTF-8. One table of 256 glyphs serves both
 * directions: it is indexed by byte one way, and turned into a hash map on first use for the
 * other. The string conversions go through single code points, and the result 0 stands for "no
 * glyph" or "no sequence", which the callers turn into a replacement or a step of one byte.
 * DecodeUtf8Sequence works apart from these, for input that may end in the middle of a character.
 */
#include "platform/cp437.h"

#include <array>
#include <unordered_map>

namespace platform {
namespace {

constexpr std::array<char32_t, 256> kGlyphs = {
#include "cp437_table.inc"
};

const std::unordered_map<char32_t, uint8_t>& ReverseTable() {
  static const std::unordered_map<char32_t, uint8_t> table = [] {
    std::unordered_map<char32_t, uint8_t> t;
    // Counting down lets the lowest byte win should two bytes share a glyph. Byte 0 is left out
    // because 0 is the answer for a code point without a glyph.
    for (int b = 255; b >= 1; --b) t[kGlyphs[b]] = static_cast<uint8_t>(b);
    return t;
  }();
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) { return kGlyphs[byte]; }

uint8_t UnicodeToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
  const auto& t = ReverseTable();
  auto it = t.find(cp);
  return it == t.end() ? 0 : it->second;
}

// The length follows from the size of the code point: U+2588 takes three bytes, E2 96 88.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (unsigned char c : cp437) {
    // 7Fh is not in this range: like the bytes below 20h it stands for a graphic glyph and goes
    // through the table.
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      AppendUtf8(out, kGlyphs[c]);
    }
  }
  return out;
}

namespace {

// The code point of the well-formed UTF-8 sequence at `at` and its length,
// or 0 for a malformed byte there.
size_t DecodeUtf8(std::string_view s, size_t at, char32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(s[at]);
  size_t len = 0;
  if (c < 0x80) {
    cp = c;
    len = 1;
  } else if ((c & 0xE0) == 0xC0) {
    cp = c & 0x1F;
    len = 2;
  } else if ((c & 0xF0) == 0xE0) {
    cp = c & 0x0F;
    len = 3;
  } else if ((c & 0xF8) == 0xF0) {
    cp = c & 0x07;
    len = 4;
  }
  // No lead byte, or a sequence that would run past the end of the string.
  if (len == 0 || at + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[at + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  return len;
}

}  // namespace

Utf8Sequence DecodeUtf8Sequence(const uint8_t* bytes, size_t n, char32_t& cp, size_t& length) {
  const uint8_t lead = bytes[0];
  // Set for the outcomes other than kChar as well, so the caller gets a length of 1 and the lead
  // byte in `cp`.
  length = 1;
  cp = lead;
  if (lead < 0x80) return Utf8Sequence::kChar;
  size_t need = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    min = 0x10000;
  } else {
    return Utf8Sequence::kInvalid;  // a continuation byte, C0, C1, F5-FF
  }
  // Keeps the payload bits of the lead byte: 1Fh for two bytes, 0Fh for three, 07h for four.
  char32_t value = lead & (0x7F >> need);
  for (size_t i = 1; i < need; ++i) {
    if (i >= n) {
      // Cut, unless what came already rules out a well-formed sequence.
      const char32_t at_least = value << (6 * (need - i));
      // The missing bits as all zeros and all ones give the range still reachable. E2 82 can
      // become 2080h-20BFh and is cut; ED A0 can only become D800h-D83Fh, all surrogates, and is
      // invalid already.
      const char32_t at_most = at_least | ((char32_t{1} << (6 * (need - i))) - 1);
      if (at_most < min || at_least > 0x10FFFF || (at_least >= 0xD800 && at_most <= 0xDFFF)) {
        return Utf8Sequence::kInvalid;
      }
      return Utf8Sequence::kCut;
    }
    if ((bytes[i] & 0xC0) != 0x80) return Utf8Sequence::kInvalid;  // no continuation byte
    value = (value << 6) | (bytes[i] & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return Utf8Sequence::kInvalid;
  }
  cp = value;
  length = need;
  return Utf8Sequence::kChar;
}

size_t Utf8CharLength(std::string_view utf8, size_t at) {
  char32_t cp = 0;
  const size_t len = DecodeUtf8(utf8, at, cp);
  // At least 1, so that a caller stepping through a string gets past a malformed byte.
  return len == 0 ? 1 : len;
}

std::string Utf8ToCp437(std::string_view s, char replacement) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp = 0;
    const size_t len = DecodeUtf8(s, i, cp);
    if (len == 0) {
      out += replacement;
      ++i;
      continue;
    }
    i += len;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    uint8_t b = UnicodeToCp437(cp);
    // Glyphs that map to bytes below 80h are replaced too: those bytes would read as control
    // characters or ASCII in the result. The 0 for "no glyph" falls under the same test.
    out += b >= 0x80 ? static_cast<char>(b) : replacement;
  }
  return out;
}

}  // namespace platform
