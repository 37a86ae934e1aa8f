/*
 * Converts between text and integers without exceptions for malformed input: the parsers return
 * false and leave the output argument untouched. The 32-bit parser runs the 64-bit one and then
 * narrows the range.
 */
#include "screenkit/viewer/numbers.h"

#include <cstdio>
#include <limits>

namespace screenkit {

bool TextToInteger(std::string_view text, int64_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // Accumulated as a negative number, which holds the int64 minimum too.
  const int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t result = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    // Checks before multiplying, since signed overflow is undefined. At -922337203685477580 in
    // base 10, a digit 8 still fits and gives the int64 minimum, while a digit 9 is refused.
    if (result < (kMin + digit) / base) return false;
    result = result * base - digit;
  }
  if (!negative) {
    // The minimum has no positive counterpart, so 9223372036854775808 is refused without a minus
    // sign.
    if (result == kMin) return false;
    result = -result;
  }
  value = result;
  return true;
}

bool TextToInt32(std::string_view text, int32_t& value) {
  int64_t wide = 0;
  if (!TextToInteger(text, wide)) return false;
  if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  value = static_cast<int32_t>(wide);
  return true;
}

std::string IntegerText(int64_t value) { return std::to_string(value); }

std::string HexText8(uint32_t value) {
  // Eight digits and the terminating zero.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", value);
  return buf;
}

}  // namespace screenkit
