// Text lines and hexadecimal rows walked with the reading cursor: line
// totals, NextLine/PrevLine at page boundaries, long lines read ahead.
#include "viewer/engine/line_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace lumapage {
namespace {

using testing::EngineFixture;
using testing::EveryLineStart;

// What a NextLine walk from offset 0 counts: one more than its steps while
// the cursor is below the last offset.
int64_t WalkTotal(const std::vector<int64_t>& starts, int64_t last_pos) {
  int64_t total = 1;
  for (int64_t s : starts) total += s < last_pos ? 1 : 0;
  return total;
}

int64_t Walk(EngineFixture& f) {
  LineReader& c = f.cursor();
  c.MoveTo(0);
  int64_t total = 1;
  while (c.cur_pos() < f.buffer.last_pos()) {
    EXPECT_EQ(c.NextLine(), kOk);
    ++total;
  }
  return total;
}

int64_t Counted(EngineFixture& f) {
  f.buffer.place.line_total = 0;
  EXPECT_EQ(f.buffer.CountLines(), kOk);
  return f.buffer.place.line_total;
}

std::string Page(size_t n, char c = 'x') { return std::string(n, c); }

TEST(LineTotal, SmallFiles) {
  struct Case {
    const char* name;
    std::string text;
    int64_t total;
  };
  const std::vector<Case> cases = {
      {"one letter", "A", 1},
      {"letter and CR LF", "A\r\n", 2},
      {"no final line end", "A\r\nB", 2},
      {"two letters, no line end", "AB", 2},
      {"CR only", "A\rB\rC\r", 4},
      {"LF only", "A\nB\nC\n", 4},
      {"CR LF", "one\r\ntwo\r\nthree\r\n", 4},
      {"mixed", "a\rb\r\nc\nd\r\r\n", 6},
      {"CR LF LF", "a\r\n\nb", 3},
      {"LF LF run", "a\n\n\nb", 4},
      {"LF CR pairs", "a\n\rb\n\r", 4},
      {"lone CR", "\r", 1},
      {"lone LF", "\n", 1},
      {"two CRs", "\r\r", 2},
      {"two LFs", "\n\n", 2},
      {"LF at start", "\nA\r\nB", 3},
      {"last byte LF", "a\nb\n", 3},
      {"CR LF split at 4096", Page(4095) + "\r\n" + "tail", 3},
      {"CR at 4095, no LF", Page(4095) + "\rtail", 3},
      {"LF at 4095", Page(4095) + "\ntail", 3},
      {"LF LF at 4095", Page(4095) + "\n\ntail", 4},
      {"CR LF split at 8192", Page(8191) + "\r\n", 2},
      {"LF at 8191, the end", Page(8191) + "\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    ASSERT_EQ(f.Open(c.text), kOk);
    EXPECT_EQ(Counted(f), c.total);
    EXPECT_EQ(Walk(f), c.total);
    EXPECT_EQ(WalkTotal(EveryLineStart(c.text), f.buffer.last_pos()), c.total);
  }
}

TEST(LineTotal, StrippedHighBitMakes8DhAnd8AhLineEnds) {
  EngineFixture f;
  std::string text =
      "a\x8D\x8A"
      "b\x8D"
      "c\x8A"
      "d";
  ASSERT_EQ(f.Open(text), kOk);
  EXPECT_EQ(Counted(f), 2);  // 8Dh and 8Ah are ordinary characters
  f.buffer.OptionsOn(kOptionStripHighBit);
  EXPECT_EQ(Counted(f), 4);
  EXPECT_EQ(Walk(f), 4);
  LineReader& c = f.cursor();
  c.MoveTo(0);
  ASSERT_EQ(c.NextLine(), kOk);
  EXPECT_EQ(c.cur_pos(), 3);  // 8Ah after 8Dh belongs to the line end
  c.MoveTo(5);
  ASSERT_EQ(c.NextLine(), kOk);
  EXPECT_EQ(c.cur_pos(), 7);  // 8Ah alone ends a line as LF does
  ASSERT_EQ(c.PrevLine(), kOk);
  EXPECT_EQ(c.cur_pos(), 5);
}

// Random files of a few pages, full of line ends near the page boundaries:
// every step forwards and backwards, and the totals, match the line rules.
TEST(LineWalk, MatchesLineRulesAroundPageBoundaries) {
  std::mt19937 rng(4096);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\t', '\x8D', '\x8A', '\x1A'};
  for (int round = 0; round < 60; ++round) {
    size_t size = (round % 3 == 0   ? 4088
                   : round % 3 == 1 ? 8185
                                    : 12280) +
                  static_cast<size_t>(rng() % 16);
    std::string text(size, 'a');
    for (char& ch : text) ch = alphabet[rng() % (round % 2 ? 8 : 4)];
    // Line ends across the boundaries.
    if (text.size() > 4096) {
      text[4095] = '\r';
      text[4096] = round % 4 < 2 ? '\n' : 'a';
    }
    uint8_t mask = round % 5 == 0 ? 0x7F : 0xFF;
    SCOPED_TRACE("round " + std::to_string(round));

    EngineFixture f;
    ASSERT_EQ(f.Open(text), kOk);
    if (mask == 0x7F) f.buffer.OptionsOn(kOptionStripHighBit);
    const int64_t last = f.buffer.last_pos();
    std::vector<int64_t> starts = EveryLineStart(text, mask);
    LineReader& c = f.cursor();

    for (size_t i = 0; i < starts.size(); ++i) {
      if (starts[i] > last) break;
      c.MoveTo(starts[i]);
      ASSERT_EQ(c.NextLine(), kOk);
      int64_t want = i + 1 < starts.size() ? starts[i + 1] : last + 1;
      ASSERT_EQ(c.cur_pos(), want) << "NextLine from " << starts[i];
    }
    // Backwards from every offset: the start of the line before the offset.
    size_t before = 0;  // starts[before] is the last start below p
    for (int64_t p = 1; p <= last + 1; ++p) {
      while (before + 1 < starts.size() && starts[before + 1] < p) ++before;
      c.MoveTo(p);
      ASSERT_EQ(c.PrevLine(), kOk);
      ASSERT_EQ(c.cur_pos(), starts[before]) << "PrevLine from " << p;
    }
    EXPECT_EQ(Counted(f), WalkTotal(starts, last));
    EXPECT_EQ(Walk(f), WalkTotal(starts, last));
  }
}

TEST(LineWalk, PrevLineAtStartAndNextLineAtEndStay) {
  EngineFixture f;
  ASSERT_EQ(f.Open("ab\r\ncd"), kOk);
  LineReader& c = f.cursor();
  c.MoveTo(0);
  ASSERT_EQ(c.PrevLine(), kOk);
  EXPECT_EQ(c.cur_pos(), 0);
  c.MoveTo(6);  // LastPos + 1
  ASSERT_EQ(c.NextLine(), kOk);
  EXPECT_EQ(c.cur_pos(), 6);
}

// A LF at offset 0 ends an empty first line; PrevLine over a run of LFs
// stops at each of them.
TEST(LineWalk, LeadingLfAndLfRunsAreEmptyLines) {
  struct Case {
    const char* text;
    int64_t from;
    int64_t to;
  };
  const Case cases[] = {
      {"\nA\rB", 3, 1},  {"\nA\rB", 1, 0},   {"\n\n\nA", 3, 2},  {"\n\n\nA", 2, 1},
      {"\n\n\nA", 1, 0}, {"A\r\n\nB", 4, 3}, {"A\r\n\nB", 3, 0}, {"A\n\r\nB", 4, 2},
  };
  for (const Case& k : cases) {
    EngineFixture f;
    ASSERT_EQ(f.Open(k.text), kOk);
    LineReader& c = f.cursor();
    c.MoveTo(k.from);
    ASSERT_EQ(c.PrevLine(), kOk);
    EXPECT_EQ(c.cur_pos(), k.to) << "PrevLine from " << k.from;
  }
}

TEST(LineWalk, HexRowsStepByRowLengthWithinTheFile) {
  EngineFixture f;
  ASSERT_EQ(f.Open(std::string(40, 'h')), kOk);
  f.buffer.OptionsOn(kOptionHexMode);
  LineReader& c = f.cursor();
  c.MoveTo(0);
  std::vector<int64_t> seen;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(c.NextLine(), kOk);
    seen.push_back(c.cur_pos());
  }
  EXPECT_EQ(seen, (std::vector<int64_t>{16, 32, 40, 40}));
  c.MoveTo(32);
  ASSERT_EQ(c.PrevLine(), kOk);
  EXPECT_EQ(c.cur_pos(), 16);
  c.MoveTo(5);
  ASSERT_EQ(c.PrevLine(), kOk);
  EXPECT_EQ(c.cur_pos(), 0);
  f.buffer.place.line_total = 0;
  ASSERT_EQ(f.buffer.CountLines(), kOk);
  EXPECT_EQ(f.buffer.place.line_total, 3);
}

// A long line is passed once: a few pages through the cache, then large
// chunks straight from the source, in both directions.
TEST(LongLine, IsPassedInChunksBothWays) {
  EngineFixture f;
  const size_t length = size_t{3} << 20;
  std::string text = Page(length) + "\r\nnext\r\n";
  ASSERT_EQ(f.Open(text), kOk);
  LineReader& c = f.cursor();

  f.memory.ClearReads();
  c.MoveTo(0);
  ASSERT_EQ(c.NextLine(), kOk);
  EXPECT_EQ(c.cur_pos(), static_cast<int64_t>(length + 2));
  EXPECT_LT(f.memory.reads().size(), 40u);

  f.memory.ClearReads();
  ASSERT_EQ(c.PrevLine(), kOk);
  EXPECT_EQ(c.cur_pos(), 0);
  EXPECT_LT(f.memory.reads().size(), 40u);

  c.MoveTo(static_cast<int64_t>(length + 2));
  ASSERT_EQ(c.NextLine(), kOk);
  EXPECT_EQ(c.cur_pos(), static_cast<int64_t>(length + 8));
  ASSERT_EQ(c.PrevLine(), kOk);
  EXPECT_EQ(c.cur_pos(), static_cast<int64_t>(length + 2));
}

// Counts the bytes the engine reads one by one (ReadAt: the page cache) and
// those it takes in bulk (Scan: a host file's mapped windows).
class CountingSource final : public PageSource {
 public:
  explicit CountingSource(PageSource& inner) : inner_(inner) {}
  ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) override {
    const ViewerStatus rc = inner_.ReadAt(offset, buf, n, done);
    read += done;
    return rc;
  }
  ViewerStatus Size(uint64_t& size) override { return inner_.Size(size); }
  ViewerStatus Scan(uint64_t offset, size_t n, uint8_t* scratch, BulkUse use) override {
    size_t done = 0;
    const ViewerStatus rc = inner_.ReadAt(offset, scratch, n, done);
    if (rc != kOk) return rc;
    if (done < n) return kErrorReadFault;
    scanned += n;
    use.fn(use.context, scratch, n);
    return kOk;
  }
  uint64_t read = 0;
  uint64_t scanned = 0;

