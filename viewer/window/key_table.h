// The browser's command numbers and its key table, the viewer's only table
// of key bindings.
#pragma once

#include <cstdint>
#include <span>

#include "screenkit/viewer/commands.h"

namespace lumapage {

// The kit's own: every command window of the kit ends on them.
inline constexpr uint16_t CmdQuit = screenkit::kCmdQuit;
inline constexpr uint16_t CmdError = screenkit::kCmdError;
inline constexpr uint16_t CmdMouse = 6;
inline constexpr uint16_t CmdHome = 8;
inline constexpr uint16_t CmdEnd = 9;
inline constexpr uint16_t CmdLeft = 10;
inline constexpr uint16_t CmdRight = 11;
inline constexpr uint16_t CmdLineUp = 12;
inline constexpr uint16_t CmdLineDown = 13;
inline constexpr uint16_t CmdTenLeft = 16;
inline constexpr uint16_t CmdTenRight = 17;
inline constexpr uint16_t CmdPageUp = 18;
inline constexpr uint16_t CmdPageDown = 19;
inline constexpr uint16_t CmdFileStart = 22;
inline constexpr uint16_t CmdFileEnd = 23;
inline constexpr uint16_t CmdHelp = 31;
inline constexpr uint16_t CmdSetMarker = 60;  // 60-69: markers 0-9
inline constexpr uint16_t CmdGoMarker = 70;   // 70-79
inline constexpr uint16_t CmdBlockBegin = 81;
inline constexpr uint16_t CmdBlockEndTop = 82;
inline constexpr uint16_t CmdBlockEndBottom = 83;
inline constexpr uint16_t CmdBlockHide = 84;
inline constexpr uint16_t CmdBlockWrite = 86;
inline constexpr uint16_t CmdGoBlockBegin = 98;
inline constexpr uint16_t CmdGoBlockEnd = 99;
inline constexpr uint16_t CmdGoLine = 100;
inline constexpr uint16_t CmdSearch = 103;
inline constexpr uint16_t CmdSearchAgain = 105;
inline constexpr uint16_t CmdHexMode = 106;
inline constexpr uint16_t CmdTabs = 107;
inline constexpr uint16_t CmdStripHighBit = 111;
inline constexpr uint16_t CmdNewFile = 112;
inline constexpr uint16_t CmdBlockPrint = 118;
// UTF-8 text rows on or off (Ctrl+Q U).
inline constexpr uint16_t CmdUtf8 = 120;
// Follow the end of a growing file until a key is pressed (F).
inline constexpr uint16_t CmdFollow = 121;
// The left button pressed, and moved or held, while the kit tracks the pointer.
inline constexpr uint16_t CmdMouseTrackPress = 134;
inline constexpr uint16_t CmdMouseTrackMove = 135;
// Commands from 200 on end the command loop.
inline constexpr uint16_t CmdUserExit = 200;

// The key table: the 58 shipped entries, then Ctrl+Q U and F (either
// case), and the closing 0: 230 bytes.
std::span<const uint8_t> BrowserKeyTable();

}  // namespace lumapage
