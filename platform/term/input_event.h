// What the terminal reports: BIOS key words, mouse reports, held modifiers.
#pragma once

#include <cstdint>

namespace platform {

enum class EventKind : uint8_t {
  kKey,        // `key` holds a BIOS key word (scan code << 8 | character)
  kMouse,      // `col`, `row` and `buttons` hold the pointer state after the report
  kModifiers,  // the held modifiers changed (see ShiftState); nothing else
  kResize,     // the terminal changed its size; the screen is to be drawn anew
};

// Mouse button bits as the BIOS mouse service reports them.
inline constexpr uint8_t kMouseLeft = 0x01;
inline constexpr uint8_t kMouseRight = 0x02;
inline constexpr uint8_t kMouseMiddle = 0x04;

struct InputEvent {
  EventKind kind = EventKind::kKey;
  uint16_t key = 0;  // kKey: BIOS key word
  int col = 0;       // kMouse: pointer cell, 1-based
  int row = 0;
  uint8_t buttons = 0;  // kMouse: buttons held after this report
  int wheel = 0;        // kMouse: -1 wheel up, +1 wheel down, 0 none
};

// Held modifiers, where the terminal can tell them (kitty keyboard protocol,
// the Linux console); `known` is false where it cannot, and then nothing is held.
struct ShiftState {
  bool known = false;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool num_lock = false;
};

}  // namespace platform
