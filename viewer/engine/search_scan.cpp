/*
 * Builds a masked pattern from the search text and passes it to the byte finders, which are
 * skipped when the pattern can match nothing.
 */
#include "viewer/engine/search_scan.h"

#include <algorithm>

#include "viewer/engine/byte_search.h"

namespace lumapage {

namespace {

constexpr uint8_t kCaseFold = 0xDF;  // clears the bit that tells a-z from A-Z

ByteTests TestsOf(const SearchPattern& pattern) {
  return {.keep = pattern.keep, .value = pattern.value, .length = pattern.length};
}

}  // namespace

SearchPattern MakeSearchPattern(std::string_view text, bool ignore_case, uint8_t char_mask) {
  SearchPattern pattern;
  // Text beyond the limit is dropped: 35 bytes search as their first 30.
  pattern.length = std::min(text.size(), kMaxSearchLength);
  pattern.possible = pattern.length > 0;
  for (size_t i = 0; i < pattern.length; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    uint8_t keep = char_mask;
    if (ignore_case && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    // Tests the letter already upper-cased above: 'q' (0x71) is stored as 0x51, and a file's 0x71
    // & 0xDF gives 0x51 too.
    if (ignore_case && c >= 'A' && c <= 'Z') keep &= kCaseFold;
    // With mask 0x7F, 0xE9 keeps only 0x69, so no masked file byte can equal it.
    if ((c & keep) != c) pattern.possible = false;
    pattern.keep[i] = keep;
    pattern.value[i] = c;
  }
  return pattern;
}

bool MatchesAt(const uint8_t* p, const SearchPattern& pattern) {
  return PassesAll(p, TestsOf(pattern));
}

size_t FindFirstMatch(const uint8_t* p, size_t starts, const SearchPattern& pattern) {
  if (!pattern.possible) return starts;
  return FindFirstPassing(p, starts, TestsOf(pattern));
}

size_t FindLastMatch(const uint8_t* p, size_t starts, const SearchPattern& pattern) {
  // Returning starts means no match, as no candidate has that index.
  if (!pattern.possible) return starts;
  return FindLastPassing(p, starts, TestsOf(pattern));
}

}  // namespace lumapage
