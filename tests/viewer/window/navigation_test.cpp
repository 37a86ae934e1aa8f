// Vertical navigation of the browser window: moves by lines and pages, to
// either end and to an offset, the scroll bar that maps the file by bytes,
// and the invariants every move keeps.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "viewer/window/key_table.h"
#include "viewer_harness.h"

namespace lumapage {
namespace {

using testing::BrowserFixture;
using testing::NumberedLines;
using testing::Trimmed;

using testing::LineStarts;

TEST(Navigation, MovesStopAtTheEdgesOfTheFile) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::function<ViewerStatus(FileBrowser&)>> moves;
    int64_t top_line;
    std::string first_row;
    int64_t line_total;
    int slider_row = 0;  // where the vertical slider stands; 0: not looked at
  };
  auto pg_dn = [](FileBrowser& b) { return b.PageDown(); };
  auto pg_up = [](FileBrowser& b) { return b.PageUp(); };
  auto down = [](FileBrowser& b) { return b.LineDown(); };
  auto up = [](FileBrowser& b) { return b.LineUp(); };
  auto to_end = [](FileBrowser& b) { return b.ToEnd(false); };
  auto to_top = [](FileBrowser& b) { return b.ToTop(); };
  const std::vector<Case> cases = {
      {"PgDn from line 1", NumberedLines(100), {pg_dn}, 21, "Line 21", 0},
      {"PgDn and PgUp", NumberedLines(100), {pg_dn, pg_up}, 1, "Line 1", 0},
      {"PgDn past a short file", NumberedLines(5), {pg_dn}, 6, "", 6},
      {"then Down does nothing", NumberedLines(5), {pg_dn, down}, 6, "", 6},
      {"Up at the top", NumberedLines(30), {up}, 1, "Line 1", 0},
      {"Ctrl+PgUp at the top", NumberedLines(30), {to_top}, 1, "Line 1", 0},
      {"three down, one up", NumberedLines(30), {down, down, down, up}, 3, "Line 3", 0},
      // The end of a hundred lines: the slider shows how far into the file
      // the top line starts (711 of 891), at the last line the bottom.
      {"Ctrl+PgDn", NumberedLines(100), {to_end}, 81, "Line 81", 101, 18},
      {"Ctrl+PgDn then PgDn", NumberedLines(100), {to_end, pg_dn}, 101, "", 101, 22},
      {"Ctrl+PgDn, no final line end",
       NumberedLines(100).substr(0, 890),
       {to_end},
       81,
       "Line 81",
       101},
      {"Ctrl+PgDn then Ctrl+PgUp", NumberedLines(100), {to_end, to_top}, 1, "Line 1", 101},
      {"one letter", "A", {down, pg_dn, to_end}, 1, "A", 1},
      {"A CR LF", "A\r\n", {pg_dn}, 2, "", 2},
      {"A CR LF B", "A\r\nB", {down, down}, 2, "B", 2},
      {"Ctrl+PgDn, LF lines", NumberedLines(100, "\n"), {to_end}, 81, "Line 81", 101},
      {"Ctrl+PgDn, short LF file", "a\nb\nc", {to_end}, 1, "a", 3},
      {"LF alone ends a line", "a\nb\nc", {down, down, down}, 3, "c", 3},
      {"CR alone ends a line", "a\rb\rc", {down, down, down}, 3, "c", 3},
      {"LF LF run", "a\n\n\nb", {down, down, down, down}, 4, "b", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BrowserFixture f(c.text);
    for (auto& move : c.moves) ASSERT_EQ(move(f.browser), kOk);
    EXPECT_EQ(f.browser.TopLine(), c.top_line);
    EXPECT_EQ(Trimmed(f.Row(1)), c.first_row);
    EXPECT_EQ(f.browser.LineTotal(), c.line_total);
    if (c.slider_row != 0) {
      EXPECT_EQ(f.kit.screen().Char(80, c.slider_row), 0xB2);
    }
    EXPECT_TRUE(f.errors.empty());
  }
}

// After every move the window shows what a full redraw from its place
// shows, and the place is a line start with the right number.
TEST(Navigation, EveryMoveKeepsThePlaceAndTheScreenTrue) {
  std::mt19937 random(7);
  std::string text;
  while (text.size() < 30000) {
    const int kind = static_cast<int>(random() % 30);
    const size_t length = kind == 0 ? 5000 + random() % 3000 : random() % 120;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 26);
    // CR, CR LF and LF ends; LF CR is a LF and an empty line ended by CR.
    text += kind == 1                 ? "\r"
            : kind == 2               ? "\t\r\n"
            : kind == 3               ? "\n\r"
            : kind >= 4 && kind <= 13 ? "\n"
                                      : "\r\n";
  }
  text += "tail";
  const std::vector<int64_t> starts = LineStarts(text);
  for (bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "hexadecimal" : "text");
    BrowserFixture f(text, 2 * kPageCost);  // two pages: most moves miss the cache
    if (hex) {
      ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
    }
    const std::vector<std::function<ViewerStatus(FileBrowser&)>> moves = {
        [](FileBrowser& b) { return b.LineDown(); },
        [](FileBrowser& b) { return b.LineUp(); },
        [](FileBrowser& b) { return b.PageDown(); },
        [](FileBrowser& b) { return b.PageUp(); },
        [](FileBrowser& b) { return b.ToEnd(false); },
        [](FileBrowser& b) { return b.ToTop(); },
        [&](FileBrowser& b) { return b.VerticalBarClick(random() % text.size()); },
    };
    // First the edges: the end, past it, back up by lines and down again.
    const std::vector<size_t> edges = {4, 2, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 3, 5, 1, 2, 0, 4, 0};
    for (int step = 0; step < 300; ++step) {
      const size_t which = step < static_cast<int>(edges.size()) ? edges[static_cast<size_t>(step)]
                           : random() % 10 < 6                   ? random() % 2
                                                                 : random() % moves.size();
      ASSERT_EQ(moves[which](f.browser), kOk) << "step " << step;
      f.browser.UpdateScrollBars();  // as the command loop does after each command
      const screenkit::Screen after_move = f.kit.screen();
      const int64_t top = f.browser.TopPos();
      const int64_t line = f.browser.TopLine();
      const int64_t bottom = f.browser.BottomPos();
      if (hex) {
        EXPECT_EQ(top % 16, 0);
        EXPECT_EQ(line, top / 16 + 1);
      } else {
        ASSERT_GE(line, 1);
        ASSERT_LE(line, static_cast<int64_t>(starts.size()));
        EXPECT_EQ(top, starts[static_cast<size_t>(line - 1)]) << "step " << step;
      }
      ASSERT_EQ(f.browser.Redraw(), kOk);
      ASSERT_EQ(f.browser.BottomPos(), bottom) << "step " << step << " move " << which;
      if (f.kit.screen().cells() != after_move.cells()) {
        for (int row = 1; row <= 25; ++row) {
          EXPECT_EQ(f.kit.screen().RowText(row), after_move.RowText(row)) << "row " << row;
        }
        FAIL() << "step " << step << " move " << which;
      }
    }
    EXPECT_TRUE(f.errors.empty());
  }
}

