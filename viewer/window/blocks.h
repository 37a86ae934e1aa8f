// Writing the browser's marked block to a file or to the printer: the
// prompt, the chunk size and the error codes and texts. The writing itself
// is FileBrowser::WriteBlock (blocks.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "viewer/engine/engine_codes.h"

namespace lumapage {

inline constexpr uint16_t kWriteBlockPromptCode = 39002;
inline constexpr char kWriteBlockPrompt[] = "File to write to: ";
inline constexpr int kMaxBlockFileName = 79;
// The block is copied and written this many bytes at a time.
inline constexpr size_t kBlockChunk = 1024;

inline constexpr char kMessageOpenFailed[] = "Unable to open file";
inline constexpr char kMessageWriteToScreen[] = "Cannot write file to screen";
inline constexpr char kMessageWriteFailed[] = "Error writing to file";
inline constexpr char kMessageCloseFailed[] = "Error closing file";

// The DOS name of printer `number`: LPT1 for 1, the digit replaced otherwise.
std::string PrinterDeviceName(int number);

// True when the last component of a DOS path names the console device (CON,
// with or without an extension).
bool NamesConsole(const std::string& path);

}  // namespace lumapage
