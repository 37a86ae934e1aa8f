// The message table of the message box.
#include <string>
#include <string_view>

#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

// Messages that are a fixed text.
struct FixedMessage {
  MessageCode code;
  // Points to a string literal, which lives as long as the program; Compose copies it into the
  // string it returns.
  const char* text;
};

// Holds the messages that need no subject. The order of the rows does not matter, since Compose
// looks for an equal code from the top, but a code that also has a case in Compose's switch never
// gets as far as this table.
constexpr FixedMessage kFixed[] = {
    {MessageCode::kInvalidFunction, "Invalid function number"},
    {MessageCode::kDiskFull, "Destination disk is full"},
    {MessageCode::kInvalidHandle, "Invalid file handle"},
    {MessageCode::kSameDirectory, "Source and Destination are the same"},
    {MessageCode::kRootNotMoved, "You cannot move the root directory"},
    {MessageCode::kPathTooLong,
     "You have exceeded the 67 character maximum length for a path name "},
    {MessageCode::kPrinterNotOnline, "Printer not online, Reset and try again"},
    {MessageCode::kInvalidAccessCode, "Invalid file access code"},
    {MessageCode::kRootAttributes, "You cannot change the attributes of the root directory"},
    {MessageCode::kRootNotDeleted, "You cannot delete the root directory"},
    {MessageCode::kNoSuchDrive, "Drive does not exist"},
    {MessageCode::kAcrossDrives, "You cannot rename across drives"},
    {MessageCode::kInsideSource, "The destination is part of the source"},
    {MessageCode::kRootNotRenamed, "You cannot rename the root directory"},
    {MessageCode::kDiskReadError, "Disk read error"},
    {MessageCode::kDiskWriteError, "Disk write error"},
    {MessageCode::kFileNotAssigned, "File not assigned"},
    {MessageCode::kFileNotOpen, "File not open"},
    {MessageCode::kNotOpenForInput, "File not open for input"},
    {MessageCode::kNotOpenForOutput, "File not open for output"},
    {MessageCode::kInvalidNumericFormat, "Invalid numeric format"},
    {MessageCode::kWriteProtected, "Disk is write-protected"},
    {MessageCode::kBadRequestLength, "Bad drive request struct length"},
    {MessageCode::kCrcError, "CRC error in data"},
    {MessageCode::kSeekError, "Disk seek error"},
    {MessageCode::kUnknownMedia, "Unknown media type"},
    {MessageCode::kSectorNotFound, "Sector Not Found"},
    {MessageCode::kOutOfPaper, "Printer out of paper"},
    {MessageCode::kWriteFault, "Device write fault"},
    {MessageCode::kReadFault, "Device read fault"},
    {MessageCode::kHardwareFailure, "Hardware failure"},
    {MessageCode::kDivisionByZero, "Division by zero"},
    {MessageCode::kRangeCheck, "Range check error"},
    {MessageCode::kStackOverflow, "Stack overflow error"},
    {MessageCode::kHeapOverflow, "Heap overflow error"},
    {MessageCode::kInvalidPointer, "Invalid pointer operation"},
    {MessageCode::kFloatOverflow, "Floating point overflow"},
    {MessageCode::kFloatUnderflow, "Floating point underflow"},
    {MessageCode::kInvalidFloatOperation, "Invalid floating point operation"},
    {MessageCode::kNoOverlayManager, "Overlay manager not installed"},
    {MessageCode::kOverlayReadError, "Overlay file read error"},
    {MessageCode::kNotInitialized, "Object not initialized"},
    {MessageCode::kAbstractMethod, "Call to abstract method"},
    {MessageCode::kStreamRegistration, "Stream registration error"},
    {MessageCode::kIndexOutOfRange, "Collection index out of range"},
    {MessageCode::kCollectionOverflow, "Collection overflow error"},
};

// Tries the messages built around the subject first, then the fixed table, then the text for
// unknown codes. An empty subject is not treated specially: kFileNotFound then starts with a
// blank.
std::string Compose(MessageCode code, const std::string& s) {
  switch (code) {
    case MessageCode::kSubjectIsMessage:
      return s;
    case MessageCode::kFileNotFound:
      return s + " File not found ";
    case MessageCode::kPathNotFound:
      return s + " Path not found ";
    case MessageCode::kAccessDenied:
      return "File access to " + s + " denied";
    case MessageCode::kProgramTooBig:
      return "The " + s + " Program too big to fit in memory";
    case MessageCode::kDirectoryNotEmpty:
      return "The " + s + " Directory is not empty, Cannot remove";
    case MessageCode::kProgramMissing:
      return "The " + s + " file is missing from the GATEROOM directory";
    case MessageCode::kAlreadyExists:
    case MessageCode::kAlreadyExistsToo:
      return s + " Already exists ";
    case MessageCode::kHighlightFirst:
      // The subject is a command word here, not a path, and appears twice: "copy" gives "Hilight
      // the file you want to copy and then select copy".
      return "Hilight the file you want to " + s + " and then select " + s;
    case MessageCode::kDriveNotReady:
      return s + " Drive not ready";
    // Not an error yet: the code may still have a row in kFixed. MessageOf casts DOS error numbers
    // without checking them, so a value without an enumerator, such as 18, can arrive here too and
    // ends at the text for unknown codes.
    default:
      break;
  }
  for (const FixedMessage& m : kFixed) {
    if (m.code == code) return m.text;
  }
  return "unknown I/O error type";
}

}  // namespace

// The two codes for nothing to report are answered before Compose, which has no entry for them and
// would call them unknown errors.
std::string MessageText(MessageCode code, std::string_view subject) {
  if (code == MessageCode::kNone || code == MessageCode::kNoneToo) return "";
  // Clips an overlong subject before the message is built; a shorter one passes whole, as substr
  // stops at its end. The copy is also needed because Compose joins std::string values.
  const std::string s(subject.substr(0, kMessageWidth));
  std::string text = Compose(code, s);
  // The second cut is needed because Compose adds words around the subject. When the subject alone
  // fills kMessageWidth, the 15 characters of "File access to " push its last 15 characters and "
  // denied" out of the message.
  if (text.size() > kMessageWidth) text.resize(kMessageWidth);
  return text;
}

}  // namespace shelfwise
