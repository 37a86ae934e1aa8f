// Terminal types judged from the terminal database alone.
#include "platform/term/term_type.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TermType, OnlyKnownTypesWithCursorAddressingAreUsable) {
  struct Case {
    const char* term;
    TermTypeCheck check;
  };
  // dumb is in the database but cannot address the cursor, so it has a verdict of its own. A name
  // without an entry, an empty name and a null pointer all count as unknown; the null must be
  // accepted as input.
  const Case cases[] = {
      {"xterm-256color", TermTypeCheck::kUsable},
      {"linux", TermTypeCheck::kUsable},
      {"vt100", TermTypeCheck::kUsable},
      {"dumb", TermTypeCheck::kCannotPlaceCursor},
      {"no-such-terminal-type", TermTypeCheck::kUnknown},
      {"", TermTypeCheck::kUnknown},
      {nullptr, TermTypeCheck::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term != nullptr ? c.term : "(unset)");
    EXPECT_EQ(CheckTermType(c.term), c.check);
  }
}

}  // namespace
}  // namespace platform
