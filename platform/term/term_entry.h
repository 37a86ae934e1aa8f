// What the terminal database says of a terminal type beyond drawing: the
// sequences of its keys, whether it reports the mouse, its keypad modes and
// how many colours it has. Read once at start; nothing is sent.
#pragma once

#include <string>
#include <vector>

#include "platform/term/key_words.h"

namespace platform {

// A key the entry names, with the bytes the terminal sends for it.
struct TermKey {
  std::string sequence;  // begins with ESC
  NamedKey key = NamedKey::kNone;
  KeyMods mods;
};

struct TermEntry {
  bool found = false;  // the type is in the database
  std::vector<TermKey> keys;
  // kmous or XM: the terminal reports the mouse.
  bool mouse = false;
  // smkx and rmkx: keypad application mode on and off (empty where the type has none).
  std::string keypad_on;
  std::string keypad_off;
  int colours = -1;  // tigetnum("colors"); -1 where it is not given
};

// The entry of `term` (a TERM value, or null), looked up under
// DatabaseTermType. Keys are only those whose sequence begins with ESC and
// has at least one more byte: a lone control byte means the same key
// everywhere.
TermEntry ReadTermEntry(const char* term);

}  // namespace platform
