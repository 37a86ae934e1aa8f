/*
 * Cuts terminal bytes into units and queues events for the keys, mouse actions and modifier
 * changes they hold. Feed and Flush walk pending_ through ParseOne, whose helpers return the bytes
 * used, or 0 to wait for more. Recognised sequences go on to the Emit methods, which fill events_
 * for Next to drain. Held buttons and modifiers outlive a single sequence and are updated before
 * the event that reports them is queued. The caller has to call Flush once its wait for an
 * unfinished sequence is over.
 */
#include "platform/term/decoder.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/term/sequence_keys.h"

namespace platform {
namespace {

constexpr uint8_t kEscByte = 0x1B;
// Parameters stop growing here, so that one more digit cannot overflow an int: 10000000 * 10 + 9
// is 100000009.
constexpr int kMaxParam = 10000000;

// Modifier bits of xterm and kitty reports (the value sent is 1 + bits).
constexpr int kBitShift = 1;
constexpr int kBitAlt = 2;
constexpr int kBitCtrl = 4;
constexpr int kBitCapsLock = 64;
constexpr int kBitNumLock = 128;

// Kitty key numbers of keys that have no character.
constexpr int kKittyCapsLock = 57358;
constexpr int kKittyPause = 57362;
constexpr int kKittyKp0 = 57399;
constexpr int kKittyLeftShift = 57441;
constexpr int kKittyRightShift = 57447;
constexpr int kKittyLastModifier = 57454;
constexpr int kPrivateUseFirst = 57344;
constexpr int kPrivateUseLast = 63743;

KeyMods ModsFromBits(int bits, bool alt) {
  KeyMods m;
  m.shift = (bits & kBitShift) != 0;
  m.ctrl = (bits & kBitCtrl) != 0;
  m.alt = (bits & kBitAlt) != 0 || alt;
  return m;
}

// A missing, 0 or 1 parameter means no modifiers; 6 gives 5, which is Shift (1) and Ctrl (4).
int BitsFromModsParam(int mods) { return mods > 1 ? mods - 1 : 0; }

}  // namespace

int InputDecoder::Params::Get(int field, int sub, int fallback) const {
  if (field < 0 || field >= count || field >= kFields || sub < 0 || sub >= kSubs) return fallback;
  const int v = value[field][sub];
  return v < 0 ? fallback : v;
}

// Replaces the former list. A key that does not start with ESC is left out because
// ParseTerminalKey is asked only where an ESC stands, and a lone ESC would match the start of
// every sequence.
void InputDecoder::SetTerminalKeys(std::vector<TermKey> keys) {
  terminal_keys_.clear();
  for (TermKey& k : keys) {
    // Only sequences this decoder can hold back while waiting for the rest.
    if (k.sequence.size() >= 2 && k.sequence.size() < kMaxSequence &&
        static_cast<uint8_t>(k.sequence[0]) == kEscByte) {
      terminal_keys_.push_back(std::move(k));
    }
  }
}

// Stops at the first unit that still lacks bytes and erases the finished ones in one go, so
// between calls pending_ is empty or begins with an unfinished unit.
void InputDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  size_t pos = 0;
  while (pos < pending_.size()) {
    const size_t used = ParseOne(pos, false);
    if (used == 0) break;
    pos += used;
  }
  pending_.erase(0, pos);
}

// Parses what is left with no option to wait. The step of at least 1 guarantees that the loop
// ends.
void InputDecoder::Flush() {
  size_t pos = 0;
  while (pos < pending_.size()) pos += std::max<size_t>(1, ParseOne(pos, true));
  pending_.clear();
}

