// The file manager on terminals larger than 80 x 25: the title box, the
// option bar, the date line and the key line keep their width, centred; the
// panes take the extra rows and the file pane the extra columns, from 100
// columns on with a column of host names after the time; the rows below the
// panes move down; a resize draws it all anew at the new size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shelfwise/host_shelf_harness.h"
#include "shelfwise/services/host_name.h"
#include "shelfwise/state/layout.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;
using screenkit::ScreenSize;

constexpr uint16_t kRight = 0x4D00, kDown = 0x5000, kLeft = 0x4B00;
constexpr uint8_t kText = 0x1E;     // colour 3 on 5
constexpr uint8_t kHigh = 0x4F;     // colour 2 on 7
constexpr uint8_t kPattern = 0x07;  // colour 1 on 6

const std::vector<ScreenSize> kSizes = {{80, 25}, {120, 40}, {200, 60}};
const std::string kLongName =
    "A very long name of a file that goes on and on and on, longer than any column.txt";

std::string SizeName(ScreenSize size) {
  return std::to_string(size.cols) + " x " + std::to_string(size.rows);
}

std::string Pattern(int n) { return std::string(static_cast<size_t>(n), '\xB0'); }

// C:\DOCS with eleven reports whose DOS names are aliases, a name the DOS
// name says all of, and one too long for any column; the file pane has the
// focus on DOCS's first file.
struct Docs {
  explicit Docs(ScreenSize size) {
    h.SetScreenSize(size);
    h.Dir("DOCS");
    for (int i = 1; i <= 11; ++i)
      h.File("DOCS/Quarterly report " + std::to_string(i) + ".txt", "r");
    h.File("DOCS/readme.txt", "x");
    h.File("DOCS/" + kLongName, "y");
    h.console.Key(kDown).Wait(300).Key(kRight).Wait(300).Snap();
  }
  HostShelfHarness h;
};

// The file pane's rows as they should stand: "  " + the entry line, then the
// host name in its column where there is one, the frame and the pattern.
std::string FileRow(ShelfLayout l, const std::string& line, const std::string& host) {
  std::string row = "\xBA  " + line + " ";  // from column 33
  if (l.HostColumn()) {
    row += " ";
    Screen cells(ScreenSize{l.cols, 1});
    DrawHostName(cells, 1, 1, l.HostWidth(), host, 0x07);
    row += cells.RowText(1, 1, l.HostWidth()) + " ";
  }
  row.resize(static_cast<size_t>(l.FileInsideRight() - 32), ' ');
  return row + "\xBA\xB0";
}

