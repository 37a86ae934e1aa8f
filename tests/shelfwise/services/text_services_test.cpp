// Number, time and date texts, file-name parts, the message table, the
// printer states and the drive bar.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

// Kind 0 adds nothing, 1 adds " Bytes", 2 adds "K", and any other kind gives an empty text. The
// width covers the digits, separators and sign but not the unit: 640 in width 6 is three blanks
// and "640", then "K". The smallest int64_t has its own row because its magnitude does not fit in
// an int64_t, so simply negating it would overflow.
TEST(FormatNumber, GroupsPadsAndAppendsTheUnit) {
  struct Case {
    int64_t value;
    int width;
    int kind;
    std::string want;
  } cases[] = {
      {0, 11, 1, "          0 Bytes"},
      {999, 0, 0, "999"},
      {1000, 0, 0, "1,000"},
      {1234567, 0, 0, "1,234,567"},
      {-1000, 0, 0, "-1,000"},
      {-100, 0, 0, "-100"},  // no separator after the sign
      {-100000, 0, 0, "-100,000"},
      {-999999, 8, 0, "-999,999"},
      {640, 6, 2, "   640K"},
      {1234, 3, 0, "1,234"},  // a longer text widens the field
      {5'000'000'000'000, 10, 1, "5,000,000,000,000 Bytes"},
      {std::numeric_limits<int64_t>::max(), 0, 0, "9,223,372,036,854,775,807"},
      {std::numeric_limits<int64_t>::min(), 0, 0, "-9,223,372,036,854,775,808"},
      {12, 5, 3, ""},  // unknown kind
      {12, 5, -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.width, c.kind), c.want)
        << c.value << " width " << c.width << " kind " << c.kind;
  }
}

// Only the time of day varies; the date is always December 20, 2026, with weekday 0 for Sunday.
// Two readings made here therefore never differ in their date, even when they stand for times on
// either side of midnight.
platform::ClockReading At(int hour, int minute, int second, int hundredths = 0) {
  return {2026, 12, 20, 0, hour, minute, second, hundredths};
}

// Hour 0 shows as 12 a.m. and hour 12 as 12 p.m. Afternoon hours of one digit get a leading blank,
// so 13:05:09 gives " 1:05:09 p.m.", but morning hours do not: 9:05:03 gives "9:05:03 a.m.". The
// texts therefore vary in length.
TEST(TimeText, TwelveHourClock) {
  struct Case {
    int h, m, s;
    std::string want;
  } cases[] = {
      {0, 15, 0, "12:15:00 a.m."},  {9, 5, 3, "9:05:03 a.m."},    {11, 59, 59, "11:59:59 a.m."},
      {12, 0, 0, "12:00:00 p.m."},  {12, 30, 0, "12:30:00 p.m."}, {13, 5, 9, " 1:05:09 p.m."},
      {15, 30, 0, " 3:30:00 p.m."}, {22, 0, 1, "10:00:01 p.m."},  {23, 59, 59, "11:59:59 p.m."},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeText(At(c.h, c.m, c.s)), c.want);
}

// The fourth value is the weekday, counted from 0 for Sunday, so 2 is Tuesday and 6 is Saturday.
// The day of the month is written without padding.
TEST(DateText, DayMonthDayYear) {
  EXPECT_EQ(DateText({1997, 1, 5, 0, 0, 0, 0, 0}), "Sunday January 5, 1997");
  EXPECT_EQ(DateText({2026, 12, 26, 6, 0, 0, 0, 0}), "Saturday December 26, 2026");
  EXPECT_EQ(DateText({2000, 2, 29, 2, 0, 0, 0, 0}), "Tuesday February 29, 2000");
}

TEST(ElapsedSeconds, FromTimesOfDayOnly) {
  // Five minutes are 300 seconds and 50 hundredths add 0.5. A double holds 300.5 exactly, so the
  // strict comparison is enough.
  EXPECT_DOUBLE_EQ(ElapsedSeconds(At(10, 0, 0), At(10, 5, 0, 50)), 300.5);
  // The hour, minute and second all change over one hundredth of a second. 0.01 has no exact
  // binary form, hence the tolerance.
  EXPECT_NEAR(ElapsedSeconds(At(9, 59, 59, 99), At(10, 0, 0)), 0.01, 1e-9);
  // Across midnight the result goes negative.
  EXPECT_LT(ElapsedSeconds(At(23, 59, 0), At(0, 1, 0)), 0);
}

