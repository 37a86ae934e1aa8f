// The codes of the message box: the file manager's own reasons, the DOS
// error numbers it passes on unchanged (several coincide with its own), and
// the I/O, device and run-time error numbers of the system's file routines.
// A code outside the table shows "unknown I/O error type".
#pragma once

#include <cstdint>

#include "platform/dos/errors.h"

namespace shelfwise {

enum class MessageCode : int16_t {
  kSubjectIsMessage = -1,  // the subject is the whole message
  kNone = 0,               // nothing to report
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kDiskFull = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kSameDirectory = 7,
  kProgramTooBig = 8,
  kRootNotMoved = 9,
  kPathTooLong = 10,
  kPrinterNotOnline = 11,
  kInvalidAccessCode = 12,
  kRootAttributes = 13,
  kRootNotDeleted = 14,
  kNoSuchDrive = 15,
  kDirectoryNotEmpty = 16,
  kAcrossDrives = 17,
  kProgramMissing = 19,
  kInsideSource = 20,
  kAlreadyExists = 21,
  kAlreadyExistsToo = 22,
  kRootNotRenamed = 23,
  kHighlightFirst = 24,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kNotOpenForInput = 104,
  kNotOpenForOutput = 105,
  kInvalidNumericFormat = 106,
  kWriteProtected = 150,
  kBadRequestLength = 151,
  kDriveNotReady = 152,
  kCrcError = 154,
  kSeekError = 156,
  kUnknownMedia = 157,
  kSectorNotFound = 158,
  kOutOfPaper = 159,
  kWriteFault = 160,
  kReadFault = 161,
  kHardwareFailure = 162,
  kDivisionByZero = 200,
  kRangeCheck = 201,
  kStackOverflow = 202,
  kHeapOverflow = 203,
  kInvalidPointer = 204,
  kFloatOverflow = 205,
  kFloatUnderflow = 206,
  kInvalidFloatOperation = 207,
  kNoOverlayManager = 208,
  kOverlayReadError = 209,
  kNotInitialized = 210,
  kAbstractMethod = 211,
  kStreamRegistration = 212,
  kIndexOutOfRange = 213,
  kCollectionOverflow = 214,
  kNoneToo = 255,  // nothing to report either
};

// A DOS error passed on as the message of its number.
constexpr MessageCode MessageOf(platform::DosError err) {
  return static_cast<MessageCode>(platform::Code(err));
}

// The number of a code, as the table and the tests write it.
constexpr int Number(MessageCode code) { return static_cast<int>(code); }

}  // namespace shelfwise