TEST(WideMainScreen, EveryRowAtEachSize) {
  // The design's screen, against which the centred parts are checked.
  Docs ref(kSizes[0]);
  ref.h.Run();
  const Screen& r = ref.h.console.snaps().at(0);

  for (ScreenSize size : kSizes) {
    SCOPED_TRACE(SizeName(size));
    Docs d(size);
    d.h.Run();
    ASSERT_EQ(d.h.console.snaps().size(), 1u);
    const Screen& s = d.h.console.snaps()[0];
    const ShelfLayout l = LayoutFor(size);
    const int c = l.Centre();
    ASSERT_EQ(s.cols(), size.cols);
    ASSERT_EQ(s.rows(), size.rows);

    // Rows 1 to 7: the design's 80 columns, centred in the pattern.
    for (int row = 1; row <= 7; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_EQ(s.RowText(row), Pattern(c) + r.RowText(row) + Pattern(size.cols - 80 - c));
      for (int col = 1; col <= 80; ++col) ASSERT_EQ(s.AttrAt(col + c, row), r.AttrAt(col, row));
    }
    // Row 8: the headings, the host names' one from 100 columns on.
    std::string heading = "     Filename        Size     Date      Time   ";
    if (l.HostColumn()) {
      std::string host = "Host name";
      host.resize(static_cast<size_t>(size.cols - 1 - 80 + 1), ' ');
      heading += host;
    }
    EXPECT_EQ(s.RowText(8, 33),
              heading + Pattern(size.cols - 32 - static_cast<int>(heading.size())));
    EXPECT_EQ(s.AttrAt(size.cols - 1, 8), kHigh);
    EXPECT_EQ(s.AttrAt(size.cols, 8), kPattern);
    // Row 9: both frames' tops, the file pane's to the right edge.
    EXPECT_EQ(s.RowText(9, 33),
              "\xC9" + std::string(static_cast<size_t>(size.cols - 35), '\xCD') + "\xBB\xB0");
    // The entries, with their host names where the column is.
    std::vector<std::pair<std::string, std::string>> files;
    files.push_back({"AVERYL~1.TXT", kLongName});
    const char* reports[] = {"1", "10", "11", "2", "3", "4", "5", "6", "7", "8", "9"};
    const char* aliases[] = {"QUARTE~1", "QUARTE~2", "QUARTE~3", "QUARTE~4", "QUARTE~5", "QUARTE~6",
                             "QUARTE~7", "QUARTE~8", "QUARTE~9", "QUART~10", "QUART~11"};
    for (int i = 0; i < 11; ++i) {
      files.push_back({std::string(aliases[i]) + ".TXT",
                       std::string("Quarterly report ") + reports[i] + ".txt"});
    }
    files.push_back({"README  .TXT", "readme.txt"});
    const int shown = std::min(static_cast<int>(files.size()), l.PaneRows());
    for (int i = 0; i < shown; ++i) {
      SCOPED_TRACE("entry " + std::to_string(i + 1));
      const int row = 10 + i;
      // The entry lines are those of the design's screen, which shows the
      // first eleven; the two after them are read where they stand.
      const std::string line = i <= 10 ? r.RowText(10 + i, 36, 77) : s.RowText(row, 36, 77);
      EXPECT_EQ(line.substr(0, 12), files[static_cast<size_t>(i)].first);
      // From column 34: column 33 holds the scroll arrows at the ends.
      EXPECT_EQ(s.RowText(row, 34),
                FileRow(l, line, files[static_cast<size_t>(i)].second).substr(1));
      // The highlight covers the host name too.
      const uint8_t attr = i == 0 ? kHigh : kText;
      EXPECT_EQ(s.AttrAt(34, row), attr);
      EXPECT_EQ(s.AttrAt(l.FileInsideRight(), row), attr);
    }
    // Below the last entry the pane is blank down to its last item row.
    for (int row = 10 + shown; row <= l.LastItemRow(); ++row) {
      EXPECT_EQ(s.RowText(row, 33),
                "\xBA" + std::string(static_cast<size_t>(size.cols - 35), ' ') + "\xBA\xB0")
          << row;
    }
    // The tree keeps its width; its empty rows run on down.
    for (int row = 10; row <= l.LastItemRow(); ++row) {
      EXPECT_EQ(s.RowText(row, 1, 32), r.RowText(std::min(row, 20), 1, 32)) << row;
    }
    // The frames' bottom, the free-space and summary line, the hint line,
    // the shadow, the key line: moved down with the panes.
    EXPECT_EQ(s.RowText(l.PaneBottom()),
              "\xB0 \xC0" + std::string(29, '\xC4') + "\xC8" +
                  std::string(static_cast<size_t>(size.cols - 35), '\xCD') + "\xBC\xB0");
    const std::string summary = "13 Bytes in 13 Files";
    const std::string footer = s.RowText(l.FooterRow());
    EXPECT_EQ(footer.substr(0, 3), r.RowText(22).substr(0, 3));
    EXPECT_NE(footer.substr(3, 29).find(" Bytes Free "), std::string::npos) << footer;
    const size_t at = footer.find(summary);
    ASSERT_NE(at, std::string::npos);
    // Centred between the file pane's frames (columns 33 and cols - 1).
    const int centre_col = static_cast<int>(at) + 1 + static_cast<int>(summary.size()) / 2;
    EXPECT_NEAR(centre_col, (33 + size.cols - 1) / 2, 2);
    EXPECT_EQ(footer.substr(static_cast<size_t>(size.cols - 1)), "\xB0");
    EXPECT_EQ(
        s.RowText(l.HintRow()),
        r.RowText(23, 1, 78) + std::string(static_cast<size_t>(size.cols - 80), ' ') + Pattern(2));
    EXPECT_EQ(s.AttrAt(size.cols - 2, l.HintRow()), 0x0F);
    EXPECT_EQ(s.RowText(l.HintRow() + 1), Pattern(size.cols));
    EXPECT_EQ(s.RowText(l.KeyRow()), Pattern(c) + r.RowText(25) + Pattern(size.cols - 80 - c));
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(s.AttrAt(col + c, l.KeyRow()), r.AttrAt(col, 25)) << col;
    }
    EXPECT_EQ(s.AttrAt(1, l.KeyRow()), c > 0 ? kPattern : r.AttrAt(1, 25));
  }
}

