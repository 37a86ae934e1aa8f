/*
 * Turns a key and the modifiers held with it into a 16-bit key word, or 0 when there is none.
 * Named keys are looked up in a table with one column per modifier; characters take their scan
 * code from their place in the US keyboard rows, and Ctrl or Alt then decides the rest of the
 * word. No state is kept here between calls.
 */
#include "platform/term/key_words.h"

#include "platform/cp437.h"

namespace platform {
namespace {

// Rows of kNamed stand in the order of NamedKey, so a key added to the enum needs its row at the
// same place. A 0 means the combination has no word.
struct NamedWords {
  uint16_t plain, shift, ctrl, alt;
};

// Indexed by NamedKey.
constexpr NamedWords kNamed[] = {
    {0, 0, 0, 0},                      // kNone
    {0x011B, 0x011B, 0x011B, 0x0100},  // kEsc
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // kEnter
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // kTab
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // kBackspace
    {0x5200, 0x5200, 0x9200, 0xA200},  // kInsert
    {0x5300, 0x5300, 0x9300, 0xA300},  // kDelete
    {0x4700, 0x4700, 0x7700, 0x9700},  // kHome
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // kEnd
    {0x4900, 0x4900, 0x8400, 0x9900},  // kPageUp
    {0x5100, 0x5100, 0x7600, 0xA100},  // kPageDown
    {0x4800, 0x4800, 0x8D00, 0x9800},  // kUp
    {0x5000, 0x5000, 0x9100, 0xA000},  // kDown
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // kLeft
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // kRight
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // kF1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // kF10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // kF11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // kF12
    {0x4C00, 0x4C35, 0x8F00, 0},       // kKeypadCentre (Alt and a keypad digit types a code)
};

// The US keyboard by rows, unshifted and shifted, with the scan code of the
// first key of each row.
constexpr const char* kRows[] = {"`", "1234567890-=", "qwertyuiop[]", "asdfghjkl;'",
                                 "\\zxcvbnm,./"};
// Each string has to match its partner in kRows in length: the loops stop at the end of the kRows
// string and use the same index here.
constexpr const char* kShiftedRows[] = {"~", "!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"",
                                        "|ZXCVBNM<>?"};
// Scan codes run without a gap inside a row, so a key's code is this value plus its index: 's' is
// 0x1E + 1 = 0x1F.
constexpr uint8_t kFirstScan[] = {0x29, 0x02, 0x10, 0x1E, 0x2B};

uint16_t Word(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>((scan << 8) | ch); }

uint16_t CtrlCharWord(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') ch -= 0x20;
  // Both 'a' and 'A' give 0x1E01: scan code 0x1E, and 0x41 & 0x1F = 1.
  if (ch >= 'A' && ch <= 'Z') return Word(UsScanCode(ch), static_cast<uint8_t>(ch & 0x1F));
  switch (ch) {
    case '[':
    case '{':
      return 0x1A1B;
    case '\\':
    case '|':
      return 0x2B1C;
    case ']':
    case '}':
      return 0x1B1D;
    case '2':
    case '@':
      return 0x0300;
    case '6':
    case '^':
      return 0x071E;
    case '-':
    case '_':
      return 0x0C1F;
    default:
      return 0;
  }
}

uint16_t AltCharWord(char32_t ch) {
  const uint8_t scan = UsScanCode(ch);
  if (scan == 0) return 0;
  // The digit row with Alt: 1..0, - and = give 78h..83h.
  if (scan >= 0x02 && scan <= 0x0D) return Word(static_cast<uint8_t>(scan + 0x76), 0);
  // The character byte stays 0 with Alt: 'a' gives 0x1E00, and '1' above gives 0x7800 (0x02 + 0x76
  // = 0x78).
  return Word(scan, 0);
}

}  // namespace

uint8_t UsScanCode(char32_t ch) {
  if (ch == ' ') return 0x39;
  if (ch < 0x21 || ch > 0x7E) return 0;
  for (int r = 0; r < 5; ++r) {
    for (int i = 0; kRows[r][i] != 0; ++i) {
      if (static_cast<char32_t>(kRows[r][i]) == ch ||
          static_cast<char32_t>(kShiftedRows[r][i]) == ch) {
        return static_cast<uint8_t>(kFirstScan[r] + i);
      }
    }
  }
  return 0;
}

char32_t UsShifted(char32_t ch) {
  for (int r = 0; r < 5; ++r) {
    for (int i = 0; kRows[r][i] != 0; ++i) {
      if (static_cast<char32_t>(kRows[r][i]) == ch)
        return static_cast<unsigned char>(kShiftedRows[r][i]);
    }
  }
  return ch;
}

uint16_t NamedKeyWord(NamedKey key, KeyMods mods) {
  const auto index = static_cast<size_t>(key);
  if (index >= sizeof(kNamed) / sizeof(kNamed[0])) return 0;
  const NamedWords& w = kNamed[index];
  // The chosen column is final: a 0 in it, as for Alt with kKeypadCentre, does not fall back to a
  // weaker modifier.
  if (mods.alt) return w.alt;
  if (mods.ctrl) return w.ctrl;
  if (mods.shift) return w.shift;
  return w.plain;
}

uint16_t CharKeyWord(char32_t ch, KeyMods mods) {
  // Tested before the modifiers, so Space keeps this word under Ctrl and Alt too.
  if (ch == ' ') return 0x3920;
  if (ch >= 0x21 && ch <= 0x7E) {
    if (mods.alt) return AltCharWord(ch);
    if (mods.ctrl) return CtrlCharWord(ch);
    return Word(UsScanCode(ch), static_cast<uint8_t>(ch));
  }
  if (ch < 0x80) return 0;
  const uint8_t byte = UnicodeToCp437(ch);
  return byte == 0 ? 0 : byte;
}

}  // namespace platform