 private:
  PageSource& inner_;
};

// A long line is walked once: the walk takes it in bulk, as the line count
// does, and a later walk over it in either direction, from its start or
// from inside it, passes it without reading it again. Another character
// mask ends lines at other bytes, so what was learned under one is not used
// under the other.
TEST(LongLine, AWalkedStretchIsNotWalkedAgain) {
  const size_t first = size_t{8} << 20;
  const std::string text =
      std::string(first, 'x') + "\x8D" + std::string(size_t{4} << 20, 'y') + "\r\nnext\r\n";
  const auto second_line = static_cast<int64_t>(text.size() - 6);
  auto bytes = [](const CountingSource& s) { return s.read + s.scanned; };
  struct Walk {
    const char* what;
    int64_t from;
    bool forward;
    int64_t to;
  };
  const std::vector<Walk> again = {
      {"from its start", 0, true, second_line},
      {"from inside it", 5 << 20, true, second_line},
      {"back from the next line", second_line, false, 0},
      {"back from inside it", 9 << 20, false, 0},
  };
  // The first walk over the line: down from its start, down from where a
  // drawn row leaves the cursor, up from the next line.
  const std::vector<Walk> learning = {
      {"learned walking down", 0, true, second_line},
      {"learned walking down from behind a drawn row", 78, true, second_line},
      {"learned walking up", second_line, false, 0},
  };
  for (const Walk& l : learning) {
    SCOPED_TRACE(l.what);
    EngineFixture f;
    f.memory.Replace(text);
    CountingSource counting(f.memory);
    ASSERT_EQ(f.Open(counting), kOk);
    LineReader& c = f.cursor();
    c.MoveTo(l.from);
    ASSERT_EQ(l.forward ? c.NextLine() : c.PrevLine(), kOk);
    EXPECT_EQ(c.cur_pos(), l.to);
    // In bulk, but for the pages before the read-ahead.
    EXPECT_GE(counting.scanned, first);
    EXPECT_LE(counting.read, uint64_t{32} * kPageSize);
    for (const Walk& w : again) {
      SCOPED_TRACE(w.what);
      const uint64_t before = bytes(counting);
      c.MoveTo(w.from);
      ASSERT_EQ(w.forward ? c.NextLine() : c.PrevLine(), kOk);
      EXPECT_EQ(c.cur_pos(), w.to);
      EXPECT_LE(bytes(counting) - before, uint64_t{2} * kPageSize);
    }
    // While high bits are stripped, the 8Dh ends the first line.
    f.buffer.OptionsOn(kOptionStripHighBit);
    c.MoveTo(0);
    ASSERT_EQ(c.NextLine(), kOk);
    EXPECT_EQ(c.cur_pos(), static_cast<int64_t>(first + 1));
    c.MoveTo(second_line);
    ASSERT_EQ(c.PrevLine(), kOk);
    EXPECT_EQ(c.cur_pos(), static_cast<int64_t>(first + 1));
    f.buffer.OptionsOff(kOptionStripHighBit);
    c.MoveTo(second_line);
    ASSERT_EQ(c.PrevLine(), kOk);
    EXPECT_EQ(c.cur_pos(), 0);
  }
}

