// The Menu.sys the file manager ships with. The build writes it into the
// menu directory from here, and the tests start from the same text.
#pragma once

#include <string>

#include "shelfwise/state/colours.h"

namespace shelfwise {

// DOS text, CR LF line ends: the screen saver after 300 idle seconds with a
// step of 200 ms, the colour line of kDefaultColours, no alarm, and the
// saver's text.
inline std::string DefaultMenuSys() {
  std::string colours;
  for (const int c : kDefaultColours) {
    if (!colours.empty()) colours += ' ';
    colours += std::to_string(c);
  }
  return "300 200\r\n" + colours + "\r\n1\r\nSHELFWISE\r\n";
}

}  // namespace shelfwise
