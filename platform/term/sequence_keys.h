// The keys that terminal key sequences name, apart from their modifiers.
#pragma once

#include <cstdint>

#include "platform/term/key_words.h"

namespace platform {

// F1 .. F12 by number.
NamedKey FunctionKey(int n);

// The key of a CSI or SS3 sequence that ends in a letter (A B C D H F P Q R
// S, E and G for the keypad's 5, and Z for the back tab); kNone for other
// letters.
NamedKey LetterKeyOf(char final_byte);

// The key of CSI n ~ (xterm, VT220, rxvt and the Linux console); `shifted`
// is set for the numbers rxvt and the console send for Shift+F3..F10.
NamedKey NumberedKeyOf(int number, bool& shifted);

// Keypad keys as the PC keypad gives them with NumLock on.
struct KeypadKey {
  char32_t ch;  // '\r' for the keypad Enter
  uint8_t scan;
};
// Kitty's KP_0 .. KP_SEPARATOR, numbered from KP_0.
inline constexpr int kKittyKeypadKeys = 18;
KeypadKey KittyKeypadKey(int index);
// Kitty's KP_LEFT .. KP_DELETE and KP_BEGIN, which follow them.
inline constexpr int kKittyKeypadNavigationKeys = 11;
NamedKey KittyKeypadNavigation(int index);

}  // namespace platform