TEST(LongLine, WithoutLineEndRunsToTheEndOfTheFile) {
  EngineFixture f;
  std::string text(size_t{2} << 20, '\0');
  text[1000] = '\x8A';  // ends nothing while high bits are kept
  ASSERT_EQ(f.Open(text), kOk);
  LineReader& c = f.cursor();
  c.MoveTo(0);
  ASSERT_EQ(c.NextLine(), kOk);
  EXPECT_EQ(c.cur_pos(), static_cast<int64_t>(text.size()));
  ASSERT_EQ(c.PrevLine(), kOk);
  EXPECT_EQ(c.cur_pos(), 0);
  EXPECT_EQ(Counted(f), 2);
}

TEST(LongLine, StopsWhenTheProgressHookSaysSo) {
  EngineFixture f;
  std::string text = Page(size_t{12} << 20) + "\r\nB";
  ASSERT_EQ(f.Open(text), kOk);
  f.keep_going = false;
  LineReader& c = f.cursor();
  c.MoveTo(0);
  EXPECT_EQ(c.NextLine(), kStopped);
  EXPECT_EQ(c.cur_pos(), 0);
  const int64_t last_line = static_cast<int64_t>(text.size()) - 1;
  c.MoveTo(last_line);
  EXPECT_EQ(c.PrevLine(), kStopped);
  EXPECT_EQ(c.cur_pos(), last_line);
  EXPECT_EQ(f.buffer.CountLines(), kStopped);
  EXPECT_EQ(f.buffer.place.line_total, 0);
  EXPECT_GT(f.polls, 0);
  EXPECT_TRUE(f.errors.empty());

  f.keep_going = true;
  c.MoveTo(0);
  EXPECT_EQ(c.NextLine(), kOk);
  EXPECT_EQ(f.buffer.CountLines(), kOk);
  EXPECT_EQ(f.buffer.place.line_total, 2);
}