bool InputDecoder::Next(InputEvent& event) {
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

bool InputDecoder::PendingIsEscape() const {
  return !pending_.empty() && pending_.size() <= 2 && static_cast<uint8_t>(pending_[0]) == kEscByte;
}

size_t InputDecoder::ParseOne(size_t pos, bool flushing) {
  const auto b = static_cast<uint8_t>(pending_[pos]);
  if (b == kEscByte) return ParseEscape(pos, flushing);
  if (b < 0x20 || b == 0x7F) {
    EmitControlByte(b, false);
    return 1;
  }
  if (b < 0x80) {
    EmitChar(b, KeyMods{});
    return 1;
  }
  return ParseUtf8(pos, false, flushing);
}

// Looks for keys that match in full and for longer keys the pending bytes may still become. If
// both ESC [ 1 and ESC [ 1 ~ were keys, the bytes ESC [ 1 would wait for the longer one, and a
// flush or a different next byte would settle for the shorter. npos differs from 0: it sends the
// caller on to the built-in forms.
size_t InputDecoder::ParseTerminalKey(size_t pos, bool alt, bool flushing) {
  if (terminal_keys_.empty()) return std::string_view::npos;
  const std::string_view rest = std::string_view(pending_).substr(pos);
  const TermKey* best = nullptr;
  bool longer_possible = false;
  for (const TermKey& k : terminal_keys_) {
    if (rest.substr(0, k.sequence.size()) == k.sequence) {
      if (best == nullptr || k.sequence.size() > best->sequence.size()) best = &k;
    } else if (k.sequence.size() > rest.size() && k.sequence.compare(0, rest.size(), rest) == 0) {
      longer_possible = true;
    }
  }
  // The longest key wins: wait while a longer one may still come.
  if (longer_possible && !flushing) return 0;
  if (best == nullptr) return std::string_view::npos;
  KeyMods mods = best->mods;
  mods.alt = mods.alt || alt;
  EmitNamed(best->key, mods);
  return best->sequence.size();
}

size_t InputDecoder::ParseEscape(size_t pos, bool flushing) {
  const size_t n = pending_.size();
  if (const size_t used = ParseTerminalKey(pos, false, flushing); used != std::string_view::npos) {
    return used;
  }
  if (pos + 1 >= n) {
    if (!flushing) return 0;
    EmitNamed(NamedKey::kEsc, KeyMods{});
    return 1;
  }
  const auto b = static_cast<uint8_t>(pending_[pos + 1]);
  if (b == '[') return ParseCsi(pos, pos + 2, false, flushing);
  if (b == 'O') return ParseSs3(pos, pos + 2, false, flushing);
  if (b == kEscByte) {
    // ESC ESC [ and ESC ESC O are sequences with Alt (rxvt); otherwise the
    // first ESC is the Esc key and the second is looked at on its own.
    if (pos + 2 >= n && !flushing) return 0;
    if (pos + 2 < n) {
      // ESC and a key of the entry: that key with Alt.
      if (const size_t used = ParseTerminalKey(pos + 1, true, flushing);
          used != std::string_view::npos) {
        // The helper counted from the second ESC, so 1 is added for the first; 0 has to stay 0, or
        // the first ESC would be dropped while the rest is awaited.
        return used == 0 ? 0 : used + 1;
      }
      const auto c = static_cast<uint8_t>(pending_[pos + 2]);
      if (c == '[' || c == 'O') {
        const size_t used = c == '[' ? ParseCsi(pos + 1, pos + 3, true, flushing)
                                     : ParseSs3(pos + 1, pos + 3, true, flushing);
        return used == 0 ? 0 : used + 1;
      }
    }
    EmitNamed(NamedKey::kEsc, KeyMods{});
    return 1;
  }
  if (b < 0x20 || b == 0x7F) {
    EmitControlByte(b, true);
    return 2;
  }
  if (b < 0x80) {
    KeyMods alt;
    alt.alt = true;
    EmitChar(b, alt);
    return 2;
  }
  const size_t used = ParseUtf8(pos + 1, true, flushing);
  return used == 0 ? 0 : used + 1;
}

// Builds the code point from the lead byte and 6 bits of each following byte: E2 82 AC gives 2,
// then 0x82, then 0x20AC. Ill-formed input emits nothing, and the return value tells how many
// bytes to skip.
size_t InputDecoder::ParseUtf8(size_t pos, bool alt, bool flushing) {
  const size_t n = pending_.size();
  const auto b = static_cast<uint8_t>(pending_[pos]);
  size_t len = 0;
  char32_t cp = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    cp = b & 0x07;
  } else {
    return 1;  // a stray continuation or a byte that starts nothing
  }
  for (size_t i = 1; i < len; ++i) {
    if (pos + i >= n) return flushing ? n - pos : 0;
    const auto c = static_cast<uint8_t>(pending_[pos + i]);
    if ((c & 0xC0) != 0x80) return i;  // broken off: the byte is looked at anew
    cp = (cp << 6) | (c & 0x3F);
  }
  const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return len;
  KeyMods mods;
  mods.alt = alt;
  EmitChar(cp, mods);
  return len;
}

