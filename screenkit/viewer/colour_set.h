// Colour sets of the viewer's kit: 31 pairs of attribute bytes, one for a
// colour display and one for a monochrome display, shared by a program's
// windows and prompts. Each window role uses one pair.
#pragma once

#include <array>
#include <cstdint>

namespace screenkit {

struct ColourPair {
  uint8_t colour = 0x07;
  uint8_t mono = 0x07;
  bool operator==(const ColourPair&) const = default;
};

inline constexpr int kColourPairs = 31;
using ColourSet = std::array<ColourPair, kColourPairs>;

// The roles of the pairs, by index.
namespace colour_role {
inline constexpr int kText = 0;     // a window's text
inline constexpr int kControl = 1;  // control characters
inline constexpr int kFrame = 2;    // frame and dividers
inline constexpr int kHeader = 3;   // frame texts
inline constexpr int kShadow = 4;
inline constexpr int kHighlight = 5;  // a highlighted line
inline constexpr int kPrompt = 6;     // prompts of the line editor
inline constexpr int kSelectedPrompt = 7;
inline constexpr int kProtectedPrompt = 8;
inline constexpr int kField = 9;           // an editing field not being edited
inline constexpr int kSelectedField = 10;  // the field being edited
inline constexpr int kProtectedField = 11;
inline constexpr int kScrollBar = 12;  // scroll-bar arrows and track
inline constexpr int kSlider = 13;     // scroll-bar slider
inline constexpr int kHotSpot = 14;
inline constexpr int kBlock = 15;   // lines of a marked block
inline constexpr int kMarker = 16;  // a marker's digit
}  // namespace colour_role

}  // namespace screenkit
