// Opening files, the options that change how bytes become lines, and the
// rows at the cursor.
#include "viewer/engine/file_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace lumapage {
namespace {

using testing::EngineFixture;
using testing::ReportedError;

// Each case fails one step: the open, the size query or the check for content. The status returned
// must carry the same code as the single error reported.
TEST(OpenFile, FailuresAreReportedAndLeaveNoFileOpen) {
  struct Case {
    const char* name;
    ViewerStatus open_code;
    ViewerStatus size_code;
    std::string content;
    ReportedError error;
  };
  const std::vector<Case> cases = {
      {"missing", kErrorFileNotFound, kOk, "x", {2, "Unable to open file"}},
      {"refused", kErrorAccessDenied, kOk, "x", {5, "Unable to open file"}},
      {"size unknown", kOk, kErrorGeneralFailure, "x", {31, "Unable to open file"}},
      {"empty", kOk, kOk, "", {1000, "File is empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    f.open_code = c.open_code;
    f.memory.FailSize(c.size_code);
    EXPECT_EQ(Code(f.Open(c.content)), c.error.code);
    EXPECT_EQ(f.errors, std::vector<ReportedError>{c.error});
    EXPECT_FALSE(f.buffer.file_open());
    EXPECT_EQ(f.buffer.last_pos(), -1);
  }
}

TEST(OpenFile, StartsAtLineOneAndKeepsTheOptions) {
  EngineFixture f;
  ASSERT_EQ(f.Open("first\r\nsecond"), kOk);
  f.buffer.OptionsOn(kOptionHexMode | kOptionStripHighBit);
  // No field is left at 0 or 1, so the values expected below can only come from the second open.
  f.buffer.place = {5, 9, 3, 7, 8};
  // This fetch caches a page of the old file, whose offset 0 holds 'f'; reading 'r' there later
  // shows that the page was dropped.
  f.cursor().MoveTo(4);
  ASSERT_EQ(f.cursor().Fetch(), kOk);

  f.memory.Replace("readme");
  ASSERT_EQ(f.buffer.OpenFile("docs\\readme.txt"), kOk);
  EXPECT_EQ(f.buffer.FileName(), "DOCS\\README.TXT");
  EXPECT_EQ(f.opened_names.back(), "DOCS\\README.TXT");
  EXPECT_EQ(f.buffer.last_pos(), 5);
  EXPECT_EQ(f.buffer.place.top_pos, 0);
  EXPECT_EQ(f.buffer.place.top_line, 1);
  EXPECT_EQ(f.buffer.place.line_total, 0);
  EXPECT_EQ(f.buffer.place.other_line_total, 0);
  EXPECT_EQ(f.buffer.options(), kDefaultOptions | kOptionHexMode | kOptionStripHighBit);
  EXPECT_EQ(f.buffer.char_mask(), 0x7F);
  // Nothing of the old file is taken from the cache.
  f.cursor().MoveTo(0);
  ASSERT_EQ(f.cursor().Fetch(), kOk);
  EXPECT_EQ(f.cursor().cur_char(), 'r');
}

TEST(OpenFile, WithoutPageBuffersReadsFailInsteadOfCrashing) {
  // The shortage shows in created, yet opening still succeeds; the error is reported only when the
  // first Fetch needs a page.
  EngineFixture f(kPageCost);  // too little for two buffers
  EXPECT_EQ(f.created, kErrorNoMemory);
  ASSERT_EQ(f.Open("text"), kOk);
  f.cursor().MoveTo(0);
  EXPECT_EQ(f.cursor().Fetch(), kErrorNoMemory);
  EXPECT_EQ(f.errors, (std::vector<ReportedError>{{8, "Error reading file"}}));
}

TEST(Options, HexModeSwapsTotalsAndStrippingForgetsTheTextTotal) {
  EngineFixture f;
  // The literal is split because a hexadecimal escape takes in every hex digit behind it, and b is
  // one.
  ASSERT_EQ(f.Open("a\x8D"
                   "b\r\nc"),
            kOk);
  ASSERT_EQ(f.buffer.CountLines(), kOk);
  EXPECT_EQ(f.buffer.place.line_total, 2);

  // The text total 2 moves to other_line_total, and the row total, still 0 for not counted, takes
  // its place.
  EXPECT_TRUE(f.buffer.OptionsOn(kOptionHexMode));
  EXPECT_FALSE(f.buffer.OptionsOn(kOptionHexMode));  // no real change
  EXPECT_EQ(f.buffer.place.line_total, 0);
  EXPECT_EQ(f.buffer.place.other_line_total, 2);
  ASSERT_EQ(f.buffer.CountLines(), kOk);
  EXPECT_EQ(f.buffer.place.line_total, 1);  // one row of 6 bytes

  // Stripping in hexadecimal mode: the text total kept aside is stale now.
  f.buffer.OptionsOn(kOptionStripHighBit);
  EXPECT_EQ(f.buffer.char_mask(), 0x7F);
  EXPECT_EQ(f.buffer.place.other_line_total, 0);
  // The totals swap back with the text one cleared, so the count runs afresh: 8Dh now reads as CR,
  // and a, b and c each have a line.
  EXPECT_TRUE(f.buffer.OptionsOff(kOptionHexMode));
  ASSERT_EQ(f.buffer.CountLines(), kOk);
  EXPECT_EQ(f.buffer.place.line_total, 3);
  // In text mode the stale total is line_total itself, so that is the one cleared.
  f.buffer.OptionsOff(kOptionStripHighBit);
  EXPECT_EQ(f.buffer.char_mask(), 0xFF);
  EXPECT_EQ(f.buffer.place.line_total, 0);
}

// Nothing checks n here, so it must not exceed the size of the row.
std::string Cells(const RowText& row, int n = 78) {
  return std::string(row.begin(), row.begin() + n);
}

TEST(RowAtCursor, TextRowsFollowTheLinesWithNextLine) {
  EngineFixture f;
  // The CR of the first line is at 7, the second line runs from 9 to 208, and the last fills 211
  // to 214, so the file ends at 215.
  ASSERT_EQ(f.Open("one\ttab\r\n" + std::string(200, 'w') + "\r\nlast"), kOk);
  LineReader& c = f.cursor();
  RowText row;
  std::vector<std::string> rows;
  std::vector<int64_t> after;
  f.buffer.SetCursorToTop();
  for (int i = 0; i < 4; ++i) {
    // Starting at column 100, the second row passes 100 letters and draws 78, leaving the cursor
    // at 187; NextLine goes on from there to 211.
    ASSERT_EQ(f.buffer.FormatRowAtCursor(100, row), kOk);
    after.push_back(c.cur_pos());
    rows.push_back(Cells(row));
    ASSERT_EQ(c.NextLine(), kOk);
  }
  EXPECT_EQ(rows[0], std::string(78, ' '));
  EXPECT_EQ(rows[1], std::string(78, 'w'));
  EXPECT_EQ(rows[3], std::string(78, ' '));  // below the end of the file
  // The row stops at the CR, or behind its last column.
  EXPECT_EQ(after, (std::vector<int64_t>{7, 9 + 178, 215, 215}));

  f.buffer.OptionsOff(kOptionExpandTabs);
  f.buffer.SetCursorToTop();
  // An unexpanded tab takes one cell, so seven characters and one blank fill the eight compared.
  ASSERT_EQ(f.buffer.FormatRowAtCursor(0, row), kOk);
  EXPECT_EQ(Cells(row, 8), "one\ttab ");
}

TEST(RowAtCursor, HexRowsAdvanceByTheirBytesEvenWhenScrolledAway) {
  EngineFixture f;
  // 1Ah, the DOS end-of-file character, is plain data here: 40 bytes make two rows of 16 and one
  // of 8.
  ASSERT_EQ(f.Open(std::string(40, '\x1A')), kOk);
  f.buffer.OptionsOn(kOptionHexMode);
  f.buffer.place.top_pos = 21;  // inside row 2
  // Rounds 21 down to the row start 16, which is the 000010 drawn below.
  f.buffer.SetCursorToTop();
  EXPECT_EQ(f.cursor().cur_pos(), 16);
  RowText row;
  ASSERT_EQ(f.buffer.FormatRowAtCursor(0, row), kOk);
  EXPECT_EQ(Cells(row, 12), "000010   1A ");
  EXPECT_EQ(f.cursor().cur_pos(), 32);
  // Column 80 is past the row's text, so the cells are blank, but the cursor must still pass the
  // last 8 bytes, from 32 to 40.
  ASSERT_EQ(f.buffer.FormatRowAtCursor(80, row), kOk);
  EXPECT_EQ(Cells(row), std::string(78, ' '));
  EXPECT_EQ(f.cursor().cur_pos(), 40);
  ASSERT_EQ(f.buffer.FormatRowAtCursor(0, row), kOk);
  EXPECT_EQ(Cells(row), std::string(78, ' '));
  EXPECT_EQ(f.cursor().cur_pos(), 40);
}

}  // namespace
}  // namespace lumapage
