#include "platform/term/term_entry.h"

#include <curses.h>
#include <term.h>

#include "platform/term/term_type.h"

namespace platform {
namespace {

struct KeyCapability {
  const char* name;
  NamedKey key;
  bool shift;
};

// The keypad's corner and centre keys (ka1 ka3 kb2 kc1 kc3) are the cursor
// pad the entry lays out on them: Home, PgUp, the centre, End, PgDn, as the
// PC keypad gives them with NumLock off. A terminal sends them only where
// they are not digits (NumLock off, or a vt100, whose keypad has no cursor
// keys beside it).
constexpr KeyCapability kKeyCapabilities[] = {
    {"kcbt", NamedKey::kTab, true},      {"kf1", NamedKey::kF1, false},
    {"kf2", NamedKey::kF2, false},       {"kf3", NamedKey::kF3, false},
    {"kf4", NamedKey::kF4, false},       {"kf5", NamedKey::kF5, false},
    {"kf6", NamedKey::kF6, false},       {"kf7", NamedKey::kF7, false},
    {"kf8", NamedKey::kF8, false},       {"kf9", NamedKey::kF9, false},
    {"kf10", NamedKey::kF10, false},     {"kf11", NamedKey::kF11, false},
    {"kf12", NamedKey::kF12, false},     {"khome", NamedKey::kHome, false},
    {"kend", NamedKey::kEnd, false},     {"knp", NamedKey::kPageDown, false},
    {"kpp", NamedKey::kPageUp, false},   {"kich1", NamedKey::kInsert, false},
    {"kdch1", NamedKey::kDelete, false}, {"kcuu1", NamedKey::kUp, false},
    {"kcud1", NamedKey::kDown, false},   {"kcuf1", NamedKey::kRight, false},
    {"kcub1", NamedKey::kLeft, false},   {"ka1", NamedKey::kHome, false},
    {"ka3", NamedKey::kPageUp, false},   {"kb2", NamedKey::kKeypadCentre, false},
    {"kc1", NamedKey::kEnd, false},      {"kc3", NamedKey::kPageDown, false},
    {"kent", NamedKey::kEnter, false},
};

std::string StringCapability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

}  // namespace

TermEntry ReadTermEntry(const char* term) {
  TermEntry entry;
  const char* type = DatabaseTermType(term);
  if (type == nullptr || type[0] == '\0') return entry;
  // As CheckTermType: the bare database lookup, freed at once; a screen
  // already open keeps its own entry.
  TERMINAL* const current = cur_term;
  int found = 0;
  if (setupterm(type, -1, &found) != OK) {
    set_curterm(current);
    return entry;
  }
  entry.found = true;
  for (const KeyCapability& cap : kKeyCapabilities) {
    std::string sequence = StringCapability(cap.name);
    if (sequence.size() < 2 || sequence[0] != '\x1b') continue;
    bool taken = false;  // the first capability to name a sequence keeps it
    for (const TermKey& k : entry.keys) taken = taken || k.sequence == sequence;
    if (taken) continue;
    TermKey key;
    key.sequence = std::move(sequence);
    key.key = cap.key;
    key.mods.shift = cap.shift;
    entry.keys.push_back(std::move(key));
  }
  entry.mouse = !StringCapability("kmous").empty() || !StringCapability("XM").empty();
  entry.keypad_on = StringCapability("smkx");
  entry.keypad_off = StringCapability("rmkx");
  const int colours = tigetnum("colors");
  entry.colours = colours >= 0 ? colours : -1;
  del_curterm(cur_term);
  set_curterm(current);
  return entry;
}

}  // namespace platform
