// A file that grows under the buffer: the new end taken in, the text line
// total carried on from the bytes added alone, equal to a count of the
// whole file wherever the growth cut it, and a file cut short the read error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace lumapage {
namespace {

using testing::EngineFixture;

int64_t FreshTotal(const std::string& text, uint16_t options) {
  EngineFixture f;
  f.buffer.OptionsOn(options);
  EXPECT_EQ(f.Open(text), kOk);
  EXPECT_EQ(f.buffer.CountLines(), kOk);
  return f.buffer.place.line_total;
}

TEST(FileGrowth, TheLineTotalCarriedOnEqualsAWholeCountAtEveryCut) {
  const std::vector<std::string> texts = {
      "one\r\ntwo\rthree\nfour\r\n\r\n\n\rfive", "\n\n\r\r\n",
      "ab\x8D"
      "cd\x8A\r\nx",  // 8Dh and 8Ah end lines while high bits are stripped
  };
  for (const std::string& text : texts) {
    for (uint16_t options : {uint16_t{0}, kOptionStripHighBit}) {
      for (size_t cut = 1; cut < text.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + ", options " + std::to_string(options));
        EngineFixture f;
        f.buffer.OptionsOn(options);
        ASSERT_EQ(f.Open(text.substr(0, cut)), kOk);
        ASSERT_EQ(f.buffer.CountLines(), kOk);
        ASSERT_EQ(f.buffer.place.line_total, FreshTotal(text.substr(0, cut), options));
        f.memory.Replace(text);
        bool grew = false;
        ASSERT_EQ(f.buffer.TakeGrowth(grew), kOk);
        EXPECT_TRUE(grew);
        EXPECT_EQ(f.buffer.last_pos(), static_cast<int64_t>(text.size()) - 1);
        EXPECT_EQ(f.buffer.place.line_total, FreshTotal(text, options));
      }
    }
  }
}

TEST(FileGrowth, RowsAreCountedAgainAndANewPageIsReadWhole) {
  EngineFixture f;
  const std::string first(kPageSize + 10, 'a');
  ASSERT_EQ(f.Open(first), kOk);
  f.buffer.OptionsOn(kOptionHexMode);
  ASSERT_EQ(f.buffer.CountLines(), kOk);
  const int64_t rows = f.buffer.place.line_total;
  // The last page was read short before; after the growth it reads whole.
  f.cursor().MoveTo(kPageSize + 5);
  ASSERT_EQ(f.cursor().Fetch(), kOk);
  f.memory.Replace(first + std::string(100, 'b'));
  bool grew = false;
  ASSERT_EQ(f.buffer.TakeGrowth(grew), kOk);
  EXPECT_EQ(f.buffer.place.line_total, 0) << "the rows are counted again";
  ASSERT_EQ(f.buffer.CountLines(), kOk);
  EXPECT_GT(f.buffer.place.line_total, rows);
  f.cursor().MoveTo(kPageSize + 60);
  ASSERT_EQ(f.cursor().Fetch(), kOk);
  EXPECT_EQ(f.cursor().cur_char(), 'b');
  EXPECT_TRUE(f.errors.empty());
}

TEST(FileGrowth, NoGrowthChangesNothingAndAShrinkIsTheReadError) {
  EngineFixture f;
  ASSERT_EQ(f.Open("a\nb\nc\n"), kOk);
  ASSERT_EQ(f.buffer.CountLines(), kOk);
  bool grew = true;
  ASSERT_EQ(f.buffer.TakeGrowth(grew), kOk);
  EXPECT_FALSE(grew);
  EXPECT_EQ(f.buffer.place.line_total, 4);
  f.memory.Shrink(2);
  EXPECT_EQ(f.buffer.TakeGrowth(grew), kErrorReadFault);
  EXPECT_FALSE(grew);
  ASSERT_EQ(f.errors.size(), 1u);
  EXPECT_EQ(f.errors[0].message, kMessageReadError);
  EXPECT_EQ(f.buffer.last_pos(), 5) << "the end shown stays";
}

}  // namespace
}  // namespace lumapage
