// The input decoder: bytes read from the terminal become key words, mouse
// reports and changes of the held modifiers.
//
// It is fed whatever a read returned, in pieces of any size, and keeps an
// unfinished sequence until the rest arrives. A lone ESC cannot be told from
// the start of a sequence by its bytes: the caller waits a little and, when
// nothing more came, calls Flush(), which makes it the Esc key (and ESC +
// key within the wait Alt+key). Sequences it does not know, or that break
// off, are dropped without losing the bytes that follow them.
//
// The sequences the terminal's database entry names for its keys
// (SetTerminalKeys) are looked up first, so that a terminal whose keys
// differ from the common forms (the Linux console's Shift+Tab, a vt100's
// F5 to F10 on its keypad) reads as its entry says; every other sequence
// goes to the built-in tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/term/input_event.h"
#include "platform/term/key_words.h"
#include "platform/term/term_entry.h"

namespace platform {

// What the terminal answered to the start-up queries.
struct TerminalReplies {
  bool kitty_flags_seen = false;  // CSI ? flags u: the kitty keyboard protocol is there
  int kitty_flags = 0;
  bool device_attributes_seen = false;  // CSI ? ... c: the answer to DA1
};

class InputDecoder {
 public:
  // A sequence longer than this is abandoned.
  static constexpr size_t kMaxSequence = 96;

  // The keys of the terminal's entry, looked up before the built-in tables.
  void SetTerminalKeys(std::vector<TermKey> keys);

  void Feed(std::string_view bytes);
  // The short wait after an unfinished sequence passed without more bytes.
  void Flush();
  // Takes the next decoded event; false when none is ready.
  bool Next(InputEvent& event);

  // Bytes wait for the rest of a sequence.
  bool HasPending() const { return !pending_.empty(); }
  // How many: at most one sequence (kMaxSequence) and the ESC of an Alt before it.
  size_t PendingSize() const { return pending_.size(); }
  // The pending bytes are only an ESC, or ESC and one more byte that may
  // start a sequence: what Flush turns into keys (the caller's short wait).
  bool PendingIsEscape() const;

  // The kitty keyboard protocol is on: modifier keys are reported, so the
  // held modifiers are known from now on.
  void SetModifiersKnown(bool known) { shift_.known = known; }
  ShiftState shift() const { return shift_; }
  const TerminalReplies& replies() const { return replies_; }
  uint8_t mouse_buttons() const { return mouse_buttons_; }

 private:
  // Parameters of a control sequence: fields split by ';', sub-fields by ':'.
  struct Params {
    static constexpr int kFields = 8;
    static constexpr int kSubs = 4;
    int value[kFields][kSubs];  // -1 where empty
    int count = 0;
    int Get(int field, int sub, int fallback) const;
  };

  // Parses one unit at pending_[pos]; returns the bytes used, 0 when more
  // bytes are needed first (never 0 while flushing).
  size_t ParseOne(size_t pos, bool flushing);
  // A key of the entry at pending_[pos]: the bytes used, 0 when more bytes
  // may still make one (never while flushing), npos when none is there.
  size_t ParseTerminalKey(size_t pos, bool alt, bool flushing);
  size_t ParseEscape(size_t pos, bool flushing);
  size_t ParseCsi(size_t pos, size_t start, bool alt, bool flushing);
  size_t ParseSs3(size_t pos, size_t start, bool alt, bool flushing);
  size_t ParseUtf8(size_t pos, bool alt, bool flushing);
  size_t ParseLinuxFunctionKey(size_t pos, size_t start, bool alt, bool flushing);
  size_t ParseX10Mouse(size_t pos, size_t start, bool flushing);

  void DispatchCsi(char prefix, char final_byte, char intermediate, const Params& params, bool alt);
  void KittyKey(const Params& params, bool alt);
  void SgrMouse(const Params& params, bool release);
  void NumberedKey(int number, int mods, int event_type, bool alt);
  // A key named by its character code (kitty, modifyOtherKeys); `text` is
  // the character it typed where the terminal tells it, else -1.
  void CodepointKey(int code, int bits, int text, bool alt);
  void LetterKey(char final_byte, int mods, int event_type, bool alt);

  // Emitting.
  void EmitWord(uint16_t word);
  void EmitControlByte(uint8_t byte, bool alt);
  void EmitNamed(NamedKey key, KeyMods mods);
  void EmitChar(char32_t ch, KeyMods mods);
  void EmitMouse(int col, int row, int wheel);
  // Takes the modifier bits of a kitty or xterm report as the held state.
  void SyncModifiers(int bits);
  // Held sides from modifier bits, leaving modifier `skip` (0 shift, 1 ctrl,
  // 2 alt) as it is.
  void SetHeldFromBits(int bits, int skip);
  void UpdateShiftState(int bits);
  void EmitModifiersIfChanged(const ShiftState& before);

  std::vector<TermKey> terminal_keys_;
  std::string pending_;
  std::deque<InputEvent> events_;
  ShiftState shift_;
  // Modifier keys held, by side, from kitty modifier key events.
  bool left_[3] = {false, false, false};  // shift, ctrl, alt
  bool right_[3] = {false, false, false};
  TerminalReplies replies_;
  uint8_t mouse_buttons_ = 0;
};

}  // namespace platform
