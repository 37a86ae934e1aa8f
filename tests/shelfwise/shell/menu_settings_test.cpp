// Reading Menu.sys: the reading rules, malformed files and the alarm test.
#include "shelfwise/shell/menu_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "shelfwise/state/default_menu_sys.h"

namespace shelfwise {
namespace {

// Sunday December 20, 2026, 10:30.
const platform::ClockReading kNow{2026, 12, 20, 0, 10, 30, 15, 40};

// Idle seconds and step milliseconds of the screen saver. The second number may be left out, and
// the step is then 200.
const std::string kLine1 = "300 200\r\n";
const std::string kLine2 = "7 15 14 11 1 0 4\r\n";
// After the first number come month, day, year, hour and minute. One blank ends the minute and the
// rest is the message, so a second blank belongs to the text: "30  Hello" gives " Hello".
const std::string kLine3 = "1 12 24 1994 18 30 Hello there\r\n";
const std::string kLine4 = "SAVER TEXT\r\n";

// The defaults are what the four lines above give, so a case names just the fields in which it
// differs. Changing one of those lines means changing the default here too. Designated
// initialisers must keep the order of these members.
struct Want {
  double idle = 300;
  int step = 200;
  std::array<int, 7> colours{7, 15, 14, 11, 1, 0, 4};
  std::array<int, 5> alarm{12, 24, 1994, 18, 30};  // month, day, year, hour, minute
  std::string alarm_text = "Hello there";
  std::string saver_text = "SAVER TEXT";
};

constexpr std::array<int, 5> kNoAlarm{0, 0, 0, 0, 0};
// Expected when a field cannot be read, the month is 13 or the file could not be read; "Merry
// Christmas" goes with it.
constexpr std::array<int, 5> kFallbackAlarm{12, 25, 1993, 23, 59};
constexpr std::array<int, 7> kBlack{0, 0, 0, 0, 0, 0, 0};

// Compares the values that come from the file. AlarmArmed and the Today fields also depend on the
// clock and are checked by the tests that need them.
void ExpectSettings(const MenuSettingsRecord& r, const Want& w, const std::string& name) {
  SCOPED_TRACE(name);
  EXPECT_DOUBLE_EQ(r.SaverIdleSeconds, w.idle);
  EXPECT_EQ(r.SaverStepMs, w.step);
  EXPECT_EQ(r.Colours, w.colours);
  const std::array<int, 5> alarm{r.AlarmMonth, r.AlarmDay, r.AlarmYear, r.AlarmHour, r.AlarmMinute};
  EXPECT_EQ(alarm, w.alarm);
  EXPECT_EQ(r.AlarmText, w.alarm_text);
  EXPECT_EQ(r.SaverText, w.saver_text);
}

// Two kinds of trouble must stay apart. Where the data end early, the remaining fields are 0, the
// texts are empty and there is no alarm. Where a field is bad, the following numbers are 0 as
// well, but the alarm is the fallback one and the saver text is taken from just behind the bad
// field.
TEST(ParseMenuSettings, ReadingRules) {
  // Longer than the 255 characters an alarm text may have, so its case shows the cut; the saver
  // text is cut at 80.
  const std::string long_message(300, 'm');
  struct Case {
    std::string name;
    std::string bytes;
    // An empty {} expects exactly the values of the example file.
    Want want;
  };
  const Case cases[] = {
      {"the example file", kLine1 + kLine2 + kLine3 + kLine4, {}},
      {"the configuration the build ships",
       DefaultMenuSys(),
       {.colours = kDefaultColours,
        .alarm = kNoAlarm,
        .alarm_text = "",
        .saver_text = "SHELFWISE"}},
      {"line ends LF only",
       "300 200\n7 15 14 11 1 0 4\n1 12 24 1994 18 30 Hello there\nSAVER TEXT\n",
       {}},
      {"line ends CR only",
       "300 200\r7 15 14 11 1 0 4\r1 12 24 1994 18 30 Hello there\rSAVER TEXT",
       {}},
      {"no line end after line 4", kLine1 + kLine2 + kLine3 + "SAVER TEXT", {}},
      {"line 1 with one number", "120\r\n" + kLine2 + kLine3 + kLine4, {.idle = 120}},
      {"line 1 with one number and blanks",
       "120  \t\r\n" + kLine2 + kLine3 + kLine4,
       {.idle = 120}},
      {"line 1 with two numbers",
       "120 50\r\n" + kLine2 + kLine3 + kLine4,
       {.idle = 120, .step = 50}},
      {"a real idle time",
       "90.5 10 rest of line\r\n" + kLine2 + kLine3 + kLine4,
       {.idle = 90.5, .step = 10}},
      {"a real with exponent and sign", "+1.5E2\r\n" + kLine2 + kLine3 + kLine4, {.idle = 150}},
      {"numbers after empty lines and tabs",
       "\r\n\r\n300\t200\r\n\t7 15 14 11 1 0 4 junk\r\n" + kLine3 + kLine4,
       {}},
      {"line 3 a single number",
       kLine1 + kLine2 + "1\r\n" + kLine4,
       {.alarm = kNoAlarm, .alarm_text = ""}},
      {"line 3 a single number and blanks",
       kLine1 + kLine2 + "1   \r\n" + kLine4,
       {.alarm = kNoAlarm, .alarm_text = ""}},
      {"month 13",
       kLine1 + kLine2 + "1 13 24 1994 18 30 Hi\r\n" + kLine4,
       {.alarm = kFallbackAlarm, .alarm_text = "Merry Christmas"}},
      {"two blanks before the message",
       kLine1 + kLine2 + "1 12 24 1994 18 30  Hello\r\n" + kLine4,
       {.alarm_text = " Hello"}},
      {"a 300-character message",
       kLine1 + kLine2 + "1 12 24 1994 18 30 " + long_message + "\r\n" + kLine4,
       {.alarm_text = std::string(255, 'm')}},
      {"no message after the minute",
       kLine1 + kLine2 + "1 12 24 1994 18 30\r\n" + kLine4,
       {.alarm_text = ""}},
      {"no message after the minute, LF",
       kLine1 + kLine2 + "1 12 24 1994 18 30\nSAVER TEXT\n",
       {.alarm_text = ""}},
      {"a long saver text",
       kLine1 + kLine2 + kLine3 + std::string(200, 's') + "\r\n",
       {.saver_text = std::string(80, 's')}},
      {"Ctrl+Z ends the data",
       kLine1 + kLine2 + kLine3 + "SAVER\x1A TEXT\r\n",
       {.saver_text = "SAVER"}},
      {"Ctrl+Z before the colours",
       "300\r\n\x1A" + kLine2,
       {.step = 200, .colours = kBlack, .alarm = kNoAlarm, .alarm_text = "", .saver_text = ""}},
      {"an empty file",
       "",
       {.idle = 0, .colours = kBlack, .alarm = kNoAlarm, .alarm_text = "", .saver_text = ""}},
      // A field that is not a number: it and every field after it read as 0,
      // the alarm falls back, and the reading goes on after the bad field.
      {"a colour that is not a number",
       kLine1 + "7 x 14 11 1 0 4\r\n" + kLine3 + kLine4,
       {.colours = {7, 0, 0, 0, 0, 0, 0},
        .alarm = kFallbackAlarm,
        .alarm_text = "Merry Christmas",
        .saver_text = " 14 11 1 0 4"}},
      {"an idle time that is not a number",
       "abc 5\r\n" + kLine2 + kLine3 + kLine4,
       {.idle = 0,
        .step = 0,
        .colours = kBlack,
        .alarm = kFallbackAlarm,
        .alarm_text = "Merry Christmas",
        .saver_text = " 5"}},
      {"a minute that is not a number",
       kLine1 + kLine2 + "1 12 24 1994 18 3O Hi\r\n" + kLine4,
       {.alarm = kFallbackAlarm, .alarm_text = "Merry Christmas", .saver_text = " Hi"}},
      {"a step time beyond 32 bits",
       "300 99999999999\r\n" + kLine2 + kLine3 + kLine4,
       {.step = 0,
        .colours = kBlack,
        .alarm = kFallbackAlarm,
        .alarm_text = "Merry Christmas",
        .saver_text = ""}},
      {"a number beyond 64 bits",
       "300 200\r\n7 15 14 11 1 0 99999999999999999999999\r\n" + kLine3 + kLine4,
       {.colours = {7, 15, 14, 11, 1, 0, 0},
        .alarm = kFallbackAlarm,
        .alarm_text = "Merry Christmas",
        .saver_text = ""}},
      {"an idle time beyond the real range",
       "1e999\r\n" + kLine2 + kLine3 + kLine4,
       {.idle = 0,
        .step = 0,
        .colours = kBlack,
        .alarm = kFallbackAlarm,
        .alarm_text = "Merry Christmas",
        .saver_text = ""}},
      {"colour 300 is read as it stands",
       kLine1 + "7 300 14 11 1 0 4\r\n" + kLine3 + kLine4,
       {.colours = {7, 300, 14, 11, 1, 0, 4}}},
      {"a colour beyond 16 bits",
       kLine1 + "7 70000 14 11 1 0 4\r\n" + kLine3 + kLine4,
       {.colours = {7, 0, 0, 0, 0, 0, 0},
        .alarm = kFallbackAlarm,
        .alarm_text = "Merry Christmas",
        .saver_text = " 14 11 1 0 4"}},
      {"a negative month",
       kLine1 + kLine2 + "1 -1 24 1994 18 30 Hi\r\n" + kLine4,
       {.alarm = kFallbackAlarm,
        .alarm_text = "Merry Christmas",
        .saver_text = " 24 1994 18 30 Hi"}},
      {"a year beyond 16 bits",
       kLine1 + kLine2 + "1 12 24 70000 18 30 Hi\r\n" + kLine4,
       {.alarm = kFallbackAlarm, .alarm_text = "Merry Christmas", .saver_text = " 18 30 Hi"}},
      // Without line ends the step time's skip takes everything.
      {"no line ends at all",
       "300 200 7 15 14 11 1 0 4 1 12 24 1994 18 30 Hello",
       {.colours = kBlack, .alarm = kNoAlarm, .alarm_text = "", .saver_text = ""}},
  };
  // The case name goes along as the trace, since a failure is reported from inside ExpectSettings
  // and would not tell the case otherwise.
  for (const Case& c : cases) ExpectSettings(ParseMenuSettings(c.bytes, kNow), c.want, c.name);
}

// Without the file the program must still be usable: the values of the file
// the build installs, and the alarm that a failed read gives.
TEST(ParseMenuSettings, MissingOrUnreadableFileGivesTheShippedValuesAndTheFallbackAlarm) {
  for (const platform::DosError error :
       {platform::DosError::kFileNotFound, platform::DosError::kAccessDenied,
        platform::DosError::kGeneralFailure}) {
    // The bytes are readable on purpose: if they were used despite the error, the idle time would
    // be 1 and the step 2 instead of 300 and 200.
    const MenuSettingsRecord r = ParseMenuSettings("1 2 3", kNow, error);
    ExpectSettings(r,
                   {.colours = kDefaultColours,
                    .alarm = kFallbackAlarm,
                    .alarm_text = "Merry Christmas",
                    .saver_text = "SHELFWISE"},
                   "DOS error " + std::to_string(platform::Code(error)));
    // The fallback alarm lies in 1993, so it is not due on the day of kNow. The date of today is
    // still filled in, because it comes from the clock.
    EXPECT_FALSE(r.AlarmArmed);
    EXPECT_EQ(r.TodayText, "Sunday December 20, 2026");
  }
}

// An alarm is armed when its date is today and its time has not passed, with hours compared before
// minutes. At 10:30 an alarm for 11:15 is armed although 30 is more than 15; at 12:05 it is not,
// although 5 is less.
TEST(ParseMenuSettings, TodayAndTheAlarmTest) {
  struct Case {
    std::string alarm;  // month day year hour minute
    int hour, minute;
    bool armed;
  } cases[] = {
      {"12 20 2026 11 15", 10, 30, true},  {"12 20 2026 11 15", 10, 10, true},
      {"12 20 2026 11 15", 11, 15, true},  {"12 20 2026 11 15", 11, 16, false},
      {"12 20 2026 11 15", 12, 5, false},  {"12 21 2026 11 15", 10, 30, false},
      {"11 20 2026 11 15", 10, 30, false}, {"12 20 2025 11 15", 10, 30, false},
      {"12 20 2026 0 0", 0, 0, true},      {"12 20 2026 23 59", 23, 59, true},
  };
  for (const Case& c : cases) {
    platform::ClockReading now = kNow;
    now.hour = c.hour;
    now.minute = c.minute;
    // Set to the last second of the minute, so the case at 11:15 also shows that an alarm stays
    // armed through its whole minute.
    now.second = 59;
    const MenuSettingsRecord r =
        ParseMenuSettings(kLine1 + kLine2 + "1 " + c.alarm + " Wake up\r\n" + kLine4, now);
    EXPECT_EQ(r.AlarmArmed, c.armed) << c.alarm << " at " << c.hour << ":" << c.minute;
    // These hold for each case, also where the alarm has another date, so today cannot have been
    // taken from the alarm.
    EXPECT_EQ(r.TodayYear, 2026);
    EXPECT_EQ(r.TodayMonth, 12);
    EXPECT_EQ(r.TodayDay, 20);
    EXPECT_EQ(r.TodayText, "Sunday December 20, 2026");
  }
}

// Random files never break the reader: the texts keep their lengths, the
// month is never above 12, an armed alarm is due today, Ctrl+Z ends the data
// and CR LF reads as LF.
TEST(ParseMenuSettings, RandomFiles) {
  // A fixed seed makes a failing round come back on the next run. The lengths go through a
  // standard distribution whose results may differ between standard libraries.
  std::mt19937 rng(20261220);
  // Digits, blanks and line ends make up most of it, so that many files get past the first fields.
  // The rest aims at signs, exponents, Ctrl+Z and bytes outside printable ASCII.
  const std::string alphabet = "0123456789     \t\r\n\n+-.eE$x\x1A\x01\xFF";
  // The Today fields are left out, as both sides are parsed with the same clock reading.
  auto same = [](const MenuSettingsRecord& a, const MenuSettingsRecord& b) {
    return a.SaverIdleSeconds == b.SaverIdleSeconds && a.SaverStepMs == b.SaverStepMs &&
           a.Colours == b.Colours && a.AlarmMonth == b.AlarmMonth && a.AlarmDay == b.AlarmDay &&
           a.AlarmYear == b.AlarmYear && a.AlarmHour == b.AlarmHour &&
           a.AlarmMinute == b.AlarmMinute && a.AlarmText == b.AlarmText &&
           a.SaverText == b.SaverText && a.AlarmArmed == b.AlarmArmed;
  };
  for (int round = 0; round < 20000; ++round) {
    // Every tenth round may reach 2000 bytes, enough to overrun both text limits; the others stay
    // within 120.
    const size_t length =
        std::uniform_int_distribution<size_t>(0, round % 10 == 0 ? 2000 : 120)(rng);
    // Every third round draws from all 256 byte values, zero included, instead of the alphabet.
    const bool any_byte = round % 3 == 0;
    std::string bytes;
    for (size_t i = 0; i < length; ++i) {
      bytes += any_byte ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
    }
    const MenuSettingsRecord r = ParseMenuSettings(bytes, kNow);
    ASSERT_LE(r.AlarmText.size(), 255u);
    ASSERT_LE(r.SaverText.size(), 80u);
    ASSERT_LE(r.AlarmMonth, 12);
    // The three numbers are the date of kNow and must change with it.
    if (r.AlarmArmed) {
      ASSERT_EQ(r.AlarmMonth, 12);
      ASSERT_EQ(r.AlarmDay, 20);
      ASSERT_EQ(r.AlarmYear, 2026);
    }
    // Valid lines are added behind a Ctrl+Z and must change nothing. With empty input, for
    // example, a reader that went past the mark would find an idle time of 300 instead of 0.
    ASSERT_TRUE(same(r, ParseMenuSettings(bytes + "\x1A" + kLine1 + kLine2, kNow)));

    // Each CR is dropped first, because a CR alone also ends a line. If one stayed before an LF,
    // the next step would turn it into CR CR LF, with one line end too many.
    std::string lf_only;
    for (char c : bytes) {
      if (c != '\r') lf_only += c;
    }
    std::string crlf;
    // Each LF becomes CR LF and other bytes stay, so the two texts differ in nothing but their
    // line ends.
    for (char c : lf_only) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_TRUE(same(ParseMenuSettings(lf_only, kNow), ParseMenuSettings(crlf, kNow)));
  }
}

}  // namespace
}  // namespace shelfwise
