// What the pager leaves of piped text: colour sequences out, overstrikes
// struck once, everything else as it came, however the text is cut into
// pieces.
#include "viewer/engine/pager_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumapage {
namespace {

// Feeds the text to a fresh filter in pieces of `piece` bytes, the last one possibly shorter, and
// gathers what Feed and Finish append to one string. `piece` must be at least 1, or the loop would
// never advance.
std::string Filtered(const std::string& text, size_t piece) {
  PagerFilter filter;
  std::string out;
  for (size_t at = 0; at < text.size(); at += piece) {
    const std::string part = text.substr(at, piece);
    filter.Feed(reinterpret_cast<const uint8_t*>(part.data()), part.size(), out);
  }
  filter.Finish(out);
  return out;
}

TEST(PagerFilter, LeavesOutColoursAndStrikesEachCharacterOnce) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"plain text", "a\tb\r\nc\n", "a\tb\r\nc\n"},
      {"colour sequences", "\x1b[1;31mred\x1b[0m and \x1b[mnone", "red and none"},
      {"256 colours", "\x1b[38;5;208mo\x1b[39m", "o"},
      {"another escape passes", "\x1b[2Jx\x1b(B", "\x1b[2Jx\x1b(B"},
      {"a lone ESC at the end passes", "x\x1b", "x\x1b"},
      {"an ESC that ends an escape begins the next", "\x1b\x1b[1mx\x1b[1\x1b[0my", "\x1bx\x1b[1y"},
      {"bold", "b\bbo\bol\bld\bd", "bold"},
      {"underline", "_\bu_\bp", "up"},
      {"underline after the letter", "u\b_p\b_", "up"},
      {"bold UTF-8", "\xe2\x80\x90\b\xe2\x80\x90x", "\xe2\x80\x90x"},
      {"underlined UTF-8", "_\b\xc3\xa9", "\xc3\xa9"},
      {"a BS with nothing before stays", "\bx", "\bx"},
      {"a BS at the very end stays", "ab\b", "ab\b"},
      {"invalid bytes pass", "\xff\xc3(", "\xff\xc3("},
  };
  for (const Case& c : cases) {
    // A run with pieces of k bytes has its first cut after byte k, so between them the runs cut
    // the input at every inner position, inside each escape, overstrike and UTF-8 character.
    for (size_t piece = 1; piece <= c.in.size(); ++piece) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(Filtered(c.in, piece), c.out);
    }
  }
}

TEST(PagerFilter, APauseLetsTheLastCharacterThroughButNotAColourBegun) {
  PagerFilter filter;
  std::string out;
  // The text breaks off inside a colour sequence. Feed also holds back the ">", since a BS could
  // still follow and overstrike it; Flush gives up that character but keeps ESC [ 1.
  const std::string first = "prompt>\x1b[1";
  filter.Feed(reinterpret_cast<const uint8_t*>(first.data()), first.size(), out);
  EXPECT_EQ(out, "prompt");
  filter.Flush(out);
  EXPECT_EQ(out, "prompt>");
  // The "m" completes the sequence begun before the flush, so only the X is added.
  const std::string rest = "mX";
  filter.Feed(reinterpret_cast<const uint8_t*>(rest.data()), rest.size(), out);
  filter.Finish(out);
  EXPECT_EQ(out, "prompt>X");
}

}  // namespace
}  // namespace lumapage