// pos is the ESC and start the first byte after '['; returned lengths count from pos. For ESC [ 1
// ; 5 A the loop stores 1 in field 0 and 5 in field 1, and DispatchCsi gets the final byte 'A'
// with 5 as the modifiers, which is Ctrl. A malformed sequence is still read to its final byte, so
// that its tail does not turn into typed characters.
size_t InputDecoder::ParseCsi(size_t pos, size_t start, bool alt, bool flushing) {
  const size_t n = pending_.size();
  if (start >= n) {
    if (!flushing) return 0;
    KeyMods mods;
    mods.alt = true;
    EmitChar('[', mods);  // ESC [ alone is Alt+[
    return start - pos;
  }
  const char first = pending_[start];
  if (first == '[') return ParseLinuxFunctionKey(pos, start + 1, alt, flushing);
  if (first == 'M') return ParseX10Mouse(pos, start + 1, flushing);

  Params params;
  for (auto& field : params.value) std::fill(std::begin(field), std::end(field), -1);
  size_t i = start;
  char prefix = 0;
  if (first >= 0x3C && first <= 0x3F) {
    prefix = first;
    ++i;
  }
  int field = 0;
  int sub = 0;
  char intermediate = 0;
  bool malformed = false;
  for (;; ++i) {
    if (i - pos >= kMaxSequence) return i - pos;  // never ends: abandoned
    if (i >= n) return flushing ? n - pos : 0;
    const auto c = static_cast<uint8_t>(pending_[i]);
    if (c >= '0' && c <= '9') {
      if (intermediate != 0) malformed = true;
      params.count = std::max(params.count, field + 1);
      if (field < Params::kFields && sub < Params::kSubs) {
        int& v = params.value[field][sub];
        v = std::min(kMaxParam, std::max(v, 0) * 10 + (c - '0'));
      }
    } else if (c == ';') {
      ++field;
      sub = 0;
      params.count = std::max(params.count, field + 1);
    } else if (c == ':') {
      ++sub;
      params.count = std::max(params.count, field + 1);
    } else if (c >= 0x3C && c <= 0x3F) {
      malformed = true;
    } else if (c >= 0x20 && c <= 0x2F) {
      if (c == '$' && prefix == 0 && intermediate == 0) {
        // rxvt ends Shift+key sequences with '$'.
        if (!malformed) DispatchCsi(prefix, '$', 0, params, alt);
        return i + 1 - pos;
      }
      if (intermediate != 0) malformed = true;
      intermediate = static_cast<char>(c);
    } else if (c >= 0x40 && c <= 0x7E) {
      if (!malformed) DispatchCsi(prefix, static_cast<char>(c), intermediate, params, alt);
      return i + 1 - pos;
    } else {
      return i - pos;  // a byte no sequence holds: drop the sequence, keep the byte
    }
  }
}

// Reads ESC [ [ A to ESC [ [ E as F1 to F5: 'C' - 'A' + 1 is 3. Any other byte is left for the
// next unit, and only the three before it are dropped.
size_t InputDecoder::ParseLinuxFunctionKey(size_t pos, size_t start, bool alt, bool flushing) {
  if (start >= pending_.size()) return flushing ? start - pos : 0;
  const char c = pending_[start];
  if (c < 'A' || c > 'E') return start - pos;
  KeyMods mods;
  mods.alt = alt;
  EmitNamed(FunctionKey(c - 'A' + 1), mods);
  return start + 1 - pos;
}

