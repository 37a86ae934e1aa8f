// The BIOS equipment word as the programs read it.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr uint16_t kEquipFloppies = 0x0001;       // bit 0: floppy drives present
inline constexpr uint16_t kEquipFloppyCount = 0x00C0;    // bits 6-7: floppy drives - 1
inline constexpr uint16_t kEquipVideoMask = 0x0030;      // bits 4-5: initial video mode
inline constexpr uint16_t kEquipVideoColour80 = 0x0020;  // 80 x 25 colour
inline constexpr uint16_t kEquipVideoMono = 0x0030;      // 80 x 25 monochrome

// The floppy drives are the mapped A and B: one when A is mapped, two when A
// and B are (B alone is no floppy). `drive_letters` holds the mapped letters.
uint16_t EquipmentWord(std::string_view drive_letters, bool colour_display);

// The number of floppy drives the word reports.
int FloppyCount(uint16_t equipment);

}  // namespace platform
