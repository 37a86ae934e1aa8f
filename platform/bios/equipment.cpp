/*
 * Packs the mapped drives and the display type into one word and reads the floppy count back.
 */
#include "platform/bios/equipment.h"

namespace platform {

uint16_t EquipmentWord(std::string_view drive_letters, bool colour_display) {
  uint16_t word = colour_display ? kEquipVideoColour80 : kEquipVideoMono;
  bool a = drive_letters.find('A') != std::string_view::npos;
  bool b = drive_letters.find('B') != std::string_view::npos;
  if (a) {
    word |= kEquipFloppies;
    if (b) word |= 0x0040;  // count - 1 = 1
  }
  return word;
}

int FloppyCount(uint16_t equipment) {
  // Tested first, since the count bits are 0 for one drive and none alike.
  if ((equipment & kEquipFloppies) == 0) return 0;
  return ((equipment & kEquipFloppyCount) >> 6) + 1;
}

}  // namespace platform
