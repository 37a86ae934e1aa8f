#include "platform/term/term_type.h"

#include <curses.h>
#include <term.h>

#include <cstring>

namespace platform {
namespace {

constexpr const char* kKitty = "xterm-kitty";
constexpr const char* kKittyStandIn = "xterm-256color";

// Whether the database holds `term`, with the open screen's entry kept.
bool InDatabase(const char* term) {
  TERMINAL* const current = cur_term;
  int found = 0;
  const bool ok = setupterm(term, -1, &found) == OK;
  if (ok) del_curterm(cur_term);
  set_curterm(current);
  return ok;
}

}  // namespace

const char* DatabaseTermType(const char* term) {
  if (term == nullptr || std::strcmp(term, kKitty) != 0) return term;
  return InDatabase(term) ? term : kKittyStandIn;
}

TermTypeCheck CheckTermType(const char* term) {
  if (term == nullptr || term[0] == '\0') return TermTypeCheck::kUnknown;
  term = DatabaseTermType(term);
  // Starting the screen library on an unknown type fails and keeps what it
  // had allocated; the bare database lookup fails cleanly, and what it loads
  // is freed at once. A screen already open keeps its own entry.
  TERMINAL* const current = cur_term;
  int found = 0;
  if (setupterm(term, -1, &found) != OK) {
    set_curterm(current);
    return TermTypeCheck::kUnknown;
  }
  const char* cup = tigetstr("cup");
  const bool addressing = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup;
  del_curterm(cur_term);
  set_curterm(current);
  return addressing ? TermTypeCheck::kUsable : TermTypeCheck::kCannotPlaceCursor;
}

}  // namespace platform