// The three bytes after 'M' are button, column and row, each sent with 32 added: 0x20 0x2A 0x25 is
// the left button at column 10, row 5. They are taken by count, not searched for a final byte.
size_t InputDecoder::ParseX10Mouse(size_t pos, size_t start, bool flushing) {
  const size_t n = pending_.size();
  if (start + 3 > n) return flushing ? n - pos : 0;
  const int b = static_cast<uint8_t>(pending_[start]) - 32;
  const int x = static_cast<uint8_t>(pending_[start + 1]) - 32;
  const int y = static_cast<uint8_t>(pending_[start + 2]) - 32;
  const int low = b & 3;
  if (b & 64) {
    if (low < 2) EmitMouse(x, y, low == 0 ? -1 : 1);
  } else {
    const uint8_t bit = low == 0   ? kMouseLeft
                        : low == 1 ? kMouseMiddle
                        : low == 2 ? kMouseRight
                                   : 0;
    if (bit == 0) {
      mouse_buttons_ = 0;  // the X10 form tells only that some button went up
    } else if ((b & 32) == 0 || mouse_buttons_ == 0) {
      // Bit 32 marks motion. A motion report counts as a press only when no button is known to be
      // held, which makes up for a press that was lost.
      mouse_buttons_ |= bit;
    }
    EmitMouse(x, y, 0);
  }
  return start + 3 - pos;
}

// Reads ESC O and a letter, with an optional modifier number before the letter. ESC O 5 A gives
// mods 5, so bits 4: the key of 'A' with Ctrl.
size_t InputDecoder::ParseSs3(size_t pos, size_t start, bool alt, bool flushing) {
  const size_t n = pending_.size();
  if (start >= n) {
    if (!flushing) return 0;
    KeyMods mods;
    mods.alt = true;
    EmitChar('O', mods);  // ESC O alone is Alt+Shift+O
    return start - pos;
  }
  int mods = 1;
  int number = -1;
  for (size_t i = start;; ++i) {
    if (i - pos >= kMaxSequence) return i - pos;
    if (i >= n) return flushing ? n - pos : 0;
    const char c = pending_[i];
    if (c >= '0' && c <= '9') {
      number = std::min(kMaxParam, std::max(number, 0) * 10 + (c - '0'));
      continue;
    }
    if (c == ';') {
      number = -1;
      continue;
    }
    if (c < 0x40 || c > 0x7E) return i - pos;
    if (number > 0) mods = number;  // old xterm: ESC O 5 A
    const size_t used = i + 1 - pos;
    if (LetterKeyOf(c) != NamedKey::kNone && c != 'Z') {
      LetterKey(c, mods, 1, alt);
    } else if (c >= 'a' && c <= 'd') {
      LetterKey(static_cast<char>(c - 'a' + 'A'), 1 + kBitCtrl, 1, alt);  // rxvt Ctrl+arrows
    } else if (c == 'M') {
      EmitNamed(NamedKey::kEnter, ModsFromBits(BitsFromModsParam(mods), alt));
    } else if (c == 'X' || (c >= 'j' && c <= 'y')) {
      static constexpr char kKeypad[] = "*+,-./0123456789";
      const char ch = c == 'X' ? '=' : kKeypad[c - 'j'];
      EmitChar(static_cast<unsigned char>(ch), ModsFromBits(BitsFromModsParam(mods), alt));
    }
    return used;
  }
}

