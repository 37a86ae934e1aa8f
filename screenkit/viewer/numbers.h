// Number conversions of the viewer's kit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace screenkit {

// Text to an integer: blanks before and after, an optional sign, decimal
// digits (or "$" and hexadecimal digits). False for anything else and for a
// value out of range.
bool TextToInteger(std::string_view text, int64_t& value);
// The same for the 32-bit range.
bool TextToInt32(std::string_view text, int32_t& value);
// Decimal text of an integer.
std::string IntegerText(int64_t value);
// Eight upper-case hexadecimal digits.
std::string HexText8(uint32_t value);

}  // namespace screenkit
