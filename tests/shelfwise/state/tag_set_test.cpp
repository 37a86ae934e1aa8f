// The tags of the file list: after every change the number and the bytes of
// the tagged entries equal a plain count over the list, whatever the order of
// tagging, untagging, clearing, saving and reading the list anew.
#include "shelfwise/state/tag_set.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <vector>

namespace shelfwise {
namespace {

TEST(TagSet, CountAndBytesFollowEveryChange) {
  std::mt19937 rng(11);
  std::vector<FileEntry> entries(12);
  size_t listed = entries.size();
  auto list = [&] { return std::span<const FileEntry>(entries).first(listed); };
  auto read_anew = [&] {
    listed = rng() % (entries.size() + 1);
    for (FileEntry& e : entries) e.size = uint64_t{1} << (rng() % 40);
  };
  read_anew();
  TagSet tags;
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    switch (const unsigned op = rng() % 12; op) {
      case 0:
        tags.Clear();
        break;
      case 1:
        read_anew();
        tags.Recount(list());
        break;
      default:
        // Entries beyond the list and outside 1 to 16 as well.
        tags.Set(static_cast<int>(rng() % 18) - 1, op % 2 == 0, list());
        break;
    }
    int count = 0;
    uint64_t bytes = 0;
    for (size_t i = 0; i < listed; ++i) {
      if (!tags.IsTagged(static_cast<int>(i) + 1)) continue;
      ++count;
      bytes += entries[i].size;
    }
    ASSERT_EQ(tags.Count(), count);
    ASSERT_EQ(tags.Bytes(), bytes);
  }
}

// A tag beyond the list is kept for a longer list read later, uncounted until then.
TEST(TagSet, TagsBeyondTheListWaitForALongerList) {
  std::vector<FileEntry> entries(5);
  for (size_t i = 0; i < entries.size(); ++i) entries[i].size = 10 * (i + 1);
  const std::span<const FileEntry> all(entries);
  TagSet tags;
  tags.Set(2, true, all.first(3));
  tags.Set(5, true, all.first(3));
  EXPECT_TRUE(tags.IsTagged(5));
  EXPECT_EQ(tags.Count(), 1);
  EXPECT_EQ(tags.Bytes(), 20u);
  tags.Recount(all);
  EXPECT_EQ(tags.Count(), 2);
  EXPECT_EQ(tags.Bytes(), 70u);
  EXPECT_FALSE(tags.IsTagged(0));
  EXPECT_FALSE(tags.IsTagged(6));
}

}  // namespace
}  // namespace shelfwise
