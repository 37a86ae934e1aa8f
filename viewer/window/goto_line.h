// The browser's jump to a line (row) number: its prompt and message codes.
// The jump itself is FileBrowser::AskLineNumber and FileBrowser::GoToLine
// (goto_line.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "viewer/engine/engine_codes.h"

namespace lumapage {

inline constexpr uint16_t kLineNumberPromptCode = 39000;
inline constexpr char kLineNumberPrompt[] = "Line number: ";
// Room for every positive 32-bit number.
inline constexpr int kMaxLineNumberLength = 10;

inline constexpr char kMessageInvalidNumber[] = "Invalid number";

}  // namespace lumapage
