#include "shelfwise/panes/tree_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace shelfwise {
namespace {

// Lines are written here in UTF-8 with the box characters and compared in
// CP437.
std::vector<std::string> Cp437(const std::vector<std::string>& utf8) {
  std::vector<std::string> out;
  for (const std::string& line : utf8) out.push_back(platform::Utf8ToCp437(line));
  return out;
}

std::string Root(const std::string& root) { return root + std::string(26 - root.size(), ' '); }

struct DrawCase {
  const char* what;
  std::vector<std::string> paths;
  std::vector<std::string> lines;  // UTF-8
};

TEST(DrawTreeLinesTest, Table) {
  const std::string r = Root("C:\\");
  const DrawCase cases[] = {
      {"root only", {"C:\\"}, {r}},
      {"two branches",
       {"C:\\", "C:\\DOS", "C:\\DOS\\BIN", "C:\\UTIL"},
       {r, "├─DOS", "│ └─BIN", "└─UTIL"}},
      {"siblings after a deep branch",
       {"C:\\", "C:\\A", "C:\\A\\B", "C:\\A\\B\\C", "C:\\A\\B\\C\\D", "C:\\A\\B\\X", "C:\\A\\Y"},
       {r, "└─A", "  ├─B", "  │ ├─C", "  │ │ └─D", "  │ └─X", "  └─Y"}},
      {"back to the top after a deep branch",
       {"C:\\", "C:\\A", "C:\\A\\B", "C:\\A\\B\\C", "C:\\E", "C:\\E\\F", "C:\\G"},
       {r, "├─A", "│ └─B", "│   └─C", "├─E", "│ └─F", "└─G"}},
      {"three siblings with children",
       {"C:\\", "C:\\A", "C:\\A\\X", "C:\\B", "C:\\B\\Y", "C:\\C"},
       {r, "├─A", "│ └─X", "├─B", "│ └─Y", "└─C"}},
      {"names cut at 26 characters of line",
       {"C:\\", "C:\\A1", "C:\\A1\\A2", "C:\\A1\\A2\\A3", "C:\\A1\\A2\\A3\\A4",
        "C:\\A1\\A2\\A3\\A4\\A5", "C:\\A1\\A2\\A3\\A4\\A5\\A6", "C:\\A1\\A2\\A3\\A4\\A5\\A6\\A7",
        "C:\\A1\\A2\\A3\\A4\\A5\\A6\\A7\\A8", "C:\\A1\\A2\\A3\\A4\\A5\\A6\\A7\\A8\\ABCDEFGH.TXT"},
       {r, "└─A1", "  └─A2", "    └─A3", "      └─A4", "        └─A5", "          └─A6",
        "            └─A7", "              └─A8", "                └─ABCDEFGH"}},
      {"another drive", {"D:\\", "D:\\GAMES"}, {Root("D:\\"), "└─GAMES"}},
  };
  for (const DrawCase& c : cases) {
    EXPECT_EQ(DrawTreeLines(c.paths), Cp437(c.lines)) << c.what;
  }
}

// A chain 12 levels deep with a sibling on level 2 after it: below 9 levels
// the lines show the first 14 characters of their drawing (the bar of the
// open branch included), the depth, "> " and the name.
TEST(DrawTreeLinesTest, DeepLevelsShowTheirDepth) {
  std::vector<std::string> paths = {"C:\\"};
  std::string path = "C:";
  for (int level = 1; level <= 12; ++level) {
    path += "\\L" + std::to_string(level);
    paths.push_back(path);
  }
  paths.push_back("C:\\L1\\ABCDEFGH.TXT");
  SortTree(paths);
  ASSERT_EQ(paths[2], "C:\\L1\\ABCDEFGH.TXT");

  const std::vector<std::string> lines = DrawTreeLines(paths);
  const std::vector<std::string> want = Cp437({
      Root("C:\\"),
      "└─L1",
      "  ├─ABCDEFGH.TXT",
      "  └─L2",
      "    └─L3",
      "      └─L4",
      "        └─L5",
      "          └─L6",
      "            └─L7",
      "              └─L8",
      "                └─L9",
      "              10> L10",
      "              11> L11",
      "              12> L12",
  });
  // The sibling comes first in name order, so the chain is the last branch
  // and needs no bar.
  EXPECT_EQ(lines, want);

  // A deep entry followed by a sibling of an upper level keeps the bar in
  // its first 14 characters, and its long name is cut at 26.
  std::vector<std::string> deep = {"C:\\"};
  path = "C:\\A";
  deep.push_back(path);
  for (int level = 2; level <= 10; ++level) {
    path += "\\B" + std::to_string(level);
    deep.push_back(path);
  }
  deep.back() = deep[deep.size() - 2] + "\\LONGNAME.EXT";
  deep.push_back("C:\\Z");
  const std::vector<std::string> drawn = DrawTreeLines(deep);
  EXPECT_EQ(drawn[10], platform::Utf8ToCp437("│             10> LONGNAME"));
  EXPECT_EQ(drawn[11], platform::Utf8ToCp437("└─Z"));
  for (const std::string& line : drawn) EXPECT_LE(line.size(), kTreeLineWidth);
}

TEST(PathComponentTest, ComponentsAndDepth) {
  EXPECT_EQ(PathComponent("C:\\DOS\\BIN", 0), "C:");
  EXPECT_EQ(PathComponent("C:\\DOS\\BIN", 1), "DOS");
  EXPECT_EQ(PathComponent("C:\\DOS\\BIN", 2), "BIN");
  EXPECT_EQ(PathComponent("C:\\DOS\\BIN", 3), "");
  EXPECT_EQ(PathComponent("C:\\", 1), "");
  EXPECT_EQ(LastComponent("C:\\DOS\\BIN"), "BIN");
  EXPECT_EQ(PathDepth("C:\\"), 0);
  EXPECT_EQ(PathDepth("C:\\DOS"), 1);
  EXPECT_EQ(PathDepth("C:\\DOS\\BIN"), 2);
}

TEST(TreeOrderTest, ParentsFirstThenLongerNames) {
  std::vector<std::string> paths = {"C:\\",     "C:\\DOSX", "C:\\DOS\\BIN", "C:\\A-B", "C:\\DOS",
                                    "C:\\A\\B", "C:\\A",    "C:\\\x80",     "C:\\A!",  "C:\\A.B"};
  SortTree(paths);
  const std::vector<std::string> want = {"C:\\",     "C:\\A",   "C:\\A\\B", "C:\\A!",
                                         "C:\\A-B",  "C:\\A.B", "C:\\DOS",  "C:\\DOS\\BIN",
                                         "C:\\DOSX", "C:\\\x80"};
  EXPECT_EQ(paths, want);

  // Keys compare a backslash and a blank alike, also past the first eight
  // bytes; bytes compare unsigned.
  EXPECT_FALSE(TreeOrderLess("C:\\ABCDEFGHIJ\\X", "C:\\ABCDEFGHIJ X"));
  EXPECT_FALSE(TreeOrderLess("C:\\ABCDEFGHIJ X", "C:\\ABCDEFGHIJ\\X"));
  EXPECT_TRUE(TreeOrderLess("C:\\ABCDEFGHIJ\\X", "C:\\ABCDEFGHIJ\\Y"));
  EXPECT_TRUE(TreeOrderLess("C:\\ABCDEFGHIJKLMNOP\\A", "C:\\ABCDEFGHIJKLMNOP!"));
  EXPECT_TRUE(TreeOrderLess("C:\\ABCDEFGHIJKLMNOP", "C:\\ABCDEFGHIJKLMNOP\\A"));
  EXPECT_TRUE(TreeOrderLess("C:\\ABCDEFGHIJKLMNO\x7F", "C:\\ABCDEFGHIJKLMNO\x80"));
}

// The sort gives what an insertion sort on the keys with blanks for
// backslashes gives, for random trees of names that stress the order: whole
// trees, trees with entries missing, and names with blanks (whose keys can
// tie with a deeper path's).
TEST(TreeOrderTest, MatchesInsertionSortOnBlankKeys) {
  std::mt19937 rng(7);
  for (int round = 0; round < 30; ++round) {
    const std::string alphabet = round % 3 == 2 ? "AB !"
                                                : "AB!-.~\x80\xE1"
                                                  "9";
    std::set<std::string> unique = {"C:\\"};
    std::vector<std::string> dirs = {"C:\\"};
    for (int i = 0; i < 150; ++i) {
      std::string parent = dirs[rng() % dirs.size()];
      std::string name;
      for (size_t n = 1 + rng() % 3; n > 0; --n) name += alphabet[rng() % alphabet.size()];
      std::string child = parent + (parent.size() == 3 ? "" : "\\") + name;
      if (unique.insert(child).second) dirs.push_back(child);
    }
    if (round % 3 == 1) {
      for (long i = static_cast<long>(dirs.size()) - 1; i > 0; i -= 5) dirs.erase(dirs.begin() + i);
    }
    std::shuffle(dirs.begin() + 1, dirs.end(), rng);

    std::vector<std::string> by_insertion = dirs;
    auto key = [](std::string s) {
      std::replace(s.begin(), s.end(), '\\', ' ');
      return std::vector<unsigned char>(s.begin(), s.end());
    };
    for (size_t i = 2; i < by_insertion.size(); ++i) {
      for (size_t j = i; j > 1 && key(by_insertion[j]) < key(by_insertion[j - 1]); --j) {
        std::swap(by_insertion[j], by_insertion[j - 1]);
      }
    }
    SortTree(dirs);
    ASSERT_EQ(dirs, by_insertion) << "round " << round;
  }
}

TEST(FillTreeTest, SortsAndDraws) {
  DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  FillTree({"C:\\", "C:\\UTIL", "C:\\DOS\\BIN", "C:\\DOS"}, tree);
  EXPECT_EQ(tree.TreePaths,
            (std::vector<std::string>{"C:\\", "C:\\DOS", "C:\\DOS\\BIN", "C:\\UTIL"}));
  EXPECT_EQ(tree.TreeLines, Cp437({Root("C:\\"), "├─DOS", "│ └─BIN", "└─UTIL"}));
  EXPECT_EQ(tree.TreeCount(), 4);
}

}  // namespace
}  // namespace shelfwise