void InputDecoder::DispatchCsi(char prefix, char final_byte, char intermediate,
                               const Params& params, bool alt) {
  if (intermediate != 0) return;
  if (prefix == '<') {
    if (final_byte == 'M' || final_byte == 'm') SgrMouse(params, final_byte == 'm');
    return;
  }
  if (prefix == '?') {
    if (final_byte == 'u') {
      replies_.kitty_flags_seen = true;
      replies_.kitty_flags = params.Get(0, 0, 0);
    } else if (final_byte == 'c') {
      replies_.device_attributes_seen = true;
    }
    return;
  }
  if (prefix != 0) return;
  // -1 tells a missing first number from a 1 that was sent. An absent modifier field reads as 1
  // (none), an absent event type as 1 (press); 3 is a release.
  const int first = params.Get(0, 0, -1);
  const int mods = params.Get(1, 0, 1);
  const int event_type = params.Get(1, 1, 1);
  switch (final_byte) {
    case 'u':
      KittyKey(params, alt);
      return;
    case '~':
      if (first == 27) {
        // xterm modifyOtherKeys: CSI 27 ; modifiers ; character ~
        const int bits = BitsFromModsParam(mods);
        // Done here since CodepointKey leaves the held modifiers alone; NumberedKey and LetterKey
        // sync them on their own. For 27 ; 5 ; 9 the bits are 4 and the code is 9, which makes
        // Ctrl+Tab.
        SyncModifiers(bits);
        CodepointKey(params.Get(2, 0, -1), bits, -1, alt);
      } else {
        NumberedKey(first, mods, event_type, alt);
      }
      return;
    case '^':  // rxvt: Ctrl
      NumberedKey(first, 1 + kBitCtrl, 1, alt);
      return;
    case '@':  // rxvt: Ctrl+Shift
      NumberedKey(first, 1 + kBitCtrl + kBitShift, 1, alt);
      return;
    case '$':  // rxvt: Shift
      NumberedKey(first, 1 + kBitShift, 1, alt);
      return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift+arrows
      if (params.count == 0)
        LetterKey(static_cast<char>(final_byte - 'a' + 'A'), 1 + kBitShift, 1, alt);
      return;
    default:
      break;
  }
  // Letter keys carry no number or a 1. Any other first number, as in ESC [ 24 ; 80 R, marks some
  // other report, which is dropped.
  if (LetterKeyOf(final_byte) != NamedKey::kNone && (first == -1 || first == 1)) {
    LetterKey(final_byte, mods, event_type, alt);
  }
}

// The sync comes before the release check, so a release still updates the held modifiers. 'Z'
// implies Shift even when no modifier is sent.
void InputDecoder::LetterKey(char final_byte, int mods, int event_type, bool alt) {
  const int bits = BitsFromModsParam(mods);
  SyncModifiers(bits);
  if (event_type == 3) return;  // key release
  KeyMods m = ModsFromBits(bits, alt);
  if (final_byte == 'Z') m.shift = true;
  EmitNamed(LetterKeyOf(final_byte), m);
}

void InputDecoder::NumberedKey(int number, int mods, int event_type, bool alt) {
  const int bits = BitsFromModsParam(mods);
  SyncModifiers(bits);
  if (event_type == 3) return;
  bool shifted = false;
  const NamedKey key = NumberedKeyOf(number, shifted);
  if (key == NamedKey::kNone) return;
  KeyMods m = ModsFromBits(bits, alt);
  m.shift = m.shift || shifted;
  EmitNamed(key, m);
}

