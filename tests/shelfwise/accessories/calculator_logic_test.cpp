#include "shelfwise/accessories/calculator_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace shelfwise {
namespace {

// The shown number: the sign (when "-") and the display text.
std::string Shown(const CalculatorState& c) { return (c.sign == '-' ? "-" : "") + c.display; }

// Presses the keys in order, each byte one key code.
CalculatorState Press(std::string_view keys) {
  CalculatorState c;
  for (char k : keys) PressCalculatorKey(c, static_cast<uint8_t>(k));
  return c;
}

struct Sequence {
  const char* keys;
  const char* shown;
  // The same sum in bc (p is the calculator's pi), when the display is a
  // result to check against it; empty when there is no sum to check.
  const char* bc;
};

// Tab toggles the sign, \b is Backspace, \r Enter; C clears.
const Sequence kSequences[] = {
    {"", "0", ""},
    // Strictly left to right; several operators in a row keep the last;
    // "=" again repeats nothing; Enter is "=".
    {"2+3*4=", "20", "(2+3)*4"},
    {"5+*3=", "15", "5*3"},
    {"2+3==", "5", "2+3"},
    {"2+3\r", "5", "2+3"},
    {"2+3\n", "5", "2+3"},  // the keypad's Enter as a line feed
    {"3-5=", "-2", "3-5"},
    {"1-3/3=", "-0.6666666667", "(1-3)/3"},
    {"2+3=7", "7", ""},  // a digit after a result starts a new number
    // Percent of the accumulator under + and -, a hundredth under * and /.
    {"200+10%", "220", "200+200*10/100"},
    {"200-10%", "180", "200-200*10/100"},
    {"200*10%", "20", "200*10/100"},
    {"200/10%", "2000", "200/(10/100)"},
    {"50%", "50", ""},
    // Rounded to the decimals that fit, at most ten, trailing zeros dropped.
    {"1/3=", "0.3333333333", "1/3"},
    {"2/3=", "0.6666666667", "2/3"},
    {"50000/3=", "16666.666666667", "50000/3"},
    {"123456789.3+0=", "123456789.3", "123456789.3+0"},
    {"0.1+0.2=", "0.3", "0.1+0.2"},
    {"0.1*3=", "0.3", "0.1*3"},
    {"1000000*P", "3141592.6535898", "1000000*p"},
    {"99999.999999999+0.0000000009=", "100000", "99999.999999999+0.0000000009"},
    {"9876543210986.5+10000000000000=", "19876543210987", "9876543210986.5+10000000000000"},
    {"0-0.00000000001=", "0", "0-0.00000000001"},
    // Exactly halfway (binary fractions such as 1/2048 end in a 5): away
    // from zero at every number of decimals, not to the even neighbour.
    {"1/2048=", "0.0004882813", "1/2048"},
    {"1\t/2048=", "-0.0004882813", "-1/2048"},
    {"123456789012.25/4=", "30864197253.063", "123456789012.25/4"},
    {"4.50+0=", "4.5", "4.5"},
    {"5.+1=", "6", "5+1"},
    // The integer part: fifteen digits are shown, sixteen are the error.
    {"9999999*99999999=", "999999890000001", "9999999*99999999"},
    {"99999999*99999999=", "Error", ""},
    {"999999999999999+0.6=", "Error", ""},
    {"31622776S", "999999961946176", "31622776^2"},
    {"31622777S", "Error", ""},
    {"5/0=", "Error", ""},
    {"5/0=7", "0", ""},  // any key clears the error
    // Typing: fifteen characters at most, one point, Backspace.
    {"1234567890123456", "123456789012345", ""},
    {"..", "0.", ""},
    {"1.5.2", "1.52", ""},
    {"123456789012345.", "123456789012345", ""},
    {"7\b", "0", ""},
    {"\b", "0", ""},
    {"123\b", "12", ""},
    {"2+3=\b", "0", ""},
    // Square and root, the sign.
    {"16R", "4", "sqrt(16)"},
    {"2r", "1.4142135624", "sqrt(2)"},
    {"16R5", "45", ""},  // the root leaves the entry going: digits join it
    {"1.5S", "2.25", "1.5^2"},
    {"3\tS", "9", "(-3)^2"},
    {"9\tR", "-9", ""},  // no root of a negative number
    {"7\t", "-7", ""},
    {"7\t\t", "7", ""},
    {"2+3=\t+1=", "-4", "-(2+3)+1"},
    // Memory: M stores, G recalls under the pending operator, K empties.
    {"5MC10+G", "15", "10+5"},
    {"5MC10+G=", "15", "10+5"},
    {"5MC10*G=", "50", "10*5"},
    {"5MC10/g", "2", "10/5"},
    {"5MC10-G", "5", "10-5"},
    {"5MKG", "0", ""},
    {"10/G", "Error", ""},
    {"5m7G", "5", ""},
    {"3\tMC1+G=", "-2", "1+(-3)"},
    // Pi alone, and under each operator.
    {"P", "3.1415926536", "p"},
    {"2*P", "6.2831853072", "2*p"},
    {"2+p", "5.1415926536", "2+p"},
    {"2-P=", "-1.1415926536", "2-p"},
    {"1/P", "0.3183098862", "1/p"},
    {"2%P", "2", ""},  // pi under a pending percent shows nothing new
    {"P5", "5", ""},
    // Clear keeps the memory, empties the pending operator.
    {"5M2+C3=", "3", ""},
    // The keypad with NumLock off: Home Up PgUp Left Right End Down PgDn Ins Del.
    {"\xC7\xC8\xC9\xCB\xCD\xCF\xD0\xD1\xD2\xD3", "789461230.", ""},
    {"\xCC*\xCC=", "25", "5*5"},  // its 5, which has no cursor key
    // Keys of no meaning change nothing.
    {"12x#\xBB", "12", ""},
};

TEST(CalculatorLogic, KeySequencesShowTheirResults) {
  for (const Sequence& s : kSequences) {
    SCOPED_TRACE(s.keys);
    EXPECT_EQ(Shown(Press(s.keys)), s.shown);
  }
}

// Decimals the display has room for beside an integer part of `digits`.
int RoomFor(size_t digits) { return std::max(0, std::min(10, 14 - static_cast<int>(digits))); }

// bc, with no line breaks in its numbers.
std::string RunBc(const std::string& script) {
  test_support::ScratchDir dir;
  const std::string file = dir.path() + "/sums.bc";
  test_support::WriteFile(file, script + "quit\n");
  std::string out;
  FILE* pipe = popen(("BC_LINE_LENGTH=0 bc -lq '" + file + "'").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Each shown result is bc's exact result rounded to the decimals the display
// has room for: within half a unit of the last of them, and written without
// trailing zeros.
TEST(CalculatorLogic, ResultsAreBcsRoundedToTheDisplay) {
  std::string script = "p=3.14159265358979\nscale=40\n";
  std::vector<const Sequence*> checked;
  for (const Sequence& s : kSequences) {
    if (*s.bc == '\0') continue;
    const std::string shown = s.shown;
    const std::string digits = shown.substr(shown[0] == '-' ? 1 : 0);
    const size_t point = digits.find('.');
    const size_t integer = std::min(point, digits.size());
    SCOPED_TRACE(s.keys);
    if (point != std::string::npos) {
      EXPECT_LE(static_cast<int>(digits.size() - point - 1), RoomFor(integer));
      EXPECT_NE(digits.back(), '0');
    }
    script += "x=(" + std::string(s.bc) + ")\nd=" + shown + "\ne=x-d\nif (e<0) e=-e\ne<=5*10^-(" +
              std::to_string(RoomFor(integer) + 1) + ")\n";
    checked.push_back(&s);
  }
  std::istringstream answers(RunBc(script));
  for (const Sequence* s : checked) {
    std::string answer;
    ASSERT_TRUE(std::getline(answers, answer)) << "bc gave no answer for " << s->keys;
    EXPECT_EQ(answer, "1") << s->keys << " shows " << s->shown << ", bc: " << s->bc;
  }
}

TEST(CalculatorLogic, ValuesTheDisplayCannotShow) {
  EXPECT_FALSE(DisplayNumber(1e15));
  EXPECT_FALSE(DisplayNumber(-1e15));
  EXPECT_FALSE(DisplayNumber(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(DisplayNumber(std::nan("")));
  ASSERT_TRUE(DisplayNumber(-0.0));
  EXPECT_EQ(DisplayNumber(-0.0)->text, "0");
  EXPECT_FALSE(DisplayNumber(-0.0)->negative);
  ASSERT_TRUE(DisplayNumber(-999999999999999.0));
  EXPECT_EQ(DisplayNumber(-999999999999999.0)->text, "999999999999999");
  EXPECT_TRUE(DisplayNumber(-999999999999999.0)->negative);
}

TEST(CalculatorLogic, ErrorState) {
  CalculatorState c = Press("5/0=");
  EXPECT_EQ(c.entry, EntryState::kError);
  EXPECT_EQ(c.sign, ' ');
  // Esc clears the error and stays; the next Esc leaves.
  EXPECT_TRUE(PressCalculatorKey(c, 27));
  EXPECT_EQ(Shown(c), "0");
  EXPECT_EQ(c.entry, EntryState::kResult);
  EXPECT_EQ(c.pending, ' ');
  EXPECT_FALSE(PressCalculatorKey(c, 27));
  // The accumulator after an error is 0 ("Error" reads as 0).
  c = Press("5/0=");
  EXPECT_EQ(c.accumulator, 0);
  // Memory recall under "/" with an empty memory is the error too, and the
  // state stays the error's: the next key clears, it is not typed.
  c = Press("8/G");
  EXPECT_EQ(c.entry, EntryState::kError);
  PressCalculatorKey(c, '4');
  EXPECT_EQ(Shown(c), "0");
  // The memory outlives the error.
  c = Press("6M5/0=C");
  EXPECT_EQ(c.memory, 6);
}

TEST(CalculatorLogic, EntryStatesAndPendingOperator) {
  struct Case {
    const char* keys;
    EntryState entry;
    char pending;
  };
  const Case cases[] = {
      {"", EntryState::kResult, ' '},     {"1", EntryState::kTyping, ' '},
      {"1+", EntryState::kResult, '+'},   {"1+2", EntryState::kTyping, '+'},
      {"1+2=", EntryState::kResult, '='}, {"1+2\r", EntryState::kResult, '='},
      {"1+2%", EntryState::kResult, '%'}, {"16R", EntryState::kTyping, ' '},
      {"16+R", EntryState::kResult, '+'}, {"3S", EntryState::kTyping, ' '},
      {"3\t", EntryState::kTyping, ' '},  {"3K", EntryState::kTyping, ' '},
      {"3M", EntryState::kResult, ' '},   {"3+G", EntryState::kResult, '+'},
      {"3=G", EntryState::kResult, ' '},  {"3P", EntryState::kResult, ' '},
      {".", EntryState::kTyping, ' '},    {"\b", EntryState::kTyping, ' '},
      {"1+2C", EntryState::kResult, ' '}, {"1/0=", EntryState::kError, '='},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.keys);
    const CalculatorState c = Press(t.keys);
    EXPECT_EQ(c.entry, t.entry);
    EXPECT_EQ(c.pending, t.pending);
  }
}

}  // namespace
}  // namespace shelfwise
