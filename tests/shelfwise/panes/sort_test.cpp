// The sort orders of the file list in both directions.
#include "shelfwise/panes/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "shelfwise/panes/file_list.h"
#include "shelfwise/services_fixture.h"

namespace shelfwise::fakes {
namespace {

// Sorting changes the order of the entries in the shared state, so a test loads the list, sets the
// order and direction, sorts, and then compares the names from first to last.
struct SortTest : ServicesFixture {
  // In the order of the directory search. E.TXT and AB.TXT have the same time.
  void Fill() {
    const struct {
      const char* name;
      uint64_t size;
      platform::DosTime time;
    } files[] = {
        {"B.TXT", 300, {1999, 5, 1, 10, 0, 0}},  {"A.DOC", 100, {2001, 1, 1, 9, 0, 0}},
        {"C", 100, {1999, 5, 1, 0, 0, 0}},       {"E.TXT", 200, {2001, 1, 1, 13, 0, 0}},
        {"AB.TXT", 300, {2001, 1, 1, 13, 0, 0}}, {"D.BAK", 100, {1999, 5, 1, 9, 30, 0}},
    };
    // Without the clear, a second call would append to the list the previous case had sorted. Ties
    // by date and the unsorted order depend on starting from the search order.
    state.FileEntries.clear();
    for (const auto& f : files) {
      platform::FindData d;
      d.name = f.name;
      d.size = f.size;
      d.time = f.time;
      FileEntry e;
      e.name = d.name;
      e.size = d.size;
      e.time = d.time;
      state.FileEntries.push_back(e);
    }
    state.FileCount = static_cast<int>(state.FileEntries.size());
  }
  // The names within each short list differ, so the sequence of names alone shows where every
  // entry went.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const FileEntry& e : state.FileEntries) names.push_back(e.name);
    return names;
  }
};

TEST_F(SortTest, EveryOrderInBothDirections) {
  using V = std::vector<std::string>;
  const struct {
    SortKey order;
    // Descending is not simply the ascending list read backwards. By date E.TXT stands before
    // AB.TXT in both directions, while by size the tie at 100 bytes turns from A, C, D into D, C,
    // A because the name decides it.
    bool descending;
    V names;
  } cases[] = {
      {SortKey::kName, false, V{"A.DOC", "AB.TXT", "B.TXT", "C", "D.BAK", "E.TXT"}},
      {SortKey::kName, true, V{"E.TXT", "D.BAK", "C", "B.TXT", "AB.TXT", "A.DOC"}},
      // No extension first; equal extensions by name, in the same direction.
      {SortKey::kExtension, false, V{"C", "D.BAK", "A.DOC", "AB.TXT", "B.TXT", "E.TXT"}},
      {SortKey::kExtension, true, V{"E.TXT", "B.TXT", "AB.TXT", "A.DOC", "D.BAK", "C"}},
      {SortKey::kSize, false, V{"A.DOC", "C", "D.BAK", "E.TXT", "AB.TXT", "B.TXT"}},
      {SortKey::kSize, true, V{"B.TXT", "AB.TXT", "E.TXT", "D.BAK", "C", "A.DOC"}},
      // Four-digit years and the time of day: midnight first, 2001 after 1999;
      // equal times keep the order of the search.
      {SortKey::kDate, false, V{"C", "D.BAK", "B.TXT", "A.DOC", "E.TXT", "AB.TXT"}},
      {SortKey::kDate, true, V{"E.TXT", "AB.TXT", "A.DOC", "B.TXT", "D.BAK", "C"}},
      {SortKey::kUnsorted, false, V{"B.TXT", "A.DOC", "C", "E.TXT", "AB.TXT", "D.BAK"}},
      {SortKey::kUnsorted, true, V{"B.TXT", "A.DOC", "C", "E.TXT", "AB.TXT", "D.BAK"}},
  };
  for (const auto& c : cases) {
    Fill();
    state.SortOrder = c.order;
    state.SortDescending = c.descending;
    SortFileList(state);
    EXPECT_EQ(Names(), c.names) << static_cast<int>(c.order) << " " << c.descending;
  }
}

TEST_F(SortTest, SizesBeyondTheColumnSortByTheirBytes) {
  state.FileEntries.clear();
  // Compared as text, 99999999 would come after 100000001; by value it comes first. The shift is
  // done in 64 bits because 5 << 30 does not fit a 32-bit int.
  for (uint64_t size : {uint64_t{5} << 30, uint64_t{99'999'999}, uint64_t{100'000'001}}) {
    platform::FindData d;
    d.name = "F" + std::to_string(state.FileEntries.size()) + ".BIN";
    d.size = size;
    FileEntry e;
    e.name = d.name;
    e.size = size;
    state.FileEntries.push_back(e);
  }
  state.FileCount = 3;
  state.SortOrder = SortKey::kSize;
  state.SortDescending = false;
  SortFileList(state);
  EXPECT_EQ(Names(), (std::vector<std::string>{"F1.BIN", "F2.BIN", "F0.BIN"}));
}

// A list of many entries with many equal keys comes out as a stable sort on
// the columns gives it, in every order and direction: each entry once, in
// its place.
TEST_F(SortTest, ManyEntriesAsAStableSortOfTheColumns) {
  // The fixed seed gives the same sequence of numbers in each run, so a failure can be repeated.
  std::mt19937 rng(5);
  std::vector<FileEntry> searched;
  for (int i = 0; i < 3000; ++i) {
    platform::FindData d;
    const char* const names[] = {"A", "AB", "B", "README", "ZZ"};
    const char* const exts[] = {"", ".TXT", ".C", ".DOC"};
    // This makes at most 5 * 4 * 4 = 80 different names for 3000 entries, so even the name leaves
    // many ties.
    d.name = std::string(names[rng() % 5]) + std::to_string(rng() % 4) + exts[rng() % 4];
    const uint64_t sizes[] = {0, 1, 4096, uint64_t{5} << 30};
    d.size = sizes[rng() % 4];
    d.time = {1990 + static_cast<int>(rng() % 3), 1, 1, static_cast<int>(rng() % 2), 0, 0};
    FileEntry e;
    e.name = d.name;
    e.host_name = std::to_string(i);  // which entry it is
    e.size = d.size;
    e.time = d.time;
    searched.push_back(e);
  }
  auto line = [](const FileEntry& e) { return EntryLine(e, true); };
  // The first twelve characters of the drawn line are the name column. The extension is the three
  // characters from position 9, so names are compared with their padding.
  auto name = [&](const FileEntry& e) { return line(e).substr(0, 12); };
  auto before = [&](SortKey order, const FileEntry& a, const FileEntry& b) {
    switch (order) {
      case SortKey::kExtension:
        // The tuple holds its own copies because substr returns temporaries, which std::tie could
        // not bind to. The name follows the extension to settle equal extensions.
        return std::tuple(line(a).substr(9, 3), name(a)) <
               std::tuple(line(b).substr(9, 3), name(b));
      case SortKey::kSize:
        return std::tuple(a.size, name(a)) < std::tuple(b.size, name(b));
      case SortKey::kDate:
        // No name is added here: equal times count as equal, and the stable sort leaves them in
        // search order.
        return std::tie(a.time.year, a.time.month, a.time.day, a.time.hour, a.time.minute,
                        a.time.second) < std::tie(b.time.year, b.time.month, b.time.day,
                                                  b.time.hour, b.time.minute, b.time.second);
      default:
        return name(a) < name(b);
    }
  };
  for (SortKey order : {SortKey::kName, SortKey::kExtension, SortKey::kSize, SortKey::kDate}) {
    for (bool descending : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(order)) + (descending ? " descending" : ""));
      std::vector<FileEntry> expected = searched;
      std::stable_sort(expected.begin(), expected.end(),
                       [&](const FileEntry& a, const FileEntry& b) {
                         // The arguments are swapped rather than the result negated. Negating
                         // would make equal entries come before each other, which a sort
                         // comparison must not do, and swapping also keeps ties in search order.
                         return descending ? before(order, b, a) : before(order, a, b);
                       });
      state.FileEntries = searched;
      state.FileCount = static_cast<int>(searched.size());
      state.SortOrder = order;
      state.SortDescending = descending;
      SortFileList(state);
      // The loop below indexes both lists by the expected size, so a different size has to end the
      // test here.
      ASSERT_EQ(state.FileEntries.size(), expected.size());
      for (size_t k = 0; k < expected.size(); ++k) {
        // Names repeat, so only the number in host_name shows which of several equal entries
        // stands here. The line is then compared to see that the other columns moved along with
        // it.
        ASSERT_EQ(state.FileEntries[k].host_name, expected[k].host_name) << "at " << k;
        ASSERT_EQ(line(state.FileEntries[k]), line(expected[k])) << "at " << k;
      }
    }
  }
}

}  // namespace
}  // namespace shelfwise::fakes
