/*
 * Checks when a directory's cached table is handed back and when a new one is built. Two of the
 * tests feed GetOrBuild a hand-made status and name list, so no directory has to change or age for
 * real; a kept table shows as the same pointer coming back although other names were passed. The
 * remaining test lets Get read real paths.
 */
#include "platform/dos/name_cache.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace platform {
namespace {

using test_support::ScratchDir;

// A directory status as if it had last changed `age_ns` ago.
struct stat AgedStat(const std::string& dir, int64_t age_ns, int64_t now) {
  struct stat st {};
  stat(dir.c_str(), &st);
  int64_t mtime = now - age_ns;
  // Splits nanoseconds into the two timespec fields: 12'500'000'000 becomes 12 s and 500'000'000
  // ns.
  st.st_mtim = {mtime / 1'000'000'000, mtime % 1'000'000'000};
  st.st_ctim = st.st_mtim;
  return st;
}

TEST(NameCacheTest, KeepsTablesOfUnchangedDirectoriesOnly) {
  ScratchDir tree;
  tree.Dir("d");
  NameCache cache;
  int64_t now = RealTimeNs();
  struct stat old = AgedStat(tree.Path("d"), 10'000'000'000, now);
  auto first = cache.GetOrBuild(old, now, {"a"});
  EXPECT_EQ(cache.GetOrBuild(old, now, {"other"}), first);  // unchanged: the kept table

  struct stat changed = old;
  changed.st_mtim.tv_nsec += 1;  // a nanosecond later is a change
  auto second = cache.GetOrBuild(changed, now, {"a", "b"});
  EXPECT_NE(second, first);
  EXPECT_EQ(second->size(), 2u);

  // Changed within the racy margin before reading: never trusted.
  struct stat fresh = AgedStat(tree.Path("d"), kRacyMarginNs / 2, now);
  auto racy = cache.GetOrBuild(fresh, now, {"x"});
  EXPECT_NE(cache.GetOrBuild(fresh, now, {"y"}), racy);
}

TEST(NameCacheTest, GetReadsTheDirectoryAndInvalidateForgetsIt) {
  ScratchDir tree;
  tree.Dir("d");
  tree.File("d/one");
  NameCache cache;
  std::shared_ptr<const NameTable> table;
  ASSERT_EQ(cache.Get(tree.Path("d"), table), 0);
  EXPECT_NE(table->HostName("ONE"), nullptr);
  EXPECT_EQ(cache.Get(tree.Path("d/one"), table), ENOTDIR);
  EXPECT_EQ(cache.Get(tree.Path("missing"), table), ENOENT);
  cache.Invalidate(tree.Path("d"));
  // Zero also means that no entry remains for the two paths that failed.
  EXPECT_EQ(cache.size(), 0u);
}

TEST(NameCacheTest, EvictsTheLeastRecentlyUsedButKeepsTheNewestHowEverLarge) {
  ScratchDir tree;
  for (const char* d : {"a", "b", "c"}) tree.Dir(d);
  NameCache cache(2, 10);
  int64_t now = RealTimeNs();
  auto st = [&](const char* d) { return AgedStat(tree.Path(d), 10'000'000'000, now); };
  auto a = cache.GetOrBuild(st("a"), now, {"1"});
  auto b = cache.GetOrBuild(st("b"), now, {"1"});
  EXPECT_EQ(cache.GetOrBuild(st("a"), now, {}), a);  // a is now the most recent
  cache.GetOrBuild(st("c"), now, {"1"});             // b goes
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.GetOrBuild(st("a"), now, {}), a);
  // This miss stores an empty table for b and pushes out c, since a was used just before. The next
  // call for c therefore builds its table from the fifty names.
  EXPECT_NE(cache.GetOrBuild(st("b"), now, {}), b);

  std::vector<std::string> many;
  for (int i = 0; i < 50; ++i) many.push_back("n" + std::to_string(i));
  auto big = cache.GetOrBuild(st("c"), now, many);
  // Fifty names exceed the limit of 10 on their own, so the others go, yet the newest table stays.
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.GetOrBuild(st("c"), now, {}), big);
}

}  // namespace
}  // namespace platform
