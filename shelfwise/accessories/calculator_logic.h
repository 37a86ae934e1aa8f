// The calculator's numbers, apart from its window: the display rule and the
// state machine the keys drive. Works strictly from left to right, with one
// pending operator, one memory and one accumulator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace shelfwise {

inline constexpr size_t kCalculatorDigits = 15;  // the most characters the display holds
inline constexpr double kCalculatorPi = 3.14159265358979;
// The code the " ± " button gives (the keyboard's key for it is Tab).
inline constexpr uint8_t kSignButtonKey = 241;

enum class EntryState {
  kResult = 1,  // a result is shown: the next digit starts a new number
  kTyping = 2,  // a number is being typed
  kError = 3,   // "Error" is shown: the next key, whatever it is, clears
};

struct CalculatorState {
  std::string display = "0";  // without its sign: digits and at most one point, or "Error"
  char sign = ' ';            // ' ' or '-'
  char pending = ' ';         // ' ', '=', '+', '-', '*', '/' or '%'
  EntryState entry = EntryState::kResult;
  double accumulator = 0;  // the left operand of the pending operator
  double memory = 0;       // 0 means empty
};

// A value as the display shows it.
struct ShownNumber {
  std::string text;  // unsigned
  bool negative = false;
};

// The value rounded to as many decimals as the 15 characters leave room for
// (at most ten; halfway away from zero), without trailing zeros or a trailing
// point; a negative value that rounds to zero is 0. Nullopt when the integer part has more than 15
// digits (or the value is not finite): the calculator shows its error then.
std::optional<ShownNumber> DisplayNumber(double value);

// The sign and the display text read as a number; a text that does not read
// as one ("Error") counts as 0.
double CurrentValue(const CalculatorState& c);

// Acts on one key code as the key reader gives it (a button's click comes as
// its key). Letters count as capitals; the keypad's keys as they come with
// NumLock off (Home, Up, PgUp, Left, the 5, Right, End, Down, PgDn, Ins, Del) count
// as the digits and the point they carry, so the keypad works whatever
// NumLock's state; Ctrl+Enter (a line feed, which is how some terminals send
// the keypad's Enter) counts as Enter. In the error state every key acts as "C", Esc too. Keys
// of no meaning change nothing. False for the Esc that leaves.
bool PressCalculatorKey(CalculatorState& c, uint8_t key);

}  // namespace shelfwise
