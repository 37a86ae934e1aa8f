// BIOS key words the viewer kit's own readers (the key reader, lists and the
// line editor) act on: the scan code in the high byte, the character in the
// low byte, 0 for a key without one.
#pragma once

#include <cstdint>

namespace screenkit {

inline constexpr uint16_t kKeyCtrlBreak = 0x0000;
inline constexpr uint16_t kKeyEsc = 0x011B;
inline constexpr uint16_t kKeyEnter = 0x1C0D;
inline constexpr uint16_t kKeyHome = 0x4700;
inline constexpr uint16_t kKeyUp = 0x4800;
inline constexpr uint16_t kKeyPgUp = 0x4900;
inline constexpr uint16_t kKeyLeft = 0x4B00;
inline constexpr uint16_t kKeyRight = 0x4D00;
inline constexpr uint16_t kKeyEnd = 0x4F00;
inline constexpr uint16_t kKeyDown = 0x5000;
inline constexpr uint16_t kKeyPgDn = 0x5100;
inline constexpr uint16_t kKeyIns = 0x5200;
inline constexpr uint16_t kKeyDel = 0x5300;
inline constexpr uint16_t kKeyCtrlPgDn = 0x7600;
inline constexpr uint16_t kKeyCtrlPgUp = 0x8400;

}  // namespace screenkit
