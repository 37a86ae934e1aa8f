// The pages of the help screens: the program's own user documentation,
// fourteen pages of fourteen lines.
#pragma once

#include <array>
#include <string_view>

namespace shelfwise {

enum class HelpLineKind { kTitle, kBody };

struct HelpLine {
  HelpLineKind kind;
  // Always the full width of the page, so that a line written over the
  // previous page's leaves nothing of it behind.
  std::string_view text;
};

inline constexpr int kHelpPageCount = 14;
inline constexpr int kHelpPageLines = 14;
inline constexpr int kHelpLineWidth = 56;

using HelpPage = std::array<HelpLine, kHelpPageLines>;

// Page 1 to kHelpPageCount.
const HelpPage& HelpPageOf(int page);

}  // namespace shelfwise
