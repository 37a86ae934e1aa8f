#include "shelfwise/accessories/calculator_logic.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "screenkit/shelf/kit.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

constexpr int kMaxDecimals = 10;
// The smallest magnitude whose integer part no longer fits the display.
constexpr double kTooLarge = 1e15;

// Digits of the integer part of a (0 <= a < 1e16); 0.5 has one.
int IntegerDigits(double a) {
  int n = 1;
  for (double p = 10; a >= p && n < 17; p *= 10) ++n;
  return n;
}

// a (not negative) with `decimals` digits after the point, rounded to the
// nearest, a value exactly halfway going away from zero, as a calculator
// user expects, not to the even neighbour. Halfway values are not rare:
// 1/2048 is exact in binary and ends in a 5 at the eleventh decimal. The
// rounding is done on the exact decimal expansion: a value whose first
// dropped digit could decide anything (at least 5 * 10^-11) ends within 90
// decimals, as its last binary digit is no finer than 2^-87.
std::string Fixed(double a, int decimals) {
  constexpr int kExactDecimals = 100;
  char buf[kCalculatorDigits + 2 + kExactDecimals + 8];
  const auto [end, error] =
      std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, kExactDecimals);
  if (error != std::errc()) return "0";  // below 1e15, it always fits
  std::string text(buf, end);
  const size_t point = text.find('.');
  const bool up = text[point + 1 + static_cast<size_t>(decimals)] >= '5';
  text.resize(decimals == 0 ? point : point + 1 + static_cast<size_t>(decimals));
  if (!up) return text;
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == '.') continue;
    if (text[i] != '9') {
      ++text[i];
      return text;
    }
    text[i] = '0';
  }
  return "1" + text;  // 9.99 up to 10.00
}

void ShowError(CalculatorState& c) {
  c.entry = EntryState::kError;
  c.display = "Error";
  c.sign = ' ';
}

void Show(CalculatorState& c, double value) {
  const std::optional<ShownNumber> shown = DisplayNumber(value);
  if (!shown) {
    ShowError(c);
    return;
  }
  c.display = shown->text;
  c.sign = shown->negative ? '-' : ' ';
}

// Digits, the point and Backspace after a result start a new number.
void BeginEntry(CalculatorState& c) {
  if (c.entry != EntryState::kResult) return;
  c.entry = EntryState::kTyping;
  c.display = "0";
  c.sign = ' ';
}

void Clear(CalculatorState& c) {
  c.entry = EntryState::kResult;
  c.display = "0";
  c.sign = ' ';
  c.pending = ' ';
}

// "+", "-", "*", "/", "%" and "=" (op; Enter comes as "=").
void Operator(CalculatorState& c, char op) {
  if (c.entry == EntryState::kTyping) {
    c.entry = EntryState::kResult;
    double x = CurrentValue(c);
    if (op == '%') {
      if (c.pending == '+' || c.pending == '-') {
        x = c.accumulator * x / 100;
      } else if (c.pending == '*' || c.pending == '/') {
        x = x / 100;
      }
    }
    switch (c.pending) {
      case '+':
        Show(c, c.accumulator + x);
        break;
      case '-':
        Show(c, c.accumulator - x);
        break;
      case '*':
        Show(c, c.accumulator * x);
        break;
      case '/':
        if (x == 0) {
          ShowError(c);
        } else {
          Show(c, c.accumulator / x);
        }
        break;
      default:
        break;  // nothing pending: the typed number stays
    }
  }
  c.pending = op;
  c.accumulator = CurrentValue(c);
}