TEST(LineLength, CountsColumnsToTheLineEnd) {
  EngineFixture f;
  ASSERT_EQ(f.Open("a\tbc\r\nd\te\n" + Page(5000)), kOk);
  LineReader& c = f.cursor();
  int64_t n = 0;
  c.MoveTo(0);
  ASSERT_EQ(c.LineLength(true, 10000, n), kOk);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(c.cur_pos(), 4);  // at the CR
  c.MoveTo(0);
  ASSERT_EQ(c.LineLength(false, 10000, n), kOk);
  EXPECT_EQ(n, 4);
  c.MoveTo(6);
  ASSERT_EQ(c.LineLength(true, 10000, n), kOk);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(c.cur_pos(), 9);  // at the LF
  c.MoveTo(10);
  ASSERT_EQ(c.LineLength(true, 1077, n), kOk);
  EXPECT_EQ(n, 1077);  // counting stops at the limit
}

TEST(WorkingIndicator, ArmsOnTheFirstReadAndShowsOnTheSecond) {
  EngineFixture f(3 * kPageCost);
  ASSERT_EQ(f.Open(Page(5 * kPageSize)), kOk);
  LineReader& c = f.cursor();
  c.MoveTo(0);
  ASSERT_EQ(c.Fetch(), kOk);
  EXPECT_EQ(c.working(), kWorkingArmed);
  EXPECT_EQ(f.status_updates, 0);
  c.MoveTo(10);
  ASSERT_EQ(c.Fetch(), kOk);  // same page: no read
  EXPECT_EQ(c.working(), kWorkingArmed);
  c.MoveTo(kPageSize);
  ASSERT_EQ(c.Fetch(), kOk);
  EXPECT_EQ(c.working(), kWorkingShown);
  EXPECT_EQ(f.status_updates, 1);
  c.MoveTo(2 * kPageSize);
  ASSERT_EQ(c.Fetch(), kOk);
  EXPECT_EQ(f.status_updates, 1);

  c.set_working(kWorkingIdle);
  c.WorkingIndicator(true);
  EXPECT_EQ(c.working(), kWorkingShown);
  EXPECT_EQ(f.status_updates, 2);
}

