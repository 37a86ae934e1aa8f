// The file pane's entry lines, the summary line under it and the shortened
// heading path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shelfwise/panes/file_list.h"
#include "shelfwise/shelf_harness.h"

namespace shelfwise {
namespace {

platform::FindData Found(std::string name, uint64_t size, platform::DosTime t, uint8_t attr = 0) {
  platform::FindData f;
  f.name = std::move(name);
  f.host_name = f.name;
  f.size = size;
  f.time = t;
  f.attr = attr;
  return f;
}

TEST(EntryLine, ColumnsOfTheLine) {
  struct Case {
    platform::FindData found;
    bool show_times;
    std::string line;
  };
  // Each line split at its columns, as the entry line lays them out.
  // clang-format off
  const Case cases[] = {
      {Found("README.TXT", 1234, {1997, 1, 5, 9, 5, 3}), true,
       "README  " ".TXT" "  " "    1234" "   " "01/05/97" "   " " 9:05a"},
      // No extension: four blanks after the name part.
      {Found("MAKEFILE", 7, {2001, 12, 31, 23, 59, 0}), true,
       "MAKEFILE" "    " "  " "       7" "   " "12/31/01" "   " "11:59p"},
      {Found("A.C", 0, {2026, 3, 4, 0, 0, 0}), true, "A       " ".C  " "  " "       0" "   " "03/04/26" "   " "12:00a"},
      {Found("NOON.X", 5, {2026, 3, 4, 12, 30, 0}), true, "NOON    " ".X  " "  " "       5" "   " "03/04/26" "   " "12:30p"},
      {Found("ONE.PM", 5, {2026, 3, 4, 13, 1, 0}), true, "ONE     " ".PM " "  " "       5" "   " "03/04/26" "   " " 1:01p"},
      // The attribute column: R, H, S, A or a blank each, then two blanks.
      {Found("RA.DAT", 99999999, {1999, 6, 7, 8, 9, 0},
             platform::kAttrReadOnly | platform::kAttrArchive),
       false, "RA      " ".DAT" "  " "99999999" "   " "06/07/99" "   " "R  A  "},
      {Found("HS.SYS", 1, {1999, 6, 7, 8, 9, 0}, platform::kAttrHidden | platform::kAttrSystem),
       false, "HS      " ".SYS" "  " "       1" "   " "06/07/99" "   " " HS   "},
      // Sizes beyond eight digits keep the columns: a whole number of K, M, ...
      {Found("BIG.ISO", 100'000'000, {2026, 1, 1, 1, 0, 0}), true,
       "BIG     " ".ISO" "  " "  97656K" "   " "01/01/26" "   " " 1:00a"},
      {Found("HUGE.IMG", uint64_t{5} << 40, {2026, 1, 1, 1, 0, 0}), true,
       "HUGE    " ".IMG" "  " "5242880M" "   " "01/01/26" "   " " 1:00a"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string line = EntryLine(c.found, c.show_times);
    EXPECT_EQ(line, c.line) << c.found.name;
    EXPECT_EQ(line.size(), 42u) << c.found.name;
    // The listed entry keeps the record alone; the line it is drawn with is the same.
    FileEntry e;
    e.name = c.found.name;
    e.size = c.found.size;
    e.time = c.found.time;
    e.attr = c.found.attr;
    EXPECT_EQ(EntryLine(e, c.show_times), c.line) << c.found.name;
  }
  EXPECT_EQ(EntryLine(FileEntry{}, true), kNoFilesFound);
}

// The line is the column texts put side by side, for every size, date and
// time, those out of their range included.
TEST(EntryLine, IsItsColumnsSideBySide) {
  const uint64_t sizes[] = {0, 9, 10, 12345678, 99'999'999, 100'000'000, uint64_t{5} << 40};
  const platform::DosTime times[] = {
      {1980, 1, 1, 0, 0, 0},     {1999, 12, 31, 23, 59, 59}, {2000, 2, 29, 12, 0, 0},
      {2026, 10, 9, 9, 5, 0},    {2107, 7, 4, 11, 30, 0},    {2026, 0, 0, 24, 60, 0},
      {2026, 13, 32, -1, -1, 0}, {-5, -1, -3, 10, 10, 0},    {12345, 100, 199, 47, 125, 0},
  };
  for (const uint64_t size : sizes) {
    for (const platform::DosTime& t : times) {
      for (const bool show_times : {true, false}) {
        const platform::FindData f = Found("NAME.EXT", size, t, platform::kAttrHidden);
        const std::string want = std::string("NAME    .EXT  ") + SizeColumn(size) + "   " +
                                 DateColumn(t) + "   " +
                                 (show_times ? TimeColumn(t) : AttributeColumn(f.attr));
        EXPECT_EQ(EntryLine(f, show_times), want) << size << " " << t.year << "-" << t.month << "-"
                                                  << t.day << " " << t.hour << ":" << t.minute;
      }
    }
  }
}

// The summary line: the listed files, or the tagged ones while the file pane
// has the focus, in columns 33 to 79 of row 22, the text starting at the
// column given (centred by hand: 41 characters centred in 47 columns, the
// text centred in those 41).
TEST(SummaryLine, NumberOfFilesInTheSingularAndPlural) {
  struct Case {
    const char* what;
    std::vector<uint64_t> sizes;  // the listed files; none: "No Files Found"
    std::vector<int> tagged;      // entry numbers
    int col;
    std::string text;
  };
  const Case cases[] = {
      {"no files", {}, {}, 46, " 0 Bytes in 0 Files "},
      {"one file", {100}, {}, 46, " 100 Bytes in 1 File "},
      {"two files", {100, 1184}, {}, 44, " 1,284 Bytes in 2 Files "},
      {"one tagged", {100, 1184}, {2}, 41, " 1,184 Bytes in 1 Tagged File "},
      {"two tagged", {100, 1184, 7}, {1, 3}, 42, " 107 Bytes in 2 Tagged Files "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ShelfHarness h;
    ShelfState& s = h.state;
    s.FileEntries.clear();
    s.ListedBytes = 0;
    for (const uint64_t size : c.sizes) {
      FileEntry e;
      e.name = "F" + std::to_string(s.FileEntries.size() + 1) + ".TXT";
      e.size = size;
      s.FileEntries.push_back(e);
      s.ListedBytes += size;
    }
    if (c.sizes.empty()) {
      s.FileEntries.push_back(FileEntry{});  // "No Files Found"
    }
    s.FileCount = static_cast<int>(c.sizes.size());
    s.DirPaneActive = false;
    for (const int entry : c.tagged) s.FilePane.PaneTags.Set(entry, true, s.FileEntries);
    SummaryLine(s);
    h.kit.Present();
    const std::string row = h.kit.screen().RowText(22, 33, 79);
    EXPECT_EQ(row, std::string(c.col - 33, ' ') + c.text +
                       std::string(79 - c.col + 1 - c.text.size(), ' '));
  }
}

TEST(EntryLine, SizeColumnNeverWidens) {
  for (uint64_t size : {uint64_t{0}, uint64_t{99'999'999}, uint64_t{100'000'000},
                        uint64_t{10'239'999'999}, uint64_t{1} << 50, ~uint64_t{0}}) {
    EXPECT_EQ(SizeColumn(size).size(), 8u) << size;
  }
  EXPECT_EQ(SizeColumn(10'239'999'999), "9999999K");
  EXPECT_EQ(SizeColumn(10'240'000'000), "   9765M");
}

TEST(ShortenPath, KeepsTheHeadAndTheTailFromABackslash) {
  struct Case {
    std::string text;
    int width;
    std::string shown;
  };
  const Case cases[] = {
      {"C:\\DOS\\*.*", 30, "C:\\DOS\\*.*"},
      {"C:\\ABCDEFGH\\ABCDEFGH\\ABCDE\\*.*", 30, "C:\\ABCDEFGH\\ABCDEFGH\\ABCDE\\*.*"},  // 30
      {"C:\\ABCDEFGH\\ABCDEFGH\\ABCDEF\\*.*", 30, "C:\\... \\ABCDEFGH\\ABCDEF\\*.*"},
      {"C:\\LEVEL1\\LEVEL2\\LEVEL3\\LEVEL4\\LEVEL5\\*.BAK", 30, "C:\\... \\LEVEL4\\LEVEL5\\*.BAK"},
      // A tail without a backslash is kept as it is.
      {"C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 20, "C:\\... XYZ0123456789"},
  };
  for (const Case& c : cases) {
    const std::string shown = ShortenPath(c.text, c.width);
    EXPECT_EQ(shown, c.shown) << c.text;
    EXPECT_LE(shown.size(), static_cast<size_t>(c.width)) << c.text;
  }
}

}  // namespace
}  // namespace shelfwise
