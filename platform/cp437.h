// Code page 437: the character set of every text the programs hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point of the glyph a PC shows for a CP437 byte (00h-1Fh and
// 7Fh are the graphic glyphs of the video ROM; 00h is a blank).
char32_t Cp437ToUnicode(uint8_t byte);

// CP437 byte for a Unicode code point; 0 when the code point has no glyph.
// Printable ASCII maps to itself; the 00h-1Fh glyphs map back to their bytes.
uint8_t UnicodeToCp437(char32_t cp);

// A UTF-8 string turned into CP437 bytes: characters without a CP437 glyph
// and malformed bytes become `replacement`.
std::string Utf8ToCp437(std::string_view utf8, char replacement = '_');

// What the bytes at the start of a UTF-8 text hold (n > 0): kChar with its
// code point and length (1 for ASCII); kInvalid for a byte that starts no
// well-formed sequence (a stray continuation byte, an overlong form, a
// surrogate, beyond U+10FFFF); kCut when the bytes end inside what may
// still be one.
enum class Utf8Sequence : uint8_t { kChar, kInvalid, kCut };
Utf8Sequence DecodeUtf8Sequence(const uint8_t* bytes, size_t n, char32_t& cp, size_t& length);

// The number of bytes of the character at `at` of a UTF-8 string, as
// Utf8ToCp437 reads it: a whole well-formed sequence, else the one byte.
size_t Utf8CharLength(std::string_view utf8, size_t at);

// CP437 bytes turned into UTF-8 (for host names, logs and test output).
std::string Cp437ToUtf8(std::string_view cp437);

// One code point appended to a UTF-8 string.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
