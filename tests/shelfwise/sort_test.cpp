// The sort orders of the file list in both directions.
#include "shelfwise/panes/sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services_fixture.h"
#include "shelfwise/panes/file_list.h"

namespace shelfwise::fakes {
namespace {

// Fills the file list with six files in a fixed search order, sorts it by one key and direction,
// and compares the resulting names. The files are chosen for their ties: three have 100 bytes, two
// have 300, and two share a time, so the tests also pin down what decides between equals. Size
// ties fall back to the name and turn round with the direction, while date ties keep the search
// order both ways. Because of that, the list has to be filled again before each sort.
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
    // Without this, a second call would append six more files to the list that the last sort left
    // behind.
    state.FileEntries.clear();
    for (const auto& f : files) {
      platform::FindData d;
      d.name = f.name;
      d.size = f.size;
      d.time = f.time;
      FileEntry e;
      e.line = EntryLine(d, true);
      e.name = d.name;
      e.size = d.size;
      e.time = d.time;
      state.FileEntries.push_back(e);
    }
    // The count is kept apart from the vector, so it is set again whenever the entries change.
    state.FileCount = static_cast<int>(state.FileEntries.size());
  }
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
  // A fresh fill matters most for the unsorted and date orders, whose expected names depend on the
  // search order; after an earlier sort, E.TXT and AB.TXT could arrive swapped.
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
  // The first size is 5,368,709,120, more than 32 bits hold, so the 5 is widened before the shift.
  // The other two lie on either side of the step from eight digits to nine.
  for (uint64_t size : {uint64_t{5} << 30, uint64_t{99'999'999}, uint64_t{100'000'001}}) {
    platform::FindData d;
    // The name is made before the entry is added, so the files are F0, F1 and F2 in the order of
    // the sizes above.
    d.name = "F" + std::to_string(state.FileEntries.size()) + ".BIN";
    d.size = size;
    FileEntry e;
    e.line = EntryLine(d, true);
    e.name = d.name;
    e.size = size;
    state.FileEntries.push_back(e);
  }
  state.FileCount = 3;
  state.SortOrder = SortKey::kSize;
  state.SortDescending = false;
  SortFileList(state);
  // Compared as text, the sizes would give F2, F0, F1, because "1" sorts before "5" and "9"; by
  // value, 99,999,999 comes first.
  EXPECT_EQ(Names(), (std::vector<std::string>{"F1.BIN", "F2.BIN", "F0.BIN"}));
}

}  // namespace
}  // namespace shelfwise::fakes
