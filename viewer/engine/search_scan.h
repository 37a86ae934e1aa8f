// Bulk string matching over a run of bytes in memory, for the browser's
// search. A search string is turned into a pattern of (keep, value) pairs:
// pattern byte i matches a file byte b when (b & keep[i]) == value[i]. The
// keep mask carries the character mask (so while high bits are stripped only
// the low seven bits count) and, when case is ignored, folds the letters a-z
// onto A-Z, exactly as comparing the upper-cased masked byte with the
// upper-cased string character does.
//
// The finders (those of viewer/engine/byte_search.h) test 32 (or 16)
// candidate starts per step on the pattern's first and last byte and check
// the whole pattern only where both agree; every occurrence is found,
// overlapping ones included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumapage {

// The longest search string.
inline constexpr size_t kMaxSearchLength = 30;

struct SearchPattern {
  uint8_t keep[kMaxSearchLength] = {};
  uint8_t value[kMaxSearchLength] = {};
  size_t length = 0;
  // False when some byte can never match (a byte with its high bit set while
  // high bits are stripped) or the string is empty.
  bool possible = false;
};

// The pattern of `text` (at most kMaxSearchLength bytes are used).
SearchPattern MakeSearchPattern(std::string_view text, bool ignore_case, uint8_t char_mask);

// Whether the pattern matches the bytes p[0 .. length).
bool MatchesAt(const uint8_t* p, const SearchPattern& pattern);

// The first start i in [0, starts) at which the pattern matches, or `starts`
// when none does. `p` holds starts + length - 1 bytes.
size_t FindFirstMatch(const uint8_t* p, size_t starts, const SearchPattern& pattern);

// The last such start, or `starts` when none.
size_t FindLastMatch(const uint8_t* p, size_t starts, const SearchPattern& pattern);

}  // namespace lumapage