// The directory part ends with the last backslash or colon and keeps it. The extension starts
// after the last dot of what follows, so the dot in A.B is ignored, and it is cut to three
// characters. A name ending in a dot is the odd case: ExtPart returns "." while NameAndExt drops
// it, so NameAndExt is not simply the other two parts joined by a dot.
TEST(NameParts, SplitAsDosDoes) {
  struct Case {
    std::string path, dir, name, ext, name_ext;
  } cases[] = {
      {"C:\\DOCS\\README.TXT", "C:\\DOCS\\", "README", "TXT", "README.TXT"},
      {"C:README.TXT", "C:", "README", "TXT", "README.TXT"},
      {"README", "", "README", "", "README"},
      {"C:\\DOCS\\README.", "C:\\DOCS\\", "README", ".", "README"},
      {"C:\\A.B\\FILE", "C:\\A.B\\", "FILE", "", "FILE"},
      {"C:\\A.B\\FILE.TEXT", "C:\\A.B\\", "FILE", "TEX", "FILE.TEX"},
      {"C:\\ARC.TAR.GZ", "C:\\", "ARC.TAR", "GZ", "ARC.TAR.GZ"},
      {"C:\\", "C:\\", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirPart(c.path), c.dir) << c.path;
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
    EXPECT_EQ(ExtPart(c.path), c.ext) << c.path;
    EXPECT_EQ(NameAndExt(c.path), c.name_ext) << c.path;
  }
}

// Every row of the message table as the message box shows it, written out
// here: the subject "<S>" stands where the caller's text goes.
TEST(MessageText, EveryRowOfTheTable) {
  struct Row {
    int code;
    const char* text;
  };
  const Row rows[] = {
      {1, "Invalid function number"},
      {2, "<S> File not found "},
      {3, "<S> Path not found "},
      {4, "Destination disk is full"},
      {5, "File access to <S> denied"},
      {6, "Invalid file handle"},
      {7, "Source and Destination are the same"},
      {8, "The <S> Program too big to fit in memory"},
      {9, "You cannot move the root directory"},
      {10, "You have exceeded the 67 character maximum length for a path name "},
      {11, "Printer not online, Reset and try again"},
      {12, "Invalid file access code"},
      {13, "You cannot change the attributes of the root directory"},
      {14, "You cannot delete the root directory"},
      {15, "Drive does not exist"},
      {16, "The <S> Directory is not empty, Cannot remove"},
      {17, "You cannot rename across drives"},
      {19, "The <S> file is missing from the GATEROOM directory"},
      {20, "The destination is part of the source"},
      {21, "<S> Already exists "},
      {22, "<S> Already exists "},
      {23, "You cannot rename the root directory"},
      {24, "Hilight the file you want to <S> and then select <S>"},
      {100, "Disk read error"},
      {101, "Disk write error"},
      {102, "File not assigned"},
      {103, "File not open"},
      {104, "File not open for input"},
      {105, "File not open for output"},
      {106, "Invalid numeric format"},
      {150, "Disk is write-protected"},
      {151, "Bad drive request struct length"},
      {152, "<S> Drive not ready"},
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
      {-1, "<S>"},
      {0, ""},
      {255, ""},
  };
  // The empty subject shows that the blanks around it stay in place, as in " File not found ".
  // Each row must stay within 80 characters once the subject is filled in, because MessageText
  // cuts there and the text expected here is not cut.
  for (const std::string subject : {"C:\\DOCS\\A.TXT", ""}) {
    for (const Row& row : rows) {
      std::string want = row.text;
      // The loop replaces every "<S>", since code 24 has two of them. It ends only because neither
      // subject contains "<S>" itself.
      for (size_t at; (at = want.find("<S>")) != std::string::npos;) want.replace(at, 3, subject);
      EXPECT_EQ(MessageText(MessageCode(row.code), subject), want)
          << row.code << " with \"" << subject << "\"";
    }
  }
  // The examples of composition, as the callers pass their subjects.
  EXPECT_EQ(MessageText(MessageCode(19), "LUMAPG20.EXE"),
            "The LUMAPG20.EXE file is missing from the GATEROOM directory");
  EXPECT_EQ(MessageText(MessageCode(24), "view"),
            "Hilight the file you want to view and then select view");
  EXPECT_EQ(MessageText(MessageCode(24), "edit"),
            "Hilight the file you want to edit and then select edit");
  // The quotation marks belong to the subject and are passed in by the caller; the table adds
  // none.
  EXPECT_EQ(MessageText(MessageCode(152), "\"A\""), "\"A\" Drive not ready");
  // Codes 0 and 255 give an empty text even when there is a subject.
  EXPECT_EQ(MessageText(MessageCode(0), "x"), "");
  EXPECT_EQ(MessageText(MessageCode(255), "x"), "");
}

