// The file manager's colours: the roles of the seven colour values of
// Menu.sys, the values it ships with, and the fixed colours that do not come
// from the file.
#pragma once

#include <array>
#include <cstdint>

namespace shelfwise {

// Each colour value of Menu.sys plays one role throughout the file manager;
// the number is the value's place on the file's colour line.
enum class ColourRole {
  kPatternFg = 1,  // the background pattern behind the main screen
  kHighlightFg,    // highlight bars, the focused pane's heading, pop-ups, prompts, messages
  kTextFg,         // pane items, options, titles, the key line, the other pane's heading
  kFrameFg,        // frames, the scroll arrows, the file pane's marker line
  kScreenBg,       // the main screen: title box, panes, option bar, key line
  kPatternBg,      // the background pattern
  kHighlightBg,    // highlights and pop-ups; also the key line's hot keys on kScreenBg
};

// The character of the pattern behind the main screen (a light shade).
inline constexpr uint8_t kBackgroundPattern = 0xB0;

// The colour line of the Menu.sys the file manager ships with.
inline constexpr std::array<int, 7> kDefaultColours = {7, 15, 14, 11, 1, 0, 4};

// Colours that do not come from Menu.sys: drop shadows and the hint lines
// (white on black, their hot keys yellow), the date line (light grey on black).
namespace fixed_colour {
inline constexpr int kBlack = 0;
inline constexpr int kRed = 4;
inline constexpr int kLightGrey = 7;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
}  // namespace fixed_colour

}  // namespace shelfwise
