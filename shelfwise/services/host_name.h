// A name of the host (UTF-8) where the screen shows DOS names: in the file
// pane's column of real names and in the attributes dialog. Every host name
// on the screen is written here, so that one place decides how a character
// of the host is drawn.
#pragma once

#include <cstdint>
#include <string_view>

#include "screenkit/core/screen.h"

namespace shelfwise {

// A character CP437 has no glyph for, where a name is compared as CP437.
inline constexpr uint8_t kHostNameNoGlyph = '?';

// Writes `name` from (col, row) over `width` cells in `attr`, as the screen
// writes a host text (Screen::PutUtf8): each character as itself (a wide
// one in two cells), a byte that starts no character as its CP437 glyph; a
// name longer than the room is cut and ends with "…"; the cells after a
// shorter one are blanks.
void DrawHostName(screenkit::Screen& screen, int row, int col, int width, std::string_view name,
                  uint8_t attr);

// The cells the name takes uncut.
int HostNameCells(std::string_view name);

// Whether the host name tells the user more than the DOS name: it is not
// the DOS name but for the case of its letters (a host name "readme.txt"
// shows as README.TXT and says nothing more).
bool HostNameDiffers(std::string_view host_name, std::string_view dos_name);

}  // namespace shelfwise