// Reads the fields as key, modifiers with an event type after ':', and text. Modifier keys change
// the held state alone, and other releases emit no key. The keypad ranges are tested before the
// private-use range because they lie inside it: 57399 is between 57344 and 63743.
void InputDecoder::KittyKey(const Params& params, bool alt) {
  const int key = params.Get(0, 0, 0);
  const int bits = BitsFromModsParam(params.Get(1, 0, 1));
  const int event_type = params.Get(1, 1, 1);
  const int text = params.Get(2, 0, -1);

  if (key >= kKittyLeftShift && key <= kKittyLastModifier) {
    // Modifier keys are reported only while the protocol is on.
    shift_.known = true;
    const ShiftState before = shift_;
    const bool right = key >= kKittyRightShift;
    const int which = key - (right ? kKittyRightShift : kKittyLeftShift);  // 0 shift, 1 ctrl, 2 alt
    // The other modifiers as the report gives them, this one from its event.
    SetHeldFromBits(bits, which);
    // Sides are kept apart so that a key held on the other side still counts: with both Shifts
    // down, releasing the left one clears left_[0] while right_[0] keeps Shift on. This has to
    // precede UpdateShiftState, which joins the sides.
    if (which < 3) (right ? right_ : left_)[which] = event_type != 3;
    UpdateShiftState(bits);
    EmitModifiersIfChanged(before);
    return;
  }
  SyncModifiers(bits);
  if (event_type == 3) return;                              // key release
  if (key >= kKittyCapsLock && key <= kKittyPause) return;  // locks, print screen, pause

  KeyMods mods = ModsFromBits(bits, alt);
  if (key >= kKittyKp0 && key < kKittyKp0 + kKittyKeypadKeys) {
    const KeypadKey k = KittyKeypadKey(key - kKittyKp0);
    if (k.ch == '\r') {
      EmitNamed(NamedKey::kEnter, mods);
    } else if (mods.alt || mods.ctrl) {
      EmitChar(k.ch, mods);
    } else {
      // The scan code goes in the high byte: scan 0x4F and character 0x31 make 0x4F31. EmitChar is
      // told only the character and could not tell the keypad from the main keys.
      EmitWord(static_cast<uint16_t>((k.scan << 8) | k.ch));
    }
    return;
  }
  const int nav_first = kKittyKp0 + kKittyKeypadKeys;
  if (key >= nav_first && key < nav_first + kKittyKeypadNavigationKeys) {
    EmitNamed(KittyKeypadNavigation(key - nav_first), mods);
    return;
  }
  if (key >= kPrivateUseFirst && key <= kPrivateUseLast) return;  // F13 and up, media keys
  CodepointKey(key == 0 ? text : key, bits, text, alt);
}

void InputDecoder::CodepointKey(int code, int bits, int text, bool alt) {
  if (code <= 0) return;
  const KeyMods mods = ModsFromBits(bits, alt);
  switch (code) {
    case 27:
      EmitNamed(NamedKey::kEsc, mods);
      return;
    case 13:
      EmitNamed(NamedKey::kEnter, mods);
      return;
    case 9:
      EmitNamed(NamedKey::kTab, mods);
      return;
    case 8:
    case 127:
      EmitNamed(NamedKey::kBackspace, mods);
      return;
    default:
      break;
  }
  if (code < 0x20) {
    EmitControlByte(static_cast<uint8_t>(code), mods.alt);
    return;
  }
  char32_t ch = static_cast<char32_t>(code);
  // Typed text already reflects Shift and Caps Lock, so it is taken as it is. With Ctrl or Alt the
  // base key decides, and its shifted character comes from the US layout.
  if (text > 0 && !mods.ctrl && !mods.alt) {
    ch = static_cast<char32_t>(text);  // the text the key typed, in the user's layout
  } else {
    if (mods.shift) ch = UsShifted(ch);
    // Caps Lock flips the case left by Shift, so both together give a small letter: 0x41 ^ 0x20 is
    // 0x61. The 0x80 limit also keeps the argument in the range isalpha accepts.
    if ((bits & kBitCapsLock) != 0 && ch < 0x80 && std::isalpha(static_cast<int>(ch))) ch ^= 0x20;
  }
  EmitChar(ch, mods);
}

// Unlike the X10 form, a release names its button, so just that one is cleared: with left and
// right held, releasing left leaves right. A wheel report does not change mouse_buttons_.
void InputDecoder::SgrMouse(const Params& params, bool release) {
  const int b = params.Get(0, 0, -1);
  if (b < 0 || (b & 128) != 0) return;  // buttons 8 and up
  const int x = params.Get(1, 0, 1);
  const int y = params.Get(2, 0, 1);
  const int low = b & 3;
  if (b & 64) {
    if (!release && low < 2) EmitMouse(x, y, low == 0 ? -1 : 1);
    return;
  }
  const uint8_t bit = low == 0 ? kMouseLeft : low == 1 ? kMouseMiddle : low == 2 ? kMouseRight : 0;
  if (b & 32) {
    // Motion names at most one held button: it can only mend a lost press.
    if (bit == 0) {
      mouse_buttons_ = 0;
    } else if (mouse_buttons_ == 0) {
      mouse_buttons_ = bit;
    }
  } else if (release) {
    mouse_buttons_ = bit == 0 ? 0 : static_cast<uint8_t>(mouse_buttons_ & ~bit);
  } else {
    mouse_buttons_ = bit == 0 ? 0 : static_cast<uint8_t>(mouse_buttons_ | bit);
  }
  EmitMouse(x, y, 0);
}

