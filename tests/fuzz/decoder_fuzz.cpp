// Bytes from the terminal, as a broken or hostile terminal might send them.
// The decoder must take every byte (no more than one sequence kept back,
// none after the flush), give the same events however the reads cut the
// bytes, report only values its users can take, and decode the next key
// normally afterwards.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/term/decoder.h"

namespace {

using fuzz::Require;
using platform::EventKind;
using platform::InputDecoder;
using platform::InputEvent;

constexpr uint8_t kAllButtons =
    platform::kMouseLeft | platform::kMouseRight | platform::kMouseMiddle;
constexpr uint16_t kPlainA = 0x1E61;

void CheckEvent(const InputEvent& e, const InputDecoder& d) {
  switch (e.kind) {
    case EventKind::kKey:
      Require(e.key != 0, "a key event without a key word");
      break;
    case EventKind::kMouse:
      Require(e.col >= 1 && e.col <= 9999 && e.row >= 1 && e.row <= 9999,
              "mouse cell out of range");
      Require((e.buttons & ~kAllButtons) == 0, "mouse button bits beyond the three buttons");
      Require(e.wheel >= -1 && e.wheel <= 1, "wheel step beyond one");
      break;
    case EventKind::kModifiers:
      Require(d.shift().known, "a change of modifiers the terminal cannot tell");
      break;
    default:
      Require(false, "an event kind the decoder does not make");
  }
}

bool SameEvent(const InputEvent& a, const InputEvent& b) {
  return a.kind == b.kind && a.key == b.key && a.col == b.col && a.row == b.row &&
         a.buttons == b.buttons && a.wheel == b.wheel;
}

bool SameEvents(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameEvent);
}

struct Outcome {
  std::vector<InputEvent> events;
  platform::ShiftState shift;
  platform::TerminalReplies replies;
  uint8_t buttons = 0;

  bool operator==(const Outcome& o) const {
    return SameEvents(events, o.events) && shift.known == o.shift.known &&
           shift.ctrl == o.shift.ctrl && shift.alt == o.shift.alt && shift.shift == o.shift.shift &&
           shift.num_lock == o.shift.num_lock &&
           replies.kitty_flags_seen == o.replies.kitty_flags_seen &&
           replies.kitty_flags == o.replies.kitty_flags &&
           replies.device_attributes_seen == o.replies.device_attributes_seen &&
           buttons == o.buttons;
  }
};

void Drain(InputDecoder& d, std::vector<InputEvent>& events) {
  InputEvent e;
  while (d.Next(e)) {
    CheckEvent(e, d);
    events.push_back(e);
  }
}

// Keys of terminal entries, which the decoder looks up before its own
// tables: some that the tables read otherwise, one a prefix of another.
const std::vector<platform::TermKey>& EntryKeys() {
  using platform::NamedKey;
  static const std::vector<platform::TermKey> keys = {
      {"\x1b\t", NamedKey::kTab, {.shift = true}},  // the Linux console's kcbt
      {"\x1bOt", NamedKey::kF5, {}},                // vt100's kf5
      {"\x1bOq", NamedKey::kHome, {}},              // vt100's ka1
      {"\x1b[[A", NamedKey::kF1, {}},
      {"\x1b[1~", NamedKey::kHome, {}},
      {"\x1b[1~x", NamedKey::kEnd, {}},
      {"\x1bOM", NamedKey::kEnter, {}},
  };
  return keys;
}

// The bytes fed in reads of `piece` bytes, then the wait for more passes.
Outcome Decode(std::string_view bytes, size_t piece, bool modifiers_known, bool entry_keys) {
  InputDecoder d;
  d.SetModifiersKnown(modifiers_known);
  if (entry_keys) d.SetTerminalKeys(EntryKeys());
  Outcome out;
  for (size_t from = 0; from < bytes.size(); from += piece) {
    d.Feed(bytes.substr(from, piece));
    Require(d.PendingSize() <= InputDecoder::kMaxSequence + 1, "more than a sequence kept back");
    Drain(d, out.events);
  }
  d.Flush();
  Require(!d.HasPending(), "bytes kept after the flush");
  Drain(d, out.events);
  out.shift = d.shift();
  out.replies = d.replies();
  out.buttons = d.mouse_buttons();

  // Whatever came before, a plain key is a plain key again.
  d.Feed("a");
  Require(!d.HasPending(), "a plain key waits for more");
  std::vector<InputEvent> after;
  Drain(d, after);
  Require(after.size() == 1 && after[0].kind == EventKind::kKey && after[0].key == kPlainA,
          "the decoder does not recover after the input");
  return out;
}

// The keys and mouse reports alone, without the changes of the modifiers.
std::vector<InputEvent> KeysAndMouse(const std::vector<InputEvent>& events) {
  std::vector<InputEvent> out;
  for (const InputEvent& e : events) {
    if (e.kind != EventKind::kModifiers) out.push_back(e);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const bool entry : {false, true}) {
    std::vector<InputEvent> keys[2];
    for (const bool known : {false, true}) {
      const Outcome whole = Decode(bytes, bytes.size() + 1, known, entry);
      Require(Decode(bytes, 1, known, entry) == whole, "byte-by-byte reads decode differently");
      Require(Decode(bytes, 3, known, entry) == whole, "reads of three bytes decode differently");
      keys[known] = KeysAndMouse(whole.events);
    }
    // Knowing the held modifiers adds reports of them and changes no key.
    Require(SameEvents(keys[0], keys[1]), "known modifiers change the keys");
  }
  return 0;
}
