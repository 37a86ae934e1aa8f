// The page cache: how many buffers a given memory holds, and which page a
// miss replaces.
#include "viewer/engine/page_cache.h"

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace lumapage {
namespace {

using testing::EngineFixture;

TEST(PageCacheSize, BuffersOutOfTheMemoryGiven) {
  struct Case {
    uint64_t memory;
    ViewerStatus result;
    int buffers;
  };
  const std::vector<Case> cases = {
      {0, kErrorNoMemory, 0},      {2 * kPageCost - 1, kErrorNoMemory, 0},
      {2 * kPageCost, kOk, 2},     {200 * 1024, kOk, 49},  // half of about 400 KB free
      {500 * kPageCost, kOk, 500}, {uint64_t{1} << 40, kOk, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory);
    PageCache cache;
    EXPECT_EQ(cache.Create(c.memory), c.result);
    EXPECT_EQ(cache.buffers(), c.buffers);
    EXPECT_EQ(cache.last_page(), c.buffers - 1);
  }
}

// Offsets of the pages read from the source, in order.
std::vector<uint64_t> PagesRead(const MemorySource& source) {
  std::vector<uint64_t> pages;
  for (const MemorySource::Read& r : source.reads()) pages.push_back(r.offset / kPageSize);
  return pages;
}

void Touch(EngineFixture& f, int64_t page) {
  f.cursor().MoveTo(page * static_cast<int64_t>(kPageSize) + 7);
  ASSERT_EQ(f.cursor().Fetch(), kOk);
}

TEST(PageCacheEviction, ReplacesTheLeastRecentlyUsedPage) {
  EngineFixture f(3 * kPageCost);
  ASSERT_EQ(f.Open(std::string(6 * kPageSize, 'p')), kOk);
  for (int64_t page : {0, 1, 2, 0, 3, 2, 1, 0}) Touch(f, page);
  // 3 replaces 1 (0 was used again), 1 replaces 0, 0 replaces 3.
  EXPECT_EQ(PagesRead(f.memory), (std::vector<uint64_t>{0, 1, 2, 3, 1, 0}));
}

TEST(PageCacheEviction, NeverHoldsMoreThanItsBuffers) {
  EngineFixture f(uint64_t{1} << 30);
  ASSERT_EQ(f.buffer.page_buffers(), kMaxPages);
  const int64_t pages = 600;
  ASSERT_EQ(f.Open(std::string(static_cast<size_t>(pages) * kPageSize, 'q')), kOk);
  for (int64_t p = 0; p < pages; ++p) Touch(f, p);
  EXPECT_EQ(f.memory.reads().size(), static_cast<size_t>(pages));

  std::set<int64_t> held;
  for (int i = 0; i < f.buffer.cache().buffers(); ++i)
    held.insert(f.buffer.cache().descriptor(i).page);
  EXPECT_EQ(held.size(), static_cast<size_t>(kMaxPages));
  EXPECT_EQ(*held.begin(), pages - kMaxPages);  // the last 500 pages used

  // Going back over the pages held reads nothing; the first page is gone.
  f.memory.ClearReads();
  for (int64_t p = pages - 1; p >= pages - kMaxPages; --p) Touch(f, p);
  EXPECT_TRUE(f.memory.reads().empty());
  Touch(f, 0);
  EXPECT_EQ(PagesRead(f.memory), (std::vector<uint64_t>{0}));
}

// Random use of a small cache: the pages read are the misses of a plain LRU
// list, and every page held is found again.
TEST(PageCacheEviction, AgreesWithAnLruListUnderRandomUse) {
  MemorySource source(std::string(64 * kPageSize, 'r'));
  PageCache cache;
  ASSERT_EQ(cache.Create(7 * kPageCost), kOk);
  std::list<int64_t> lru;  // most recent first
  std::mt19937 rng(7);
  for (int step = 0; step < 5000; ++step) {
    int64_t page = static_cast<int64_t>(rng() % (step < 2500 ? 12 : 64));
    auto it = std::find(lru.begin(), lru.end(), page);
    bool held = it != lru.end();
    int index = cache.Find(page);
    ASSERT_EQ(index >= 0, held) << "step " << step << " page " << page;
    if (held) {
      lru.erase(it);
    } else {
      if (lru.size() == 7) lru.pop_back();
      index = cache.Victim();
      ASSERT_EQ(cache.Fill(index, page, source, kPageSize), kOk);
    }
    lru.push_front(page);
    cache.Touch(index);
    ASSERT_EQ(cache.descriptor(index).page, page);
  }
}

TEST(PageCacheEviction, ClockRestartsBeforeItOverflows) {
  PageCache cache;
  ASSERT_EQ(cache.Create(3 * kPageCost), kOk);
  for (int i = 0; i < 0xFFFE; ++i) cache.Touch(0);
  EXPECT_EQ(cache.access_counter(), 0xFFFE);
  EXPECT_EQ(cache.Victim(), 1);
  cache.Touch(1);  // the clock reaches FFFFh: every stamp back to 0
  EXPECT_EQ(cache.access_counter(), 0);
  EXPECT_EQ(cache.descriptor(0).stamp, 0);
  cache.Touch(2);
  EXPECT_EQ(cache.Victim(), 0);
}

}  // namespace
}  // namespace lumapage
