// Codes, option bits and sizes shared by the pieces of the viewer's browser
// engine (file source, page cache, reading cursor, row formatting).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos/errors.h"

namespace lumapage {

// The result of a viewer operation that can fail. The numbers are the ones
// shown to the user: 0 for success; a DOS error code (below 10000, the fatal
// class) or class x 10000 + detail otherwise. kStopped is not an error: a
// long scan was stopped through the progress hook and nothing was reported.
//
// A result dropped without a word is a compile error, and the type does not
// mix with int: codes of the DOS layer come in through FromDos, those the
// window kit holds through FromKit, and the number goes out through Code.
enum class [[nodiscard]] ViewerStatus : int32_t{
    kOk = 0,
    kStopped = -1,
    // DOS codes the engine itself produces.
    kErrorInvalidFunction = 1,  // the source is no host file, so it has no identity
    kErrorFileNotFound = 2,     // no opener, or one that gave no source
    kErrorAccessDenied = 5,     // no regular file; a block's target that cannot be written
    kErrorNoMemory = 8,         // too little memory for two page buffers
    kErrorReadFault = 30,       // the file holds fewer bytes than it did when opened
    kErrorGeneralFailure = 31,
    // The browser's own codes.
    kErrorFileEmpty = 1000,
    kErrorNewFileNotFound = 10002,
    kErrorWriteToScreen = 17101,
    kErrorSearchNotFound = 27100,
    kErrorInvalidNumber = 27102,
};
using enum ViewerStatus;

// The number shown for a result (and handed to the window kit).
constexpr int Code(ViewerStatus status) { return static_cast<int>(status); }
// The result of a call into the DOS layer, under its own number.
constexpr ViewerStatus FromDos(platform::DosError dos) {
  return static_cast<ViewerStatus>(platform::Code(dos));
}
// A code the window kit gives back: a window's creation status, or the
// pending error, which is a code the viewer reported.
constexpr ViewerStatus FromKit(int code) { return static_cast<ViewerStatus>(code); }

// A block written or printed whose DOS call failed with `dos`.
inline constexpr int kBlockErrorBase = 10000;
constexpr ViewerStatus BlockError(ViewerStatus dos) {
  return static_cast<ViewerStatus>(kBlockErrorBase + Code(dos));
}

inline constexpr char kMessageUnableToOpen[] = "Unable to open file";
inline constexpr char kMessageFileEmpty[] = "File is empty";
inline constexpr char kMessageReadError[] = "Error reading file";

// Bits of the browser's `Options`.
inline constexpr uint16_t kOptionHexMode = 0x01;
inline constexpr uint16_t kOptionExpandTabs = 0x02;
inline constexpr uint16_t kOptionStripHighBit = 0x04;
inline constexpr uint16_t kOptionPageArrows = 0x08;
// Text rows read as UTF-8 (hexadecimal rows stay as they are).
inline constexpr uint16_t kOptionUtf8 = 0x10;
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
inline constexpr int kMaxWidth = 512;  // no window is wider than the widest screen

// Byte values with a meaning for lines and rows.
inline constexpr uint8_t kCr = 0x0D;
inline constexpr uint8_t kLf = 0x0A;
inline constexpr uint8_t kTab = 0x09;
inline constexpr uint8_t kEofMark = 0x1A;

}  // namespace lumapage
