// Number, time and date texts, file-name parts, the message table, the
// printer states and the drive bar.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

TEST(FormatNumber, GroupsPadsAndAppendsTheUnit) {
  // The width covers the number alone and the unit follows it: 640 in width 6 gives three blanks,
  // the digits and then K. The smallest int64_t is among the cases because its positive
  // counterpart does not fit the type, so a plain negation would overflow.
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

// The date is the same for each reading, so the tests built on it depend on the time of day alone.
platform::ClockReading At(int hour, int minute, int second, int hundredths = 0) {
  return {2026, 12, 20, 0, hour, minute, second, hundredths};
}

TEST(TimeText, TwelveHourClock) {
  // Hours 0 and 12 both show as 12. An afternoon hour below ten gets a leading blank and a morning
  // hour does not, so the length of the text varies.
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

TEST(DateText, DayMonthDayYear) {
  // The fourth field is the weekday counted from Sunday as 0, so the 6 given with December 26,
  // 2026 goes with Saturday.
  EXPECT_EQ(DateText({1997, 1, 5, 0, 0, 0, 0, 0}), "Sunday January 5, 1997");
  EXPECT_EQ(DateText({2026, 12, 26, 6, 0, 0, 0, 0}), "Saturday December 26, 2026");
  EXPECT_EQ(DateText({2000, 2, 29, 2, 0, 0, 0, 0}), "Tuesday February 29, 2000");
}

TEST(ElapsedSeconds, FromTimesOfDayOnly) {
  // Five minutes are 300 seconds and 50 hundredths add 0.5, which a double holds exactly; 0.01 has
  // no exact binary form, hence the tolerance in the next check.
  EXPECT_DOUBLE_EQ(ElapsedSeconds(At(10, 0, 0), At(10, 5, 0, 50)), 300.5);
  EXPECT_NEAR(ElapsedSeconds(At(9, 59, 59, 99), At(10, 0, 0)), 0.01, 1e-9);
  // Across midnight the result goes negative.
  EXPECT_LT(ElapsedSeconds(At(23, 59, 0), At(0, 1, 0)), 0);
}

TEST(NameParts, SplitAsDosDoes) {
  // The directory keeps its closing backslash or colon, and the last dot after it starts the
  // extension, which is cut to three characters: TEXT becomes TEX. A name that ends in a dot has
  // "." as its extension, but NameAndExt leaves that dot out.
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

TEST(MessageText, ComposesTheTable) {
  // The code decides where the subject goes: in front, inside, twice as for 24, or nowhere as for
  // 1. Code -1 gives the subject itself, and 0 and 255 give an empty text. Blanks at the end of a
  // message belong to it.
  struct Case {
    int code;
    std::string subject, want;
  } cases[] = {
      {19, "LUMAPG20.EXE", "The LUMAPG20.EXE file is missing from the GATEROOM directory"},
      {24, "view", "Hilight the file you want to view and then select view"},
      {24, "edit", "Hilight the file you want to edit and then select edit"},
      {152, "\"A\"", "\"A\" Drive not ready"},
      {2, "C:\\X.TXT", "C:\\X.TXT File not found "},
      {3, "C:\\NOPE", "C:\\NOPE Path not found "},
      {5, "A.TXT", "File access to A.TXT denied"},
      {8, "BIG.EXE", "The BIG.EXE Program too big to fit in memory"},
      {16, "DOCS", "The DOCS Directory is not empty, Cannot remove"},
      {21, "A.TXT", "A.TXT Already exists "},
      {22, "A.TXT", "A.TXT Already exists "},
      {10, "x", "You have exceeded the 67 character maximum length for a path name "},
      {1, "ignored", "Invalid function number"},
      {106, "", "Invalid numeric format"},
      {162, "", "Hardware failure"},
      {214, "", "Collection overflow error"},
      {-1, "Whatever the caller says", "Whatever the caller says"},
      {0, "x", ""},
      {255, "x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageText(c.code, c.subject), c.want) << c.code;
}

TEST(MessageText, CodesOutsideTheTableAreUnknown) {
  // Several of these lie right beside codes that have a text, such as 18 before 19, 25 after 24
  // and 163 after 162, so a range that is one too wide shows up.
  for (int code : {18, 153, 155, 107, 149, 163, 199, 215, 1000, -2, -32768, 25, 99}) {
    EXPECT_EQ(MessageText(code, "S"), "unknown I/O error type") << code;
  }
}

TEST(MessageText, CutAtEightyCharacters) {
  const std::string long_subject(100, 'N');
  EXPECT_EQ(MessageText(-1, long_subject), std::string(80, 'N'));
  // Uncut this would be 29 + 40 + 17 + 40 = 126 characters, so the cut falls in the words between
  // the two subjects.
  const std::string text = MessageText(24, std::string(40, 'v'));
  EXPECT_EQ(text.size(), 80u);
  EXPECT_EQ(text.rfind("Hilight the file you want to vvv", 0), 0u);
}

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
  // The mask 0xB8 keeps bits 7, 5, 4 and 3. Ready means not busy and selected, with neither paper
  // out nor an I/O error, which leaves 0x90. The order of the tests shows in mixed bytes: 0x00 is
  // off line rather than busy, and 0x18 is busy rather than an I/O error.
  for (int s = 0; s < 256; ++s) {
    const int state = ClassifyPrinterStatus(static_cast<uint8_t>(s));
    EXPECT_GE(state, printer_state::kReady);
    EXPECT_LE(state, printer_state::kIoError);
    EXPECT_EQ(state == printer_state::kReady, (s & 0xB8) == 0x90) << s;
  }
}

TEST(DriveBar, WideBelowFourteenLettersCompactFromThenOn) {
  EXPECT_EQ(DriveBarText("ACD"), "__A__ __C__ __D__ ");
  EXPECT_EQ(DriveLettersOf("__A__ __C__ __D__ "), "ACD");
  EXPECT_EQ(DriveBarText(""), "");
  const std::string thirteen = "ABCDEFGHIJKLM";
  // A wide field takes six cells, so 13 letters need 78 of the 80 columns and 14 would need 84. A
  // compact field takes three, so even 26 letters fit in 78.
  EXPECT_EQ(DriveBarText(thirteen).size(), 13u * 6);
  const std::string fourteen = "ABCDEFGHIJKLMN";
  EXPECT_EQ(DriveBarText(fourteen), " A_ B_ C_ D_ E_ F_ G_ H_ I_ J_ K_ L_ M_ N_");
  EXPECT_EQ(DriveLettersOf(DriveBarText(fourteen)), fourteen);
  const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  EXPECT_LE(DriveBarText(all).size(), 80u);
  EXPECT_EQ(DriveLettersOf(DriveBarText(all)), all);
}

}  // namespace
}  // namespace shelfwise
