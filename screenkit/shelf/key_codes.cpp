#include "screenkit/shelf/kit.h"

namespace screenkit {
namespace {

// The keypad's 5 with NumLock off. A PC reader skips it, but NumLock cannot
// be switched from a terminal, so the calculator, whose keypad must work
// whatever NumLock's state, takes it as its 5; no other reader binds it.
constexpr int kKeypadCentreScan = key::kKeypadCentre - 128;

}  // namespace

std::optional<uint8_t> KeyCodeOf(uint16_t key_word) {
  const uint8_t ch = static_cast<uint8_t>(key_word & 0xFF);
  const int scan = key_word >> 8;
  // 0E0h is the character of the grey keys of an enhanced keyboard.
  if (ch != 0 && !(ch == 0xE0 && scan != 0)) return ch;
  if ((scan >= 15 && scan <= 25) || (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50) ||
      (scan >= 59 && scan <= 68) || (scan >= 71 && scan <= 73) || scan == 75 || scan == 77 ||
      (scan >= 79 && scan <= 127) || scan == kKeypadCentreScan) {
    return static_cast<uint8_t>(128 + scan);
  }
  if (scan >= 128 && scan <= 140) return static_cast<uint8_t>(scan + 6);
  return std::nullopt;
}

bool IsMouseButton(uint8_t code) {
  return code == key::kMouseLeftButton || code == key::kMouseRightButton ||
         (code >= key::kMouseMiddleButton && code <= key::kMouseRightMiddle);
}

uint8_t CapitalKey(uint8_t code) {
  return code >= 'a' && code <= 'z' ? static_cast<uint8_t>(code - 'a' + 'A') : code;
}

}  // namespace screenkit