// The codes are gaps inside the table (18, 153, 155), neighbours of its ranges (25, 99, 107, 149,
// 163, 199, 215) and values far outside. Of the negative codes tried, -2 and -32768 are unknown,
// while -1 is a valid row that shows the subject alone.
TEST(MessageText, CodesOutsideTheTableAreUnknown) {
  for (int code : {18, 153, 155, 107, 149, 163, 199, 215, 1000, -2, -32768, 25, 99}) {
    EXPECT_EQ(MessageText(MessageCode(code), "S"), "unknown I/O error type") << code;
  }
}

TEST(MessageText, CutAtEightyCharacters) {
  const std::string long_subject(100, 'N');
  EXPECT_EQ(MessageText(MessageCode(-1), long_subject), std::string(80, 'N'));
  // Code 24 has 46 characters of its own and takes the subject twice, so 40 letters would make
  // 126. The cut applies to the finished text: 29 characters of opening, the first 40 letters and
  // 11 more.
  const std::string text = MessageText(MessageCode(24), std::string(40, 'v'));
  EXPECT_EQ(text.size(), 80u);
  // Searching backwards from position 0 can match only at the start, so this is a test of the
  // prefix.
  EXPECT_EQ(text.rfind("Hilight the file you want to vvv", 0), 0u);
}

// Bit 0x20 means out of paper, 0x10 selected, 0x80 not busy and 0x08 an I/O error. The cases fix
// which one wins: 0x20 is out of paper although the printer is not selected, 0x00 is off line
// although it is also busy, and 0x18 is busy although the error bit is set.
TEST(PrinterStatus, ClassifiesEveryStatusByte) {
  EXPECT_EQ(ClassifyPrinterStatus(0x90), printer_state::kReady);
  EXPECT_EQ(ClassifyPrinterStatus(0xD7),
            printer_state::kReady);  // acknowledge and unused bits ignored
  EXPECT_EQ(ClassifyPrinterStatus(0xB0), printer_state::kOutOfPaper);
  EXPECT_EQ(ClassifyPrinterStatus(0x20), printer_state::kOutOfPaper);  // paper out beats off line
  EXPECT_EQ(ClassifyPrinterStatus(0x80), printer_state::kOffLine);
  EXPECT_EQ(ClassifyPrinterStatus(0x00), printer_state::kOffLine);
  EXPECT_EQ(ClassifyPrinterStatus(0x10), printer_state::kBusy);
  EXPECT_EQ(ClassifyPrinterStatus(0x18), printer_state::kBusy);
  EXPECT_EQ(ClassifyPrinterStatus(0x98), printer_state::kIoError);
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int s = 0; s < 256; ++s) {
    const int state = ClassifyPrinterStatus(static_cast<uint8_t>(s));
    EXPECT_GE(state, printer_state::kReady);
    EXPECT_LE(state, printer_state::kIoError);
    // 0xB8 keeps the four bits that matter, and ready needs 0x80 and 0x10 set with 0x20 and 0x08
    // clear. For 0xD7 the mask leaves 0x90, which is ready.
    EXPECT_EQ(state == printer_state::kReady, (s & 0xB8) == 0x90) << s;
  }
}

TEST(DriveBar, WideBelowFourteenLettersCompactFromThenOn) {
  EXPECT_EQ(DriveBarText("ACD"), "__A__ __C__ __D__ ");
  EXPECT_EQ(DriveLettersOf("__A__ __C__ __D__ "), "ACD");
  EXPECT_EQ(DriveBarText(""), "");
  const std::string thirteen = "ABCDEFGHIJKLM";
  // Thirteen letters at six characters make 78, the most that fits in a row of 80; a fourteenth
  // would make 84.
  EXPECT_EQ(DriveBarText(thirteen).size(), 13u * 6);
  const std::string fourteen = "ABCDEFGHIJKLMN";
  EXPECT_EQ(DriveBarText(fourteen), " A_ B_ C_ D_ E_ F_ G_ H_ I_ J_ K_ L_ M_ N_");
  // DriveLettersOf has to read both forms, so a change to either layout must keep it the inverse
  // of DriveBarText.
  EXPECT_EQ(DriveLettersOf(DriveBarText(fourteen)), fourteen);
  const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // At three characters per letter the whole alphabet takes 78, so the compact form fits the row
  // for any set of drives.
  EXPECT_LE(DriveBarText(all).size(), 80u);
  EXPECT_EQ(DriveLettersOf(DriveBarText(all)), all);
}

}  // namespace
}  // namespace shelfwise
