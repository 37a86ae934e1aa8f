// Tagging: the tag menu's choices, the tag filter's patterns on real
// directories, the tagged files with their bytes, and the target question.
#include "shelfwise/panes/tagging.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shelfwise/host_shelf_harness.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/services_fixture.h"

namespace shelfwise {
namespace {

// The high byte is the scan code and the low byte the character; an arrow key has no character, so
// its low byte is 0.
constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00;

// Entries are numbered from 1, and tags on numbers above FileCount are left out of the result.
std::vector<int> Tagged(const ShelfState& s) {
  std::vector<int> tagged;
  for (int i = 1; i <= s.FileCount; ++i) {
    if (IsTagged(s, i)) tagged.push_back(i);
  }
  return tagged;
}

struct TagMenuTest : fakes::ServicesFixture {
  void Fill(int n) {
    state.FileEntries.clear();
    for (int i = 1; i <= n; ++i) {
      FileEntry e;
      e.name = "F" + std::to_string(i) + ".TXT";
      // Sizes follow the numbers, so a byte total points to its files: 2 and 7 give 2000 + 7000 =
      // 9000.
      e.size = static_cast<uint64_t>(i) * 1000;
      state.FileEntries.push_back(e);
    }
    state.FileCount = n;
    state.DirPaneActive = false;
    SetUpFilePane(state);
  }
};

TEST_F(TagMenuTest, ChoicesOfTheMenu) {
  struct Case {
    const char* what;
    std::vector<int> before;
    // The keys are queued before the menu runs and must be enough to close it. All and invert
    // close it at once; untag all leaves it open, so a second key follows.
    std::string keys;
    std::vector<int> after;
  };
  const Case cases[] = {
      {"all", {}, "a", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"invert 3 of 10", {2, 5, 9}, "i", {1, 3, 4, 6, 7, 8, 10}},
      {"untag all, then all from the menu still open",
       {2, 5},
       "ua",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"untag all, then Esc", {2, 5}, "u\x1b", {}},
      {"Esc changes nothing", {4}, "\x1b", {4}},
  };
  for (const Case& c : cases) {
    Fill(10);
    // Tags belong to numbers and not to entries, so those of the previous case have to be cleared
    // separately from the list.
    ClearAllTags(state);
    for (int i : c.before) SetTag(state, i, true);
    for (char k : c.keys) {
      if (k == '\x1b') {
        console.Key(kEsc);
      } else {
        console.Type(std::string(1, k));
      }
    }
    TagMenu(state);
    EXPECT_EQ(Tagged(state), c.after) << c.what;
    EXPECT_EQ(kit.WindowCount(), 1) << c.what;  // the prompt frame, closed by the dispatch
    // The count of 1 above holds only if each case starts with no window open.
    kit.CloseWindowsTo(0);
  }
  // All, then Invert leaves nothing tagged.
  Fill(10);
  console.Type("a");
  TagMenu(state);
  kit.CloseWindowsTo(0);
  console.Type("i");
  TagMenu(state);
  EXPECT_TRUE(Tagged(state).empty());
}

TEST_F(TagMenuTest, NothingToTagInAnEmptyList) {
  // An empty list still has one blank entry and a count of 1, so the count alone does not tell it
  // from a list with one file.
  state.FileEntries = {FileEntry{}};  // drawn as "No Files Found"
  state.FileCount = 1;
  console.Type("a");
  TagMenu(state);
  EXPECT_EQ(kit.WindowCount(), 0);
  EXPECT_FALSE(IsTagged(state, 1));
}

TEST_F(TagMenuTest, CountTaggedListsThemOrTheHighlightedOne) {
  Fill(10);
  state.FilePane.PaneCurrent = 4;
  EXPECT_EQ(CountTagged(state), 0);
  // With no tags the count is 0, yet the list holds the highlighted entry and the bytes stay 0. A
  // caller has to look at the count to tell this from one tagged file.
  EXPECT_EQ(state.TaggedList, std::vector<int>{4});
  EXPECT_EQ(state.TaggedBytes, 0u);
  SetTag(state, 7, true);
  SetTag(state, 2, true);
  SetTag(state, 12, true);  // beyond the list: not counted
  EXPECT_EQ(CountTagged(state), 2);
  // The list is in ascending order although 7 was tagged before 2.
  EXPECT_EQ(state.TaggedList, (std::vector<int>{2, 7}));
  EXPECT_EQ(state.TaggedBytes, 9000u);
}

TEST_F(TagMenuTest, TaggedOrHighlighted) {
  // With false there is no question: the answer comes back although no key is queued.
  EXPECT_EQ(AskTaggedOrHighlighted(state, false), kHighlightedFile);
  const struct {
    std::vector<uint16_t> keys;
    int answer;
  } cases[] = {
      {{0x1474}, kTaggedFiles},      // t
      {{0x2348}, kHighlightedFile},  // H
      {{kEsc}, kCancelled},         {{kEnter}, kTaggedFiles}, {{kRight, kEnter}, kHighlightedFile},
  };
  for (const auto& c : cases) {
    for (uint16_t k : c.keys) console.Key(k);
    EXPECT_EQ(AskTaggedOrHighlighted(state, true), c.answer);
  }
  // The prompt's text is still on the screen after Esc. Columns 18 to 60 are both included, which
  // makes 43 characters.
  console.Key(kEsc);
  AskTaggedOrHighlighted(state, true);
  EXPECT_EQ(kit.screen().RowText(23, 18, 60), "   (T)agged files       (H)ilighted file   ");
}

struct TagFilterTest : ::testing::Test {
  TagFilterTest() {
    h.Dir("UTIL");
    for (const char* name : {"A.BAK", "B.BAK", "C.TXT", "BAK1.DOC", "README"}) {
      h.File(std::string("UTIL/") + name, "12");
    }
  }
  testing::HostShelfHarness h;
};

TEST_F(TagFilterTest, PatternsAsTheDirectorySearchMatchesThem) {
  ShelfState& s = h.Make();
  s.ListedPath = "C:\\UTIL\\";
  ReadFileList(s, s.ListedPath + "*.*", true);
  ASSERT_EQ(s.FileCount, 5);
  // Names are compared instead of numbers, so the expected values show which files a pattern took.
  auto tagged_names = [&] {
    std::vector<std::string> names;
    for (int i : Tagged(s)) names.push_back(EntryFileName(s, i));
    return names;
  };
  using Names = std::vector<std::string>;
  // A bare word matches from the start of the name, so BAK takes BAK1.DOC but not A.BAK. A pattern
  // that ends in a dot takes only names without an extension.
  const struct {
    const char* filter;
    Names names;
  } cases[] = {
      {"BAK", Names{"BAK1.DOC"}},         // BAK*.*
      {".BAK", Names{"A.BAK", "B.BAK"}},  // *.BAK
      {"?.*", Names{"A.BAK", "B.BAK", "C.TXT"}},
      {"*.T?T", Names{"C.TXT"}},
      {"README", Names{"README"}},
      {"*.", Names{"README"}},
      {"ZZZ", Names{}},
  };
  for (const auto& c : cases) {
    SetTag(s, 5, true);  // every filter starts from no tags
    TagByFilter(s, c.filter);
    EXPECT_EQ(tagged_names(), c.names) << c.filter;
  }
}

TEST_F(TagFilterTest, RefreshKeepsPositionsAndTagsByNumber) {
  ShelfState& s = h.Make();
  LoadTree(s, "C:\\");
  // The tree has to be loaded first, as the path is looked up in it; the refresh then lists the
  // directory found.
  FindTreeEntry(s, "C:\\UTIL");
  s.DirPaneActive = false;
  RefreshFileList(s);
  ASSERT_EQ(s.ListedPath, "C:\\UTIL\\");
  ASSERT_EQ(s.FileCount, 5);
  s.FilePane.PaneCurrent = 4;
  SetTag(s, 2, true);
  // The file is removed directly on the host, so the list does not change until the next refresh.
  ASSERT_EQ(unlink(h.Host("UTIL/A.BAK").c_str()), 0);
  RefreshFileList(s);
  EXPECT_EQ(s.FileCount, 4);
  EXPECT_EQ(s.FilePane.PaneCurrent, 4);
  // The tag stays on number 2 and not on a file: with A.BAK gone the later entries move up, and
  // BAK1.DOC now has that number.
  EXPECT_EQ(Tagged(s), std::vector<int>{2});
  EXPECT_EQ(EntryFileName(s, 2), "BAK1.DOC");
  // A list shorter than the highlighted number: the last entry is highlighted.
  for (const char* name : {"B.BAK", "C.TXT", "README"}) {
    ASSERT_EQ(unlink(h.Host(std::string("UTIL/") + name).c_str()), 0);
  }
  RefreshFileList(s);
  EXPECT_EQ(s.FileCount, 1);
  // Only BAK1.DOC is left, so the highlight comes down from 4 to 1.
  EXPECT_EQ(s.FilePane.PaneCurrent, 1);
  EXPECT_EQ(h.kit.screen().AttrAt(36, 10), 0x4F);
}

}  // namespace
}  // namespace shelfwise