// Offsets beyond 4 GB: a 6 GB file of 100-byte lines (99 letters and a CR).
TEST(LargeFile, OffsetsBeyondFourGigabytes) {
  const uint64_t size = uint64_t{6} * 1000 * 1000 * 1000;
  FormulaSource big(size, [](uint64_t p) {
    return static_cast<uint8_t>(p % 100 == 99 ? '\r' : 'a' + p / 100 % 26);
  });
  EngineFixture f;
  ASSERT_EQ(f.Open(big), kOk);
  EXPECT_EQ(f.buffer.last_pos(), static_cast<int64_t>(size - 1));
  LineReader& c = f.cursor();
  const int64_t line = int64_t{55} * 1000 * 1000 + 7;  // starts beyond 5 GB
  c.MoveTo(line * 100);
  ASSERT_EQ(c.NextLine(), kOk);
  EXPECT_EQ(c.cur_pos(), (line + 1) * 100);
  ASSERT_EQ(c.PrevLine(), kOk);
  ASSERT_EQ(c.PrevLine(), kOk);
  EXPECT_EQ(c.cur_pos(), (line - 1) * 100);
  ASSERT_EQ(c.Fetch(), kOk);
  EXPECT_EQ(c.cur_char(), 'a' + (line - 1) % 26);

  // The last line ends with a CR: the walk ends behind it.
  c.MoveTo(static_cast<int64_t>(size) - 100);
  ASSERT_EQ(c.NextLine(), kOk);
  EXPECT_EQ(c.cur_pos(), static_cast<int64_t>(size));
  ASSERT_EQ(c.PrevLine(), kOk);
  EXPECT_EQ(c.cur_pos(), static_cast<int64_t>(size) - 100);
  EXPECT_LT(big.bytes_read(), uint64_t{1} << 20);  // nothing was read as a whole
}

}  // namespace
}  // namespace lumapage