// Memory recall and pi: the constant combined with the shown value under the
// pending operator; the accumulator stays.
void Recall(CalculatorState& c, double constant, bool from_memory) {
  const double x = CurrentValue(c);
  switch (c.pending) {
    case '+':
      Show(c, x + constant);
      break;
    case '-':
      Show(c, x - constant);
      break;
    case '*':
      Show(c, x * constant);
      break;
    case '/':
      if (from_memory && constant == 0) {
        ShowError(c);
      } else {
        Show(c, x / constant);
      }
      break;
    default:
      if (from_memory) {
        c.pending = ' ';
        Show(c, constant);
      } else if (c.pending != '%') {
        Show(c, constant);
      }
      break;
  }
  // A failure keeps the error state: the next key must clear it.
  if (c.entry != EntryState::kError) c.entry = EntryState::kResult;
}

// The keypad with NumLock off gives the codes of the keys printed under its
// digits.
uint8_t KeypadCharacter(uint8_t k) {
  switch (k) {
    case key::kHome:
      return '7';
    case key::kUp:
      return '8';
    case key::kPgUp:
      return '9';
    case key::kLeft:
      return '4';
    case key::kKeypadCentre:
      return '5';
    case key::kRight:
      return '6';
    case key::kEnd:
      return '1';
    case key::kDown:
      return '2';
    case key::kPgDn:
      return '3';
    case key::kIns:
      return '0';
    case key::kDel:
      return '.';
    default:
      return k;
  }
}

}  // namespace

std::optional<ShownNumber> DisplayNumber(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double a = std::fabs(value);
  if (a >= kTooLarge) return std::nullopt;
  int digits = IntegerDigits(a);
  std::string text;
  for (;;) {
    const int room = static_cast<int>(kCalculatorDigits) - 1 - digits;  // after the point
    text = Fixed(a, std::clamp(room, 0, kMaxDecimals));
    const int rounded = static_cast<int>(std::min(text.find('.'), text.size()));
    if (rounded == digits) break;
    // Rounding carried into a new digit (99999.9999999999): one decimal less.
    digits = rounded;
    if (digits > static_cast<int>(kCalculatorDigits)) return std::nullopt;
  }
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return ShownNumber{text, value < 0 && text != "0"};
}

double CurrentValue(const CalculatorState& c) {
  const char* first = c.display.data();
  const char* last = first + c.display.size();
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (error != std::errc() || end != last) return 0;
  return c.sign == '-' ? -value : value;
}

bool PressCalculatorKey(CalculatorState& c, uint8_t k) {
  if (k >= 'a' && k <= 'z') k = static_cast<uint8_t>(k - 'a' + 'A');
  k = KeypadCharacter(k);
  if (c.entry == EntryState::kError) k = 'C';
  if (k == key::kEsc) return false;
  switch (k) {
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      BeginEntry(c);
      if (c.display == "0") c.display.clear();
      if (c.display.size() < kCalculatorDigits) c.display += static_cast<char>(k);
      break;
    case '.':
      BeginEntry(c);
      if (c.display.find('.') == std::string::npos && c.display.size() < kCalculatorDigits) {
        c.display += '.';
      }
      break;
    case key::kBackspace:
      BeginEntry(c);
      if (c.display.size() <= 1) {
        c.display = "0";
      } else {
        c.display.pop_back();
      }
      break;
    case key::kTab:
    case kSignButtonKey:
      c.sign = c.sign == '-' ? ' ' : '-';
      break;
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '=':
      Operator(c, static_cast<char>(k));
      break;
    case key::kEnter:
    case key::kCtrlEnter:  // the keypad's Enter, as some terminals (tmux) send it: a line feed
      Operator(c, '=');
      break;
    case 'C':
      Clear(c);
      break;
    case 'K':
      c.memory = 0;
      break;
    case 'M':
      c.memory = CurrentValue(c);
      c.entry = EntryState::kResult;
      break;
    case 'G':
      Recall(c, c.memory, true);
      break;
    case 'P':
      Recall(c, kCalculatorPi, false);
      break;
    case 'R':
      if (c.sign == ' ') Show(c, std::sqrt(CurrentValue(c)));
      break;
    case 'S': {
      const double x = CurrentValue(c);
      Show(c, x * x);
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace shelfwise
