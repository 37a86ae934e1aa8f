// Codes, option bits and sizes shared by the pieces of the viewer's browser
// engine (file source, page cache, reading cursor, row formatting).
//
// Errors are plain integers: 0 for success; a DOS error code (below 10000,
// the fatal class) or class x 10000 + detail otherwise. kStopped is not an
// error: a long scan was stopped through the progress hook and nothing was
// reported.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumapage {

inline constexpr int kOk = 0;
inline constexpr int kStopped = -1;
// DOS codes the engine itself produces.
inline constexpr int kErrorNoMemory = 8;    // too little memory for two page buffers
inline constexpr int kErrorReadFault = 30;  // the file holds fewer bytes than it did when opened
inline constexpr int kErrorGeneralFailure = 31;
// The browser's own codes.
inline constexpr int kErrorFileEmpty = 1000;

inline constexpr char kMessageUnableToOpen[] = "Unable to open file";
inline constexpr char kMessageFileEmpty[] = "File is empty";
inline constexpr char kMessageReadError[] = "Error reading file";

// Bits of the browser's `Options`.
inline constexpr uint16_t kOptionHexMode = 0x01;
inline constexpr uint16_t kOptionExpandTabs = 0x02;
inline constexpr uint16_t kOptionStripHighBit = 0x04;
inline constexpr uint16_t kOptionPageArrows = 0x08;
inline constexpr uint16_t kDefaultOptions = kOptionExpandTabs | kOptionPageArrows;

// Values of the working indicator (`Working`).
inline constexpr uint8_t kWorkingIdle = 0;
inline constexpr uint8_t kWorkingArmed = 1;
inline constexpr uint8_t kWorkingShown = 0xFF;

// The page cache: 4096-byte pages, at most 500 buffers. A buffer costs its
// bytes plus a 10-byte descriptor out of the memory given to the cache.
inline constexpr size_t kPageSize = 4096;
inline constexpr int kMaxPages = 500;
inline constexpr size_t kPageCost = kPageSize + 10;

// Sideways scrolling and the window the engine formats rows for.
inline constexpr int kMaxHorizOffset = 999;
inline constexpr int kMaxWidth = 80;  // no window is wider than the screen

// Byte values with a meaning for lines and rows.
inline constexpr uint8_t kCr = 0x0D;
inline constexpr uint8_t kLf = 0x0A;
inline constexpr uint8_t kTab = 0x09;
inline constexpr uint8_t kEofMark = 0x1A;

}  // namespace lumapage
