// The viewer kit's own command numbers, the key words of its mouse layer and
// the regions of its mouse hit test.
#pragma once

#include <cstdint>

namespace screenkit {

// Commands every command window knows.
inline constexpr uint16_t kCmdNone = 0;
inline constexpr uint16_t kCmdChar = 1;    // a key sequence that begins no entry of the key table
inline constexpr uint16_t kCmdDone = 2;    // a line editor accepted its text
inline constexpr uint16_t kCmdSelect = 3;  // a list ended on its choice
inline constexpr uint16_t kCmdQuit = 4;
inline constexpr uint16_t kCmdError = 5;

// Mouse buttons as key words (character 0, the scan code above the keyboard's).
inline constexpr uint16_t kKeyMouseLeft = 0xEF00;
inline constexpr uint16_t kKeyMouseRight = 0xEE00;
inline constexpr uint16_t kKeyMouseBoth = 0xED00;
// While a command window tracks the pointer: the left button pressed, and the
// pointer moved or the button still held (repeated on the timer).
inline constexpr uint16_t kKeyMouseTrackPress = 0xE800;
inline constexpr uint16_t kKeyMouseTrackMove = 0xE700;

// Where the pointer is, as the hit test of a window tells it.
namespace hit_region {
inline constexpr int kInside = 0;   // the interior and the rest of the window
inline constexpr int kUpArrow = 1;  // of the vertical scroll bar
inline constexpr int kDownArrow = 2;
inline constexpr int kLeftArrow = 3;  // of the horizontal scroll bar
inline constexpr int kRightArrow = 4;
inline constexpr int kScrollBar = 5;  // the track or the slider of a bar
inline constexpr int kOutside = 6;    // outside the window
}  // namespace hit_region

// Sub-codes of kScrollBar.
namespace hit_sub {
inline constexpr int kNone = 0;
inline constexpr int kVerticalTrack = 6;
inline constexpr int kVerticalSlider = 7;
inline constexpr int kHorizontalTrack = 8;
inline constexpr int kHorizontalSlider = 9;
}  // namespace hit_sub

}  // namespace screenkit
