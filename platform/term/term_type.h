// Whether a terminal type can show the screen, looked up in the terminal
// database alone: nothing is opened or written, so that a program refuses a
// terminal it cannot use before touching it.
#pragma once

#include <cstdint>

namespace platform {

enum class TermTypeCheck : uint8_t {
  kUsable,
  kUnknown,            // TERM unset, empty, or not in the database
  kCannotPlaceCursor,  // no cursor addressing (dumb, hard-copy terminals)
};

// `term` is a TERM value; null when TERM is not set.
TermTypeCheck CheckTermType(const char* term);

// The type to look `term` up as: itself, except a kitty terminal
// ("xterm-kitty") on a host whose database lacks its entry, which is read as
// "xterm-256color" (kitty's own keys come through its keyboard protocol).
// Null when `term` is.
const char* DatabaseTermType(const char* term);

}  // namespace platform