// Down the longer file pane: more lines before it scrolls; leaving it keeps
// the highlighted entry marked with its host name.
TEST(WideMainScreen, TheLongerPaneScrollsLaterAndMarksTheEntryItLeaves) {
  for (ScreenSize size : kSizes) {
    SCOPED_TRACE(SizeName(size));
    HostShelfHarness h;
    h.SetScreenSize(size);
    h.Dir("MANY");
    for (int i = 0; i < 60; ++i) {
      char name[32];
      snprintf(name, sizeof name, "MANY/file number %02d.txt", i);
      h.File(name, "z");
    }
    const ShelfLayout l = LayoutFor(size);
    h.console.Key(kDown).Wait(300).Key(kRight).Wait(300);
    for (int i = 0; i < l.PaneRows(); ++i) h.console.Key(kDown);
    h.console.Snap().Key(kLeft).Wait(300).Snap();
    h.Run();
    const auto& snaps = h.console.snaps();
    ASSERT_EQ(snaps.size(), 2u);
    const Screen& s = snaps[0];
    // The list scrolled one line: the highlight on the last row, the arrows.
    EXPECT_EQ(s.AttrAt(34, l.LastItemRow()), kHigh);
    EXPECT_EQ(s.Char(33, 10), 0x18);
    EXPECT_EQ(s.Char(33, l.LastItemRow()), 0x19);
    char highlighted[32];
    snprintf(highlighted, sizeof highlighted, "file number %02d.txt", l.PaneRows());
    if (l.HostColumn()) {
      EXPECT_EQ(s.RowText(l.LastItemRow(), l.HostCol(), l.HostCol() + 17), highlighted);
    }
    const Screen& left = snaps[1];
    EXPECT_EQ(left.RowText(l.LastItemRow(), 34, 35), "  ");
    EXPECT_EQ(left.AttrAt(36, l.LastItemRow()), 0x1B) << "marked in the frame colour";
    if (l.HostColumn()) {
      EXPECT_EQ(left.RowText(l.LastItemRow(), l.HostCol(), l.HostCol() + 17), highlighted);
      EXPECT_EQ(left.AttrAt(l.HostCol(), l.LastItemRow()), 0x1B);
    }
  }
}

// A resize draws the screen anew at the new size as a start there would,
// and back at 80 x 25 it is the design's screen again.
TEST(WideMainScreen, AResizeDrawsTheScreenAnew) {
  auto same_but_the_clock = [](const Screen& a, const Screen& b) {
    ASSERT_EQ(a.size(), b.size());
    for (int row = 1; row <= a.rows(); ++row) {
      if (row == 6) continue;  // the date and time line
      if (row == LayoutFor(a.size()).FooterRow()) {
        // The free space of the disk moves on between the runs.
        EXPECT_EQ(a.RowText(row, 33), b.RowText(row, 33));
        continue;
      }
      EXPECT_EQ(a.RowText(row), b.RowText(row)) << row;
      for (int col = 1; col <= a.cols(); ++col) {
        ASSERT_EQ(a.AttrAt(col, row), b.AttrAt(col, row)) << col << ", " << row;
      }
    }
  };
  std::vector<Screen> fresh;
  for (ScreenSize size : kSizes) {
    Docs d(size);
    d.h.Run();
    fresh.push_back(d.h.console.snaps().at(0));
  }
  Docs d(kSizes[0]);
  d.h.console.Resize(kSizes[1]).Wait(100).Snap().Resize(kSizes[2]).Wait(100).Snap();
  d.h.console.Resize(kSizes[0]).Wait(100).Snap();
  d.h.Run();
  const auto& snaps = d.h.console.snaps();
  ASSERT_EQ(snaps.size(), 4u);
  {
    SCOPED_TRACE("120 x 40");
    same_but_the_clock(snaps[1], fresh[1]);
  }
  {
    SCOPED_TRACE("200 x 60");
    same_but_the_clock(snaps[2], fresh[2]);
  }
  {
    SCOPED_TRACE("back at 80 x 25");
    same_but_the_clock(snaps[3], fresh[0]);
  }
}

// A resize while a dialog is open waits until the dialog is closed: what
// the dialog keeps of the screen under it belongs to the old size.
TEST(WideMainScreen, AResizeWaitsForAnOpenDialog) {
  Docs fresh(kSizes[1]);
  fresh.h.Run();
  const Screen& want = fresh.h.console.snaps().at(0);

  Docs d(kSizes[0]);
  d.h.console.Type("a").Snap().Resize(kSizes[1]).Wait(100).Snap();
  d.h.console.Key(0x011B).Wait(100).Snap();
  d.h.Run();
  const auto& snaps = d.h.console.snaps();
  ASSERT_EQ(snaps.size(), 4u);
  for (int i : {1, 2}) {
    SCOPED_TRACE("snap " + std::to_string(i));
    EXPECT_EQ(snaps[i].size(), kSizes[0]);
    EXPECT_EQ(snaps[i].RowText(21, 32, 48), " File Attributes ");
  }
  EXPECT_EQ(snaps[1].cells(), snaps[2].cells());
  const Screen& after = snaps[3];
  ASSERT_EQ(after.size(), kSizes[1]);
  for (int row = 1; row <= after.rows(); ++row) {
    if (row == 6 || row == LayoutFor(after.size()).FooterRow()) continue;
    EXPECT_EQ(after.RowText(row), want.RowText(row)) << row;
  }
}

}  // namespace
}  // namespace shelfwise::testing
