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

}  // namespace platform
