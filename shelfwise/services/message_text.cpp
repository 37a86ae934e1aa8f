// The message table of the message box.
#include <string>
#include <string_view>

#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

// Messages that are a fixed text.
struct FixedMessage {
  // Each code appears once in the table; the lookup takes the first match, so a second entry with
  // the same code would never be shown.
  int code;
  const char* text;
};

// The order is free because the lookup scans from the start. A code that Compose handles in its
// switch never reaches this table, so its wording has to be changed there.
constexpr FixedMessage kFixed[] = {
    {1, "Invalid function number"},
    {4, "Destination disk is full"},
    {6, "Invalid file handle"},
    {7, "Source and Destination are the same"},
    {9, "You cannot move the root directory"},
    {10, "You have exceeded the 67 character maximum length for a path name "},
    {11, "Printer not online, Reset and try again"},
    {12, "Invalid file access code"},
    {13, "You cannot change the attributes of the root directory"},
    {14, "You cannot delete the root directory"},
    {15, "Drive does not exist"},
    {17, "You cannot rename across drives"},
    {20, "The destination is part of the source"},
    {23, "You cannot rename the root directory"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write-protected"},
    {151, "Bad drive request struct length"},
    {154, "CRC error in data"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector Not Found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
    {210, "Object not initialized"},
    {211, "Call to abstract method"},
    {212, "Stream registration error"},
    {213, "Collection index out of range"},
    {214, "Collection overflow error"},
};

// Tries the wordings that contain the subject first, then the fixed table, then a general text, so
// every code yields some message. The result can be longer than the message line; MessageText cuts
// it.
std::string Compose(int code, const std::string& s) {
  switch (code) {
    // Lets a caller show its own text through the same message box, with nothing added.
    case kSubjectIsMessage:
      return s;
    case 2:
      return s + " File not found ";
    case 3:
      return s + " Path not found ";
    case 5:
      return "File access to " + s + " denied";
    case 8:
      return "The " + s + " Program too big to fit in memory";
    case 16:
      return "The " + s + " Directory is not empty, Cannot remove";
    case 19:
      return "The " + s + " file is missing from the GATEROOM directory";
    case 21:
    case 22:
      return s + " Already exists ";
    // The subject is a command word here and is used twice: "copy" gives "Hilight the file you
    // want to copy and then select copy".
    case 24:
      return "Hilight the file you want to " + s + " and then select " + s;
    case 152:
      return s + " Drive not ready";
    default:
      break;
  }
  for (const FixedMessage& m : kFixed) {
    if (m.code == code) return m.text;
  }
  return "unknown I/O error type";
}

}  // namespace

std::string MessageText(int code, std::string_view subject) {
  // Has to come before Compose, which would answer both codes with the unknown-error text.
  if (code == kNoMessage || code == kNoMessageToo) return "";
  const std::string s(subject.substr(0, kMessageWidth));
  std::string text = Compose(code, s);
  // The wording is added after the subject was cut, so a second cut is needed. With code 5 and an
  // 80-character subject the text is 15 + 80 + 7 = 102 long, and the cut drops the end of the
  // subject and " denied".
  if (text.size() > kMessageWidth) text.resize(kMessageWidth);
  return text;
}

}  // namespace shelfwise