void InputDecoder::EmitWord(uint16_t word) {
  InputEvent e;
  e.kind = EventKind::kKey;
  e.key = word;
  events_.push_back(e);
}

void InputDecoder::EmitNamed(NamedKey key, KeyMods mods) {
  const uint16_t word = NamedKeyWord(key, mods);
  if (word != 0) EmitWord(word);
}

void InputDecoder::EmitChar(char32_t ch, KeyMods mods) {
  const uint16_t word = CharKeyWord(ch, mods);
  if (word != 0) EmitWord(word);
}

// Bytes with a key of their own come first and carry no Ctrl, since 0x09 is the same byte for Tab
// and Ctrl+I. The others are Ctrl with a character: 0x03 gives 'a' + 3 - 1, so Ctrl+C.
void InputDecoder::EmitControlByte(uint8_t byte, bool alt) {
  KeyMods mods;
  mods.alt = alt;
  switch (byte) {
    case 0x08:
    case 0x7F:
      EmitNamed(NamedKey::kBackspace, mods);
      return;
    case 0x09:
      EmitNamed(NamedKey::kTab, mods);
      return;
    case 0x0D:
      EmitNamed(NamedKey::kEnter, mods);
      return;
    case 0x1B:
      EmitNamed(NamedKey::kEsc, mods);
      return;
    default:
      break;
  }
  mods.ctrl = true;
  switch (byte) {
    case 0x00:
      EmitChar('@', mods);
      return;
    case 0x0A:
      EmitNamed(NamedKey::kEnter, mods);
      return;  // Ctrl+J, Ctrl+Enter
    case 0x1C:
      EmitChar('\\', mods);
      return;
    case 0x1D:
      EmitChar(']', mods);
      return;
    case 0x1E:
      EmitChar('^', mods);
      return;
    case 0x1F:
      EmitChar('_', mods);
      return;
    default:
      EmitChar(static_cast<char32_t>('a' + byte - 1), mods);
      return;
  }
}

void InputDecoder::EmitMouse(int col, int row, int wheel) {
  InputEvent e;
  e.kind = EventKind::kMouse;
  e.col = std::clamp(col, 1, 9999);
  e.row = std::clamp(row, 1, 9999);
  e.buttons = mouse_buttons_;
  e.wheel = wheel;
  events_.push_back(e);
}

void InputDecoder::SyncModifiers(int bits) {
  // Only the kitty protocol reports every change; elsewhere the bits of one
  // key say nothing about the moments after it.
  if (!shift_.known) return;
  const ShiftState before = shift_;
  SetHeldFromBits(bits, -1);
  UpdateShiftState(bits);
  EmitModifiersIfChanged(before);
}

// Bits do not tell the side. A set bit keeps the sides already known and assumes the left when
// neither is held; a clear bit releases both.
void InputDecoder::SetHeldFromBits(int bits, int skip) {
  static constexpr int kBits[3] = {kBitShift, kBitCtrl, kBitAlt};
  for (int m = 0; m < 3; ++m) {
    if (m == skip) continue;
    if ((bits & kBits[m]) == 0) {
      left_[m] = right_[m] = false;
    } else if (!left_[m] && !right_[m]) {
      left_[m] = true;
    }
  }
}

void InputDecoder::UpdateShiftState(int bits) {
  shift_.shift = left_[0] || right_[0];
  shift_.ctrl = left_[1] || right_[1];
  shift_.alt = left_[2] || right_[2];
  shift_.num_lock = (bits & kBitNumLock) != 0;
}

void InputDecoder::EmitModifiersIfChanged(const ShiftState& before) {
  if (before.shift == shift_.shift && before.ctrl == shift_.ctrl && before.alt == shift_.alt &&
      before.num_lock == shift_.num_lock) {
    return;
  }
  InputEvent e;
  // The event holds no modifier state itself; the new state is read through shift().
  e.kind = EventKind::kModifiers;
  events_.push_back(e);
}

}  // namespace platform
