// Numbers as the panes and the information windows show them.
#include <cstdint>
#include <string>

#include "shelfwise/services/services.h"

namespace shelfwise {

std::string FormatNumber(int64_t value, int width, int kind) {
  const char* suffix = nullptr;
  switch (kind) {
    case 0:
      suffix = "";
      break;
    case 1:
      suffix = " Bytes";
      break;
    case 2:
      suffix = "K";
      break;
    default:
      return "";
  }
  // The digits of the magnitude are grouped on their own and the sign put in
  // front afterwards, so that "-100" never becomes "-,100".
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string text;
  text.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) text += '-';
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  if (width > 0 && text.size() < static_cast<size_t>(width)) {
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  }
  return text + suffix;
}

}  // namespace shelfwise