TEST(Navigation, HexadecimalRowsOfAFortyByteFile) {
  BrowserFixture f(std::string(40, 'x'));
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  ASSERT_EQ(f.browser.PageDown(), kOk);
  EXPECT_EQ(f.browser.TopLine(), 3);
  EXPECT_EQ(f.browser.TopPos(), 32);
  EXPECT_EQ(f.browser.LineTotal(), 3);
  ASSERT_EQ(f.browser.LineDown(), kOk);
  EXPECT_EQ(f.browser.TopLine(), 3);
  EXPECT_EQ(f.Row(1).substr(0, 6), "000020");
  ASSERT_EQ(f.browser.PageUp(), kOk);
  EXPECT_EQ(f.browser.TopLine(), 1);
  EXPECT_EQ(Trimmed(f.Row(4)), "");
}

TEST(Navigation, VerticalBarMapsTheFileByBytes) {
  const std::string text = NumberedLines(200);  // lines of 8 to 10 bytes
  struct Case {
    int64_t value;
    bool hex;
    int64_t top_pos;
    int64_t top_line;
  };
  const int64_t last = static_cast<int64_t>(text.size()) - 1;
  const std::vector<Case> cases = {
      {0, false, 0, 1},
      {100, false, 99, 13},          // the line that holds offset 100
      {last, false, last + 1, 201},  // the end of the file at the top row
      {1, true, 16, 2},              // rounded up to a row start
      {0, true, 0, 1},
      {last, true, (last / 16) * 16, last / 16 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << (c.hex ? " hex" : ""));
    BrowserFixture f(text);
    if (c.hex) {
      ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
    }
    ASSERT_EQ(f.browser.PageDown(), kOk);
    ASSERT_EQ(f.browser.VerticalBarClick(c.value), kOk);
    EXPECT_EQ(f.browser.TopPos(), c.top_pos);
    EXPECT_EQ(f.browser.TopLine(), c.top_line);
  }
}

