// The viewer on terminals larger than 80 x 25: the text window takes every
// row and column between the status line and the key line, the numbers and
// the keys keep to the edges, the mouse finds the bars where they are drawn,
// and a resize lays everything out again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer_harness.h"

namespace lumapage {
namespace {

using screenkit::Screen;
using screenkit::ScreenSize;
using testing::NumberedLines;
using testing::ProgramFixture;
namespace keys = testing::keys;

const std::vector<ScreenSize> kSizes = {{80, 25}, {120, 40}, {200, 60}};

std::string Name(ScreenSize size) {
  return std::to_string(size.cols) + " x " + std::to_string(size.rows);
}

// The status line of a screen `cols` wide: the name at the left, the title
// in the middle, the numbers at the right edge.
std::string StatusRow(int cols, const std::string& name, int64_t row, int col) {
  const int extra = cols - 80;
  std::string line(static_cast<size_t>(cols), ' ');
  auto put = [&](int at, const std::string& text) { line.replace(at - 1, text.size(), text); };
  put(26 + extra / 2, "L U M A P A G E   2.0 ");
  put(58 + extra, "Row: " + std::to_string(row));
  put(70 + extra, "Col: " + std::to_string(col));
  put(2, name);
  return line;
}

std::string KeyLine(int cols) {
  const int extra = cols - 80;
  std::string line(static_cast<size_t>(cols), ' ');
  line.replace(1, 8, "Esc Quit");
  line.replace(static_cast<size_t>(36 + extra / 2), 7, "F1 Help");
  line.replace(static_cast<size_t>(68 + extra), 11, "F3 New File");
  return line;
}

// A text row of the window: the frame, the text padded to the interior,
// and the right edge (frame or bar).
std::string TextRow(int cols, const std::string& text, char right) {
  std::string row = "\xB3" + text;
  row.resize(static_cast<size_t>(cols - 1), ' ');
  return row + right;
}

// Checks every row of a screen showing "Line <top>" ... at the top of the
// window, as the viewer draws it at `size`.
void ExpectLayout(const Screen& s, ScreenSize size, const std::string& name, int top) {
  const int cols = size.cols;
  const int rows = size.rows;
  ASSERT_EQ(s.cols(), cols);
  ASSERT_EQ(s.rows(), rows);
  EXPECT_EQ(s.RowText(1), StatusRow(cols, name, top, 1));
  EXPECT_EQ(s.RowText(2), "\xD5" + std::string(static_cast<size_t>(cols - 2), '\xCD') + "\xB8");
  const int text_rows = rows - 4;
  for (int i = 0; i < text_rows; ++i) {
    SCOPED_TRACE("window row " + std::to_string(i + 1));
    // The vertical bar: its arrows at the ends, the track or the slider between.
    char right = s.Char(cols, 3 + i) == 0xB2 ? '\xB2' : '\xB0';
    if (i == 0) right = '\x1E';
    if (i == text_rows - 1) right = '\x1F';
    EXPECT_EQ(s.RowText(3 + i), TextRow(cols, "Line " + std::to_string(top + i), right));
  }
  EXPECT_EQ(s.AttrAt(cols, 3), 0x13);
  EXPECT_EQ(s.AttrAt(2, 3), 0x30);
  const std::string bottom = s.RowText(rows - 1);
  EXPECT_EQ(bottom.substr(0, 4), "\xD4\x11\xB2\xB0");
  EXPECT_EQ(bottom.substr(4, static_cast<size_t>(cols - 6)),
            std::string(static_cast<size_t>(cols - 6), '\xB0'));
  EXPECT_EQ(bottom.substr(static_cast<size_t>(cols - 2)), "\x10\xBE");
  EXPECT_EQ(s.RowText(rows), KeyLine(cols));
  for (int col : {2, 37 + (cols - 80) / 2, 69 + (cols - 80)}) {
    EXPECT_EQ(s.AttrAt(col, rows), 0x0E) << col;
  }
}

TEST(WideScreen, TheWindowTakesEveryRowAndColumn) {
  for (ScreenSize size : kSizes) {
    SCOPED_TRACE(Name(size));
    ProgramFixture f;
    f.SetScreenSize(size);
    f.Put("README.TXT", NumberedLines(300));
    f.console.Snap().Key(keys::kPgDn).Snap();
    EXPECT_EQ(f.Run({"readme.txt"}), 0);
    ExpectLayout(f.console.snaps().at(0), size, "README.TXT", 1);
    // A page is the window's rows less one.
    ExpectLayout(f.console.snaps().at(1), size, "README.TXT", 1 + size.rows - 5);
  }
}

TEST(WideScreen, ALongLineFillsTheWidthAndScrollsByIt) {
  std::string line;
  for (int i = 0; i < 600; ++i) line += static_cast<char>('a' + i % 26);
  for (ScreenSize size : kSizes) {
    SCOPED_TRACE(Name(size));
    ProgramFixture f;
    f.SetScreenSize(size);
    f.Put("LONG.TXT", line + "\r\nshort\r\n");
    f.console.Snap().Key(keys::kEnd).Snap();
    EXPECT_EQ(f.Run({"LONG.TXT"}), 0);
    const size_t width = static_cast<size_t>(size.cols - 2);
    const Screen& start = f.console.snaps().at(0);
    EXPECT_EQ(start.RowText(3, 2, size.cols - 1), line.substr(0, width));
    // End: the line's last character in the window's last column.
    const Screen& end = f.console.snaps().at(1);
    EXPECT_EQ(end.RowText(3, 2, size.cols - 1), line.substr(600 - width));
    EXPECT_EQ(end.RowText(1),
              StatusRow(size.cols, "LONG.TXT", 1, 600 - static_cast<int>(width) + 1));
  }
}

// The bars lie on the right edge and the last frame row at every size, and
// a click finds them there.
TEST(WideScreen, TheMouseFindsTheBarsWhereTheyAreDrawn) {
  struct Case {
    const char* what;
    int col_from_right;   // 0: the last column
    int row_from_bottom;  // 0: the last row
    int64_t status_row;
    int status_col;
  };
  const std::vector<Case> cases = {
      {"down arrow", 0, 2, 2, 1},
      {"right arrow", 1, 1, 1, 11},
  };
  for (ScreenSize size : kSizes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(Name(size) + ", " + c.what);
      ProgramFixture f;
      f.SetScreenSize(size);
      f.Put("M.TXT", NumberedLines(300));
      const int col = size.cols - c.col_from_right;
      const int row = size.rows - c.row_from_bottom;
      f.console.Mouse(col, row, platform::kMouseLeft).Mouse(col, row, 0).Snap();
      EXPECT_EQ(f.Run({"M.TXT"}), 0);
      EXPECT_EQ(f.console.snaps().at(0).RowText(1),
                StatusRow(size.cols, "M.TXT", c.status_row, c.status_col));
    }
  }
}

// A resize lays the screen out anew at the new size, and back at 80 x 25 the
// screen is the design's again, cell for cell.
TEST(WideScreen, AResizeRedrawsAtTheNewSize) {
  ProgramFixture f;
  f.Put("R.TXT", NumberedLines(300));
  f.console.Key(keys::kDown).Snap();
  for (ScreenSize size : {kSizes[1], kSizes[2], kSizes[0]}) f.console.Resize(size).Snap();
  EXPECT_EQ(f.Run({"R.TXT"}), 0);
  const auto& snaps = f.console.snaps();
  ASSERT_EQ(snaps.size(), 4u);
  ExpectLayout(snaps[0], kSizes[0], "R.TXT", 2);
  ExpectLayout(snaps[1], kSizes[1], "R.TXT", 2);
  ExpectLayout(snaps[2], kSizes[2], "R.TXT", 2);
  EXPECT_EQ(snaps[3].cells(), snaps[0].cells());
}

// The help screen covers the whole screen; a resize under it draws it again
// over the window laid out anew, and the window is whole when it goes.
TEST(WideScreen, HelpCoversTheScreenAndSurvivesAResize) {
  ProgramFixture f;
  f.Put("H.TXT", NumberedLines(300));
  f.console.Snap().Key(keys::kF1).Snap().Resize(kSizes[2]).Snap().Key(keys::kEsc).Snap();
  EXPECT_EQ(f.Run({"H.TXT"}), 0);
  const auto& snaps = f.console.snaps();
  ASSERT_EQ(snaps.size(), 4u);
  const Screen& help80 = snaps[1];
  const Screen& help200 = snaps[2];
  EXPECT_EQ(help80.RowText(2).substr(23, 13), " L U M A P A ");
  EXPECT_EQ(help200.RowText(2).substr(23, 13), " L U M A P A ");
  // The help's frame on the screen's edges, its text where it was.
  EXPECT_EQ(help200.Char(1, 1), 0xD5);
  EXPECT_EQ(help200.Char(200, 1), 0xB8);
  EXPECT_EQ(help200.Char(1, 60), 0xD4);
  EXPECT_EQ(help200.Char(200, 60), 0xBE);
  for (int row = 4; row <= 24; ++row) {
    EXPECT_EQ(help200.RowText(row, 2, 79), help80.RowText(row, 2, 79)) << row;
  }
  ExpectLayout(snaps[3], kSizes[2], "H.TXT", 1);
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

// A dialog open over the window stays where it is through a resize, over
// the window laid out anew, and gives that window back when it closes.
TEST(WideScreen, ADialogStaysOverTheWindowThroughAResize) {
  ProgramFixture f;
  f.Put("D.TXT", NumberedLines(300));
  f.Put("OTHER.TXT", "other\r\n");
  f.console.Key(keys::kF3).Snap().Resize({120, 40}).Snap().Key(keys::kEsc).Key(keys::kEnter).Snap();
  EXPECT_EQ(f.Run({"D.TXT"}), 0);
  const auto& snaps = f.console.snaps();
  ASSERT_EQ(snaps.size(), 3u);
  const Screen& before = snaps[0];
  const Screen& after = snaps[1];
  // The dialog (its frame one cell outside columns 20 to 59, rows 3 to 22)
  // as it was.
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(after.RowText(row, 19, 60), before.RowText(row, 19, 60)) << row;
  }
  EXPECT_NE(before.RowText(4, 19, 60).find("OTHER"), std::string::npos) << before.Snapshot();
  // Around it the window at the new size.
  EXPECT_EQ(after.RowText(38, 1, 10), "\xB3Line 36  ");
  EXPECT_EQ(after.Char(120, 38), 0x1F);
  EXPECT_EQ(after.RowText(1, 98, 120), "Row: 1      Col: 1     ");
  // Closed, the window under it is whole again.
  ExpectLayout(snaps[2], {120, 40}, "D.TXT", 1);
}

}  // namespace
}  // namespace lumapage
