// The bulk string matcher: every start it reports, forwards and backwards,
// against a byte-by-byte comparison of the upper-cased masked bytes, over
// all alignments of the 16- and 32-byte steps.
#include "viewer/engine/search_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lumapage {
namespace {

// Folds ASCII letters only, whatever the locale; bytes from 80h up come back unchanged.
uint8_t Upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

// Starts in [0, starts) where `text` matches as the search compares bytes.
std::vector<size_t> NaiveStarts(const std::string& bytes, const std::string& text, bool fold,
                                uint8_t mask) {
  std::vector<size_t> out;
  // Adding on the left avoids a size_t wrap when the text is longer than the bytes.
  for (size_t i = 0; i + text.size() <= bytes.size(); ++i) {
    bool all = true;
    for (size_t j = 0; j < text.size() && all; ++j) {
      // Only the file's byte is masked, and before folding: with mask 7Fh, C1h becomes 41h, 'A'.
      // The pattern's byte is compared with its high bit intact.
      uint8_t b = static_cast<uint8_t>(bytes[i + j]) & mask;
      uint8_t c = static_cast<uint8_t>(text[j]);
      if (fold) {
        b = Upper(b);
        c = Upper(c);
      }
      all = b == c;
    }
    if (all) out.push_back(i);
  }
  return out;
}

std::vector<size_t> FoundForward(const std::string& bytes, const SearchPattern& p) {
  std::vector<size_t> out;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  // Without this check the unsigned subtraction below would wrap to a huge number of starts.
  if (bytes.size() < p.length) return out;
  const size_t starts = bytes.size() - p.length + 1;
  for (size_t from = 0; from < starts;) {
    const size_t i = FindFirstMatch(data + from, starts - from, p);
    if (i == starts - from) break;
    out.push_back(from + i);
    // Resumes one byte past the hit, not past the whole match, so overlapping matches count: "aa"
    // in "aaa" gives 0, then 1.
    from += i + 1;
  }
  return out;
}

std::vector<size_t> FoundBackward(const std::string& bytes, const SearchPattern& p) {
  std::vector<size_t> out;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytes.size() < p.length) return out;
  // The last argument that means "none" is the number of starts itself. Each hit becomes the next,
  // exclusive limit: for "aa" in "aaa", starts goes 2, 1, 0.
  for (size_t starts = bytes.size() - p.length + 1; starts > 0;) {
    const size_t i = FindLastMatch(data, starts, p);
    if (i == starts) break;
    // Hits come last first; inserting at the front gives the ascending order of NaiveStarts.
    out.insert(out.begin(), i);
    starts = i;
  }
  return out;
}

TEST(SearchScan, EveryStartIsFoundBothWays) {
  struct Case {
    const char* what;
    std::string alphabet;
    std::vector<std::string> patterns;
    bool fold;
    uint8_t mask;
  };
  // In the folded case "[" (5Bh) and "{" (7Bh) lie 32 apart just as a letter's two cases do, yet
  // must stay distinct.
  const std::vector<Case> cases = {
      {"overlapping and self-similar",
       "ab",
       {"a", "aa", "aab", "abab", "aaaaaaaa", "ba", std::string(30, 'a')},
       false,
       0xFF},
      {"case folded", "aAbB[{", {"ab", "AB", "[", "a[B", "{"}, true, 0xFF},
      {"high bits stripped",
       std::string("a\xE1"
                   "b\xE2\r",
                   5),
       {"a", "ab", "\r"},
       false,
       0x7F},
      {"folded and stripped",
       std::string("a\xC1"
                   "b\xE2",
                   4),
       {"AB", "ba"},
       true,
       0x7F},
  };
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t size : {0, 1, 15, 16, 17, 31, 33, 63, 64, 65, 200, 1000}) {
      std::string bytes(size, ' ');
      for (char& b : bytes) b = c.alphabet[random() % c.alphabet.size()];
      // Patterns here must fit in kMaxSearchLength: a longer one is cut by MakeSearchPattern,
      // while NaiveStarts would still compare all of it.
      for (const std::string& text : c.patterns) {
        SCOPED_TRACE(text + " in " + std::to_string(size) + " bytes");
        const SearchPattern p = MakeSearchPattern(text, c.fold, c.mask);
        const std::vector<size_t> expected = NaiveStarts(bytes, text, c.fold, c.mask);
        EXPECT_EQ(FoundForward(bytes, p), expected);
        EXPECT_EQ(FoundBackward(bytes, p), expected);
      }
    }
  }
}

TEST(SearchScan, PatternsThatCannotMatch) {
  // A byte with its high bit set is never met while high bits are stripped.
  EXPECT_FALSE(MakeSearchPattern("caf\xE9", false, 0x7F).possible);
  EXPECT_TRUE(MakeSearchPattern("caf\xE9", false, 0xFF).possible);
  EXPECT_FALSE(MakeSearchPattern("", false, 0xFF).possible);
  // Case folding touches only a-z: an accented letter matches only itself.
  const SearchPattern p = MakeSearchPattern("\x82", true, 0xFF);
  const std::string bytes = "\x90\x82";
  // Only offset 1 is a hit, so folding does not make 90h equal to 82h.
  EXPECT_EQ(FoundForward(bytes, p), std::vector<size_t>{1});
  EXPECT_EQ(MakeSearchPattern(std::string(40, 'x'), false, 0xFF).length, kMaxSearchLength);
}

}  // namespace
}  // namespace lumapage