TEST(Navigation, SwitchingModesKeepsThePlace) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += std::string(9, static_cast<char>('a' + i)) + "\r\n";
  BrowserFixture f(text);  // lines of 11 bytes: line 10 starts at 99, line 11 at 110
  ASSERT_EQ(f.browser.VerticalBarClick(100), kOk);
  ASSERT_EQ(f.browser.TopPos(), 99);
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  EXPECT_EQ(f.browser.TopLine(), 7);  // offset 60h
  EXPECT_EQ(f.browser.TopPos(), 0x60);
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  EXPECT_EQ(f.browser.TopPos(), 88);  // the line that holds 60h
  EXPECT_EQ(f.browser.TopLine(), 9);
  EXPECT_EQ(Trimmed(f.Row(1)), "iiiiiiiii");
}

TEST(Navigation, BackFromTheLastHexRowToAWholeLine) {
  // 321 bytes: the last row holds only the last byte, which lies inside the
  // last text line; with the line total known the walk starts at the end.
  std::string text = NumberedLines(30);
  text.resize(300);
  text += std::string(21, 'z');
  ASSERT_EQ(text.size() % 16, 1u);
  BrowserFixture f(text);
  ASSERT_EQ(f.browser.ToEnd(false), kOk);
  const int64_t total = f.browser.LineTotal();
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  ASSERT_EQ(f.browser.VerticalBarClick(f.browser.LastPos()), kOk);
  ASSERT_EQ(f.browser.TopPos(), f.browser.LastPos());
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);  // the text total is known again
  const std::vector<int64_t> starts = LineStarts(text);
  EXPECT_EQ(f.browser.LineTotal(), total);
  EXPECT_EQ(f.browser.TopLine(), total - 1);
  EXPECT_EQ(f.browser.TopPos(), starts[static_cast<size_t>(total - 2)]);
}

TEST(Navigation, ReadErrorIsReportedAndPending) {
  struct Case {
    const char* what;
    std::function<ViewerStatus(FileBrowser&)> move;
    bool returns_error;
    int64_t top_line;
  };
  const std::vector<Case> cases = {
      // The window is placed, the redraw fails.
      {"page down", [](FileBrowser& b) { return b.PageDown(); }, true, 21},
      {"end", [](FileBrowser& b) { return b.ToEnd(false); }, true, 1},
      // The walk of a bar click fails and leaves the place; the redraw at
      // the old place reads only good pages.
      {"bar", [](FileBrowser& b) { return b.VerticalBarClick(b.LastPos() - 100); }, false, 1},
  };
  std::string text;
  for (int i = 0; i < 300; ++i) text += std::string(998, 'x') + "\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BrowserFixture f(text);
    f.memory.FailReadsFrom(8 * kPageSize, kErrorGeneralFailure);
    const ViewerStatus rc = c.move(f.browser);
    EXPECT_EQ(rc != kOk, c.returns_error);
    ASSERT_FALSE(f.errors.empty());
    EXPECT_EQ(f.errors.front().code, 31);
    EXPECT_EQ(f.errors.front().message, "Error reading file");
    EXPECT_EQ(f.browser.error_code(), 31);
    EXPECT_EQ(f.browser.TopLine(), c.top_line);
  }
}

}  // namespace
}  // namespace lumapage
