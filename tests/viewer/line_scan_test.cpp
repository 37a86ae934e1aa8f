// The bulk line-end tests against a byte-by-byte reading, on unaligned runs
// of every length up to a few hundred bytes and on long runs of line ends.
#include "viewer/line_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "viewer/engine_codes.h"

namespace lumapage {
namespace {

bool IsEnd(uint8_t b, uint8_t mask) { return (b & mask) == kCr; }

TEST(LineScan, AgreesWithAByteByByteReading) {
  std::mt19937 rng(13);
  const uint8_t values[] = {'a', kCr, 0x8D, kLf, 0x00, 0xFF};
  std::vector<uint8_t> data(1200);
  for (int round = 0; round < 400; ++round) {
    const size_t kinds = 2 + static_cast<size_t>(round % 5);  // from dense line ends to mixed bytes
    for (uint8_t& b : data) b = values[rng() % kinds];
    const size_t start = rng() % 32;
    const size_t n = rng() % (data.size() - start);
    const uint8_t* p = data.data() + start;
    for (uint8_t mask : {uint8_t{0xFF}, uint8_t{0x7F}}) {
      size_t first = n, last = n;
      uint64_t count = 0;
      for (size_t i = 0; i < n; ++i) {
        if (!IsEnd(p[i], mask)) continue;
        if (first == n) first = i;
        last = i;
        ++count;
      }
      ASSERT_EQ(FindLineEnd(p, n, mask), first) << "round " << round;
      ASSERT_EQ(FindLastLineEnd(p, n, mask), last) << "round " << round;
      ASSERT_EQ(CountLineEnds(p, n, mask), count) << "round " << round;
    }
  }
}

TEST(LineScan, CountsLongRunsOfLineEnds) {
  std::vector<uint8_t> all(100003, kCr);
  EXPECT_EQ(CountLineEnds(all.data(), all.size(), 0xFF), all.size());
  std::vector<uint8_t> high(70001, 0x8D);
  EXPECT_EQ(CountLineEnds(high.data(), high.size(), 0x7F), high.size());
  EXPECT_EQ(CountLineEnds(high.data(), high.size(), 0xFF), 0u);
}

}  // namespace
}  // namespace lumapage
