// BIOS key words of the PC keyboard: what a key, with the modifiers held,
// reads as through the keyboard service (scan code << 8 | character).
#pragma once

#include <cstdint>

namespace platform {

enum class NamedKey : uint8_t {
  kNone,
  kEsc,
  kEnter,
  kTab,
  kBackspace,
  kInsert,
  kDelete,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kUp,
  kDown,
  kLeft,
  kRight,
  kF1,  // kF1 + n - 1 is Fn, up to F12
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  // The keypad's 5 with NumLock off: no cursor key, but a word of its own.
  kKeypadCentre,
};

struct KeyMods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// Key word of a named key; Alt takes precedence over Ctrl, Ctrl over Shift,
// as in the keyboard interrupt. 0 when the combination gives no word.
uint16_t NamedKeyWord(NamedKey key, KeyMods mods);

// Key word of a character key. `ch` is the character as typed (already
// shifted: 'A', '!'); non-ASCII characters become their CP437 byte with scan
// code 0, ignoring Ctrl and Alt. 0 when there is no word (Ctrl with a key
// that has no control character, a character without a CP437 glyph).
uint16_t CharKeyWord(char32_t ch, KeyMods mods);

// Scan code of a printable ASCII character on a US keyboard; 0 for none.
uint8_t UsScanCode(char32_t ch);

// The character Shift makes of an unshifted US key ('a' -> 'A', '1' -> '!');
// other characters are returned unchanged.
char32_t UsShifted(char32_t ch);

}  // namespace platform
