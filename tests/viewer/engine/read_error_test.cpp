// Failing reads and files that change while they are viewed: the error is
// reported first, then the walk returns its code with the cursor where it
// began; no stale or foreign bytes are taken for the file's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace lumapage {
namespace {

using testing::EngineFixture;
using testing::ReportedError;

std::string Lines(int count, size_t length) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += std::string(length, static_cast<char>('a' + i % 26)) + "\r\n";
  return text;
}

TEST(ReadError, WalksReportAndReturnTheDosCode) {
  struct Case {
    const char* name;
    int64_t start;  // where the cursor stands before the walk
    ViewerStatus (*walk)(EngineFixture&);
  };
  const std::vector<Case> cases = {
      {"NextLine into the failing page", 8000,
       [](EngineFixture& f) { return f.cursor().NextLine(); }},
      {"PrevLine across it", 13000, [](EngineFixture& f) { return f.cursor().PrevLine(); }},
      {"CountLines", 0, [](EngineFixture& f) { return f.buffer.CountLines(); }},
      {"a row", 8190,
       [](EngineFixture& f) {
         RowText row;
         return f.buffer.FormatRowAtCursor(0, row);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    // Lines of 1000 bytes around one of 4999 that runs from 8000 over page 2.
    std::string text = Lines(8, 998) + std::string(4997, 'L') + "\r\n" + Lines(8, 998);
    ASSERT_EQ(f.Open(text), kOk);
    f.memory.FailReadsFrom(2 * kPageSize, kErrorGeneralFailure);
    f.cursor().MoveTo(c.start);
    EXPECT_EQ(Code(c.walk(f)), 31);
    EXPECT_EQ(f.errors, (std::vector<ReportedError>{{31, "Error reading file"}}));
    EXPECT_EQ(f.cursor().cur_pos(), c.start);
    EXPECT_EQ(f.buffer.place.line_total, 0);

    // Once the disk reads again, the same walk succeeds: no failed page was kept.
    f.memory.FailReadsFrom(0, kOk);
    f.errors.clear();
    f.cursor().MoveTo(c.start);
    EXPECT_EQ(c.walk(f), kOk);
    EXPECT_TRUE(f.errors.empty());
  }
}

TEST(ReadError, ShrunkFileGivesTheReadErrorNotItsOldBytes) {
  EngineFixture f(3 * kPageCost);
  ASSERT_EQ(f.Open(std::string(3 * kPageSize, 'x')), kOk);
  LineReader& c = f.cursor();
  c.MoveTo(10);
  ASSERT_EQ(c.Fetch(), kOk);
  EXPECT_EQ(c.cur_char(), 'x');

  f.memory.Shrink(5000);
  c.MoveTo(kPageSize + 100);  // still in the file, but its page came up short
  EXPECT_EQ(c.Fetch(), kErrorReadFault);
  c.MoveTo(2 * kPageSize + 1);  // beyond the new end
  EXPECT_EQ(c.Fetch(), kErrorReadFault);
  EXPECT_EQ(f.buffer.CountLines(), kErrorReadFault);
  EXPECT_EQ(f.errors.size(), 3u);
  for (const ReportedError& e : f.errors) EXPECT_EQ(e.message, "Error reading file");

  f.memory.Shrink(0);
  c.MoveTo(0);
  EXPECT_EQ(c.NextLine(), kErrorReadFault);  // the walk leaves the cached page
  EXPECT_EQ(c.cur_pos(), 0);
}

TEST(ReadError, GrownFileIsReadOnlyUpToItsSizeAtOpen) {
  EngineFixture f;
  ASSERT_EQ(f.Open("ab"), kOk);
  f.memory.Replace("ab\r\nmore\r\n");
  LineReader& c = f.cursor();
  c.MoveTo(0);
  ASSERT_EQ(c.NextLine(), kOk);
  EXPECT_EQ(c.cur_pos(), 2);
  f.buffer.place.line_total = 0;
  ASSERT_EQ(f.buffer.CountLines(), kOk);
  EXPECT_EQ(f.buffer.place.line_total, 2);
  RowText row;
  c.MoveTo(0);
  ASSERT_EQ(f.buffer.FormatRowAtCursor(0, row), kOk);
  EXPECT_EQ(std::string(row.begin(), row.begin() + 4), "ab  ");
}

}  // namespace
}  // namespace lumapage
