// Every level of the byte searches (plain, SSE2, AVX2, as far as this build
// and processor have them) against a reading one byte at a time, so that a
// level the chosen one only hands its last bytes to is held to the rule too:
// unaligned runs of every length across the step widths, both masks, and
// runs long enough to fill the counting lanes.
#include "viewer/engine/byte_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lumapage {
namespace {

struct Level {
  const char* name;
  ByteSearchLevel level;
};
constexpr Level kLevels[] = {
    {"plain", ByteSearchLevel::kPlain},
    {"SSE2", ByteSearchLevel::kSse2},
    {"AVX2", ByteSearchLevel::kAvx2},
};

size_t FirstEither(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b) {
  for (size_t i = 0; i < n; ++i) {
    if ((p[i] & mask) == a || (p[i] & mask) == b) return i;
  }
  return n;
}

size_t LastEither(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b) {
  size_t found = n;
  for (size_t i = 0; i < n; ++i) {
    if ((p[i] & mask) == a || (p[i] & mask) == b) found = i;
  }
  return found;
}

uint64_t ByteOrNext(const uint8_t* p, size_t n, uint8_t mask, uint8_t here, uint8_t after,
                    uint8_t next) {
  uint64_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t behind = i + 1 < n ? p[i + 1] : next;
    if ((p[i] & mask) == here || (behind & mask) == after) ++count;
  }
  return count;
}

TEST(ByteSearch, EveryLevelAgreesWithAByteByByteReading) {
  EXPECT_NE(ByteSearchKernelsOf(ChosenByteSearchLevel()), nullptr);
  std::mt19937 rng(29);
  const uint8_t values[] = {'a', '\r', '\n', 0x8D, 0x8A, 0x00, 0xFF};
  std::vector<uint8_t> data(700);
  for (const Level& level : kLevels) {
    const ByteSearchKernels* k = ByteSearchKernelsOf(level.level);
    if (k == nullptr) continue;
    SCOPED_TRACE(level.name);
    for (int round = 0; round < 800; ++round) {
      const size_t kinds = 2 + static_cast<size_t>(round % 6);
      for (uint8_t& b : data) b = values[rng() % kinds];
      const size_t start = rng() % 32;
      const size_t n = round < 200 ? static_cast<size_t>(round) : rng() % (data.size() - start);
      const uint8_t* p = data.data() + start;
      const uint8_t next = values[rng() % kinds];
      for (uint8_t mask : {uint8_t{0xFF}, uint8_t{0x7F}}) {
        SCOPED_TRACE(testing::Message()
                     << "round " << round << " n " << n << " mask " << int{mask});
        ASSERT_EQ(k->find_either(p, n, mask, '\n', '\r'), FirstEither(p, n, mask, '\n', '\r'));
        ASSERT_EQ(k->find_last_either(p, n, mask, '\n', '\r'), LastEither(p, n, mask, '\n', '\r'));
        ASSERT_EQ(k->count_byte_or_next(p, n, mask, '\r', '\n', next),
                  ByteOrNext(p, n, mask, '\r', '\n', next));
      }
    }
  }
}

TEST(ByteSearch, EveryLevelFindsEveryStartOfARunOfTests) {
  std::mt19937 rng(31);
  std::vector<uint8_t> data(900);
  for (const Level& level : kLevels) {
    const ByteSearchKernels* k = ByteSearchKernelsOf(level.level);
    if (k == nullptr) continue;
    SCOPED_TRACE(level.name);
    for (int round = 0; round < 600; ++round) {
      // Few letters, so that starts agreeing on the first and the last test
      // but not between them are common.
      for (uint8_t& b : data) b = static_cast<uint8_t>("abAB\xE1"[rng() % 5]);
      const size_t length = 1 + rng() % 6;
      std::vector<uint8_t> keep(length), value(length);
      for (size_t j = 0; j < length; ++j) {
        keep[j] = rng() % 3 == 0 ? 0xDF : (rng() % 2 ? 0x7F : 0xFF);
        value[j] = static_cast<uint8_t>("abAB"[rng() % 4] & keep[j]);
      }
      const ByteTests tests{.keep = keep.data(), .value = value.data(), .length = length};
      const size_t start = rng() % 32;
      const size_t room = data.size() - start - length + 1;
      const size_t starts = round < 150 ? static_cast<size_t>(round) : rng() % room;
      const uint8_t* p = data.data() + start;
      size_t first = starts, last = starts;
      for (size_t i = 0; i < starts; ++i) {
        if (!PassesAll(p + i, tests)) continue;
        if (first == starts) first = i;
        last = i;
      }
      SCOPED_TRACE(testing::Message() << "round " << round << " starts " << starts);
      ASSERT_EQ(k->find_first_passing(p, starts, tests), first);
      ASSERT_EQ(k->find_last_passing(p, starts, tests), last);
    }
  }
}

TEST(ByteSearch, EveryLevelCountsLongRunsWhole) {
  // More than 255 a byte lane between two sums, at every level.
  struct Case {
    const char* name;
    std::string unit;
    uint8_t mask;
    uint64_t per_unit;
  };
  const Case cases[] = {
      {"CR", "\r", 0xFF, 1},         {"CR LF", "\r\n", 0xFF, 1},
      {"x LF", "x\n", 0xFF, 1},      {"8Dh stripped", "\x8D", 0x7F, 1},
      {"8Dh kept", "\x8D", 0xFF, 0},
  };
  for (const Level& level : kLevels) {
    const ByteSearchKernels* k = ByteSearchKernelsOf(level.level);
    if (k == nullptr) continue;
    for (const Case& c : cases) {
      std::vector<uint8_t> run;
      const size_t units = 70001;
      for (size_t i = 0; i < units; ++i) run.insert(run.end(), c.unit.begin(), c.unit.end());
      EXPECT_EQ(k->count_byte_or_next(run.data(), run.size(), c.mask, '\r', '\n', 0),
                units * c.per_unit)
          << level.name << ": " << c.name;
    }
  }
}

}  // namespace
}  // namespace lumapage
