// The bulk line-end tests against a byte-by-byte reading, on unaligned runs
// of every length up to a few hundred bytes and on long runs of line ends.
#include "viewer/engine/line_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "viewer/engine/engine_codes.h"

namespace lumapage {
namespace {

// The rule read one byte at a time: a masked LF ends a line, and so does a
// masked CR unless a masked LF follows it.
bool IsBreak(uint8_t b, uint8_t mask) { return (b & mask) == kCr || (b & mask) == kLf; }
bool IsEnd(const uint8_t* p, size_t i, size_t n, uint8_t mask, uint8_t next) {
  if ((p[i] & mask) == kLf) return true;
  const uint8_t after = i + 1 < n ? p[i + 1] : next;
  return (p[i] & mask) == kCr && (after & mask) != kLf;
}

TEST(LineScan, AgreesWithAByteByByteReading) {
  std::mt19937 rng(13);
  const uint8_t values[] = {'a', kCr, kLf, 0x8D, 0x8A, 0x00, 0xFF};
  std::vector<uint8_t> data(1200);
  for (int round = 0; round < 600; ++round) {
    const size_t kinds = 2 + static_cast<size_t>(round % 6);  // from dense line ends to mixed bytes
    for (uint8_t& b : data) b = values[rng() % kinds];
    const size_t start = rng() % 32;
    const size_t n = rng() % (data.size() - start);
    const uint8_t* p = data.data() + start;
    const uint8_t next = values[rng() % 5];
    for (uint8_t mask : {uint8_t{0xFF}, uint8_t{0x7F}}) {
      size_t first = n, last = n, first_break = n, last_break = n;
      uint64_t count = 0;
      for (size_t i = 0; i < n; ++i) {
        if (IsBreak(p[i], mask)) {
          if (first_break == n) first_break = i;
          last_break = i;
        }
        if (!IsEnd(p, i, n, mask, next)) continue;
        if (first == n) first = i;
        last = i;
        ++count;
      }
      SCOPED_TRACE(testing::Message() << "round " << round << " mask " << int{mask});
      ASSERT_EQ(FindLineBreak(p, n, mask), first_break);
      ASSERT_EQ(FindLastLineBreak(p, n, mask), last_break);
      ASSERT_EQ(FindLineEnd(p, n, mask, next), first);
      ASSERT_EQ(FindLastLineEnd(p, n, mask, next), last);
      ASSERT_EQ(CountLineEnds(p, n, mask, next), count);
      // The same bytes handed over in pieces: a CR LF pair split between
      // two of them is still one line end.
      LineEndTally tally(mask);
      for (size_t at = 0; at < n;) {
        const size_t piece = std::min<size_t>(n - at, rng() % 70);
        tally.Add(p + at, piece);
        at += piece;
      }
      ASSERT_EQ(tally.Total(next), count);
    }
  }
}

TEST(LineScan, CountsLongRunsOfLineEnds) {
  struct Case {
    const char* name;
    std::vector<uint8_t> unit;  // repeated to fill the run
    uint8_t mask;
    uint64_t ends_per_unit;
  };
  const Case cases[] = {
      {"CR", {kCr}, 0xFF, 1},
      {"LF", {kLf}, 0xFF, 1},
      {"CR LF", {kCr, kLf}, 0xFF, 1},
      {"x LF CR", {'x', kLf, kCr}, 0xFF, 2},
      {"8Dh stripped", {0x8D}, 0x7F, 1},
      {"8Dh 8Ah stripped", {0x8D, 0x8A}, 0x7F, 1},
      {"8Dh 8Ah kept", {0x8D, 0x8A}, 0xFF, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> run;
    const size_t units = 100003;
    for (size_t i = 0; i < units; ++i) run.insert(run.end(), c.unit.begin(), c.unit.end());
    EXPECT_EQ(CountLineEnds(run.data(), run.size(), c.mask, 0), units * c.ends_per_unit) << c.name;
  }
}

}  // namespace
}  // namespace lumapage
