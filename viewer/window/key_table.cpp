#include "viewer/window/key_table.h"

#include <cstddef>

namespace lumapage {

namespace {

// The table is kept behind its signature text, so that a copy of the
// program can be given other keys by patching it.
struct SignedKeyTable {
  char signature[12];
  uint8_t table[260];
};

// Laid out an entry a line, as the key sequences read; the formatter would
// put one number a line.
// clang-format off
constexpr SignedKeyTable kBrowserKeys = {
    {'b', 'r', 'o', 'w', 's', 'e', 'r', ' ', 'k', 'e', 'y', 's'},
    {
        // Extended keys.
        3, 0x00, 0x00, CmdQuit,            // Ctrl+Break
        3, 0x00, 0x3B, CmdHelp,            // F1
        3, 0x00, 0x3D, CmdNewFile,         // F3
        3, 0x00, 0x41, CmdBlockBegin,      // F7
        3, 0x00, 0x42, CmdBlockEndTop,     // F8
        3, 0x00, 0x47, CmdHome,            // Home
        3, 0x00, 0x48, CmdLineUp,          // Up
        3, 0x00, 0x49, CmdPageUp,          // PgUp
        3, 0x00, 0x4B, CmdLeft,            // Left
        3, 0x00, 0x4D, CmdRight,           // Right
        3, 0x00, 0x4F, CmdEnd,             // End
        3, 0x00, 0x50, CmdLineDown,        // Down
        3, 0x00, 0x51, CmdPageDown,        // PgDn
        3, 0x00, 0x73, CmdTenLeft,         // Ctrl+Left
        3, 0x00, 0x74, CmdTenRight,        // Ctrl+Right
        3, 0x00, 0x76, CmdFileEnd,         // Ctrl+PgDn
        3, 0x00, 0x84, CmdFileStart,       // Ctrl+PgUp
        // Single control keys.
        2, 0x01, CmdTenLeft,               // Ctrl+A
        2, 0x03, CmdPageDown,              // Ctrl+C
        2, 0x04, CmdRight,                 // Ctrl+D
        2, 0x05, CmdLineUp,                // Ctrl+E
        2, 0x06, CmdTenRight,              // Ctrl+F
        2, 0x08, CmdHexMode,               // Ctrl+H, Backspace
        2, 0x0C, CmdSearchAgain,           // Ctrl+L
        2, 0x12, CmdPageUp,                // Ctrl+R
        2, 0x13, CmdLeft,                  // Ctrl+S
        2, 0x17, CmdLineUp,                // Ctrl+W
        2, 0x18, CmdLineDown,              // Ctrl+X
        2, 0x1A, CmdLineDown,              // Ctrl+Z
        2, 0x1B, CmdQuit,                  // Esc
        // Key pairs.
        3, 0x02, 0x0B, CmdBlockEndBottom,  // Ctrl+B K
        3, 0x0A, 0x0C, CmdGoLine,          // Ctrl+J L
        3, 0x0B, 0x02, CmdBlockBegin,      // Ctrl+K B
        3, 0x0B, 0x08, CmdBlockHide,       // Ctrl+K H
        3, 0x0B, 0x0B, CmdBlockEndTop,     // Ctrl+K K
        3, 0x0B, 0x0E, CmdNewFile,         // Ctrl+K N
        3, 0x0B, 0x10, CmdBlockPrint,      // Ctrl+K P
        3, 0x0B, 0x17, CmdBlockWrite,      // Ctrl+K W
        3, 0x0B, 0x30, CmdSetMarker + 0,   // Ctrl+K 0
        3, 0x0B, 0x31, CmdSetMarker + 1,   // Ctrl+K 1
        3, 0x0B, 0x32, CmdSetMarker + 2,   // Ctrl+K 2
        3, 0x0B, 0x33, CmdSetMarker + 3,   // Ctrl+K 3
        3, 0x11, 0x02, CmdGoBlockBegin,    // Ctrl+Q B
        3, 0x11, 0x03, CmdFileEnd,         // Ctrl+Q C
        3, 0x11, 0x04, CmdEnd,             // Ctrl+Q D
        3, 0x11, 0x06, CmdSearch,          // Ctrl+Q F
        3, 0x11, 0x08, CmdStripHighBit,    // Ctrl+Q H
        3, 0x11, 0x0B, CmdGoBlockEnd,      // Ctrl+Q K
        3, 0x11, 0x12, CmdFileStart,       // Ctrl+Q R
        3, 0x11, 0x13, CmdHome,            // Ctrl+Q S
        3, 0x11, 0x14, CmdTabs,            // Ctrl+Q T
        3, 0x11, 0x30, CmdGoMarker + 0,    // Ctrl+Q 0
        3, 0x11, 0x31, CmdGoMarker + 1,    // Ctrl+Q 1
        3, 0x11, 0x32, CmdGoMarker + 2,    // Ctrl+Q 2
        3, 0x11, 0x33, CmdGoMarker + 3,    // Ctrl+Q 3
        // Mouse buttons.
        3, 0x00, 0xEF, CmdMouse,           // left
        3, 0x00, 0xEE, CmdQuit,            // right
        3, 0x00, 0xED, CmdHelp,            // left and right together
        // Beyond the shipped table: UTF-8 rows, following a growing file.
        3, 0x11, 0x15, CmdUtf8,            // Ctrl+Q U
        2, 'F', CmdFollow,                 // F
        2, 'f', CmdFollow,                 // f
        0,
    },
};
// clang-format on

constexpr size_t TableLength(const uint8_t* table) {
  size_t i = 0;
  while (table[i] != 0) i += 1 + table[i];
  return i + 1;
}

static_assert(TableLength(kBrowserKeys.table) == 230, "the key table holds 230 bytes");

}  // namespace

std::span<const uint8_t> BrowserKeyTable() {
  return {kBrowserKeys.table, TableLength(kBrowserKeys.table)};
}

}  // namespace lumapage
