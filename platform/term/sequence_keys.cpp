/*
 * Maps the final letters and numbers of terminal key sequences, and indices into the kitty keypad
 * ranges, to keys. The functions only look values up and keep no state; letters and numbers they
 * do not know give kNone, while the keypad indices are used unchecked.
 */
#include "platform/term/sequence_keys.h"

namespace platform {
namespace {

// The position in this table is the index KittyKeypadKey takes, so the order of the entries is
// part of the mapping.
constexpr KeypadKey kKeypadByKitty[kKittyKeypadKeys] = {
    {'0', 0x52}, {'1', 0x4F}, {'2', 0x50}, {'3', 0x51},  {'4', 0x4B}, {'5', 0x4C},
    {'6', 0x4D}, {'7', 0x47}, {'8', 0x48}, {'9', 0x49},  {'.', 0x53}, {'/', 0x35},
    {'*', 0x37}, {'-', 0x4A}, {'+', 0x4E}, {'\r', 0x1C}, {'=', 0x0D}, {',', 0x33},
};
// Kitty KP_LEFT .. KP_DELETE, KP_BEGIN.
constexpr NamedKey kKeypadNavigation[kKittyKeypadNavigationKeys] = {
    NamedKey::kLeft,         NamedKey::kRight, NamedKey::kUp,  NamedKey::kDown,   NamedKey::kPageUp,
    NamedKey::kPageDown,     NamedKey::kHome,  NamedKey::kEnd, NamedKey::kInsert, NamedKey::kDelete,
    NamedKey::kKeypadCentre,  // KP_BEGIN
};

}  // namespace

// Relies on kF1 to kF12 being consecutive in NamedKey; n must be 1 to 12, as nothing is checked
// here.
NamedKey FunctionKey(int n) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + n - 1);
}

NamedKey LetterKeyOf(char final_byte) {
  switch (final_byte) {
    case 'A':
      return NamedKey::kUp;
    case 'B':
      return NamedKey::kDown;
    case 'C':
      return NamedKey::kRight;
    case 'D':
      return NamedKey::kLeft;
    case 'H':
      return NamedKey::kHome;
    case 'F':
      return NamedKey::kEnd;
    case 'E':  // xterm's keypad 5 with NumLock off (KP_Begin)
    case 'G':  // the Linux console's
      return NamedKey::kKeypadCentre;
    case 'P':
      return NamedKey::kF1;
    case 'Q':
      return NamedKey::kF2;
    case 'R':
      return NamedKey::kF3;
    case 'S':
      return NamedKey::kF4;
    // The result is the same kTab as for the plain key, so the Shift has to come from the caller.
    case 'Z':
      return NamedKey::kTab;  // back tab
    default:
      return NamedKey::kNone;
  }
}

NamedKey NumberedKeyOf(int number, bool& shifted) {
  // Set first so that every return leaves it defined; only the table at the end makes it true.
  shifted = false;
  switch (number) {
    case 1:
    case 7:
      return NamedKey::kHome;
    case 2:
      return NamedKey::kInsert;
    case 3:
      return NamedKey::kDelete;
    case 4:
    case 8:
      return NamedKey::kEnd;
    case 5:
      return NamedKey::kPageUp;
    case 6:
      return NamedKey::kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      // The numbers skip 16, so the offset grows by one: 15 is F5 (15 - 10) and 17 is F6 (17 -
      // 11).
      return FunctionKey(number - 11);
    case 23:
      return NamedKey::kF11;
    case 24:
      return NamedKey::kF12;
    default:
      break;
  }
  // A table because 27 and 30 are left out: 28 stands at index 2 and gives F5 with `shifted` set,
  // 34 at index 7 gives F10.
  static constexpr int kShiftedF3ToF10[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    if (kShiftedF3ToF10[i] == number) {
      shifted = true;
      return FunctionKey(3 + i);
    }
  }
  return NamedKey::kNone;
}

// The index must lie in 0 to kKittyKeypadKeys - 1.
KeypadKey KittyKeypadKey(int index) { return kKeypadByKitty[index]; }

NamedKey KittyKeypadNavigation(int index) { return kKeypadNavigation[index]; }

}  // namespace platform
