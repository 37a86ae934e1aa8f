// Bad input for the whole viewer: files that fail or shrink while viewed,
// long walks (the working text, Esc to stop them), odd line ends, a line of a gigabyte
// without a line end, and random bytes under random keys.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "viewer/engine/line_scan.h"
#include "viewer/window/key_table.h"
#include "viewer_harness.h"

namespace lumapage {
namespace {

using screenkit::Screen;
using testing::BorrowedSource;
using testing::BrowserFixture;
using testing::NumberedLines;
using testing::ProgramFixture;
using testing::Trimmed;
namespace keys = testing::keys;

// Runs the viewer over a source the test keeps.
void UseSource(ProgramFixture& f, PageSource& source) {
  f.program->SetOpener([&source](const std::string&, std::unique_ptr<PageSource>& out) {
    out = std::make_unique<BorrowedSource>(source);
    return kOk;
  });
}

TEST(BadInput, FileShrinksWhileViewed) {
  ProgramFixture f;
  const std::string path = f.Put("SHRINK.TXT", NumberedLines(5000));
  f.console.Call([&](const Screen&) { ASSERT_EQ(truncate(path.c_str(), 100), 0); })
      .Key(keys::kCtrlPgDn)
      .Snap()
      .Key(0x2D78)
      .Key(keys::kDown);
  EXPECT_EQ(f.Run({"SHRINK.TXT"}), 0);
  EXPECT_EQ(Trimmed(f.console.snaps().at(0).RowText(1)),
            " Error reading file,   Press any key to continue...");
  // The key that took the message away was the last one read: the viewer ended.
  EXPECT_FALSE(f.console.script_done());
  EXPECT_EQ(f.screen().RowText(12), std::string(80, ' '));
}

TEST(BadInput, ReadErrorsEndTheViewerFromAnyCommand) {
  const std::vector<std::vector<uint16_t>> commands = {
      {keys::kCtrlPgDn},
      {keys::kPgDn},
      {keys::kBackspace, keys::kCtrlPgDn},
      std::vector<uint16_t>(8, keys::kDown)};  // the eighth reaches byte 8192
  for (const auto& command : commands) {
    SCOPED_TRACE(command.front());
    ProgramFixture f;
    // Lines of 300 bytes: the window's first rows fit in pages 0 and 1.
    std::string text;
    for (int i = 0; i < 100; ++i) text += std::string(298, 'r') + "\r\n";
    MemorySource source(text);
    source.FailReadsFrom(2 * kPageSize, kErrorGeneralFailure);
    UseSource(f, source);
    for (uint16_t k : command) f.console.Key(k);
    f.console.Snap().Key(0x2D78).Key(keys::kDown).Key(keys::kDown).Key(keys::kDown);
    EXPECT_EQ(f.Run({"R.TXT"}), 0);
    ASSERT_FALSE(f.console.snaps().empty());
    EXPECT_EQ(Trimmed(f.console.snaps().at(0).RowText(1)),
              " Error reading file,   Press any key to continue...");
    EXPECT_FALSE(f.console.script_done());
  }
}

// A source that notes what row 1 shows whenever it is read.
class WatchedSource final : public PageSource {
 public:
  WatchedSource(PageSource& inner, const Screen& screen) : inner_(inner), screen_(screen) {}
  ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) override {
    seen.push_back(screen_.RowText(1, 30, 48));
    return inner_.ReadAt(offset, buf, n, done);
  }
  ViewerStatus Size(uint64_t& size) override { return inner_.Size(size); }
  std::vector<std::string> seen;

 private:
  PageSource& inner_;
  const Screen& screen_;
};

TEST(BadInput, WorkingTextWhileTheLinesAreCounted) {
  ProgramFixture f;
  MemorySource text(NumberedLines(200000));
  WatchedSource watched(text, f.kit.screen());
  UseSource(f, watched);
  f.console.Key(keys::kDown)
      .Call([&](const Screen&) { watched.seen.clear(); })
      .Key(keys::kCtrlPgDn)
      .Snap();
  EXPECT_EQ(f.Run({"BIG.TXT"}), 0);
  ASSERT_FALSE(watched.seen.empty());
  EXPECT_EQ(watched.seen.front(), "   ** Working **   ");
  const Screen& after = f.console.snaps().at(0);
  EXPECT_EQ(after.RowText(1, 26, 47), "L U M A P A G E   2.0 ");
  EXPECT_EQ(after.RowText(1, 58, 68), "Row: 199981");
}

TEST(BadInput, EscStopsALongCount) {
  ProgramFixture f;
  // 64 MB of short lines computed from their offset.
  FormulaSource big(uint64_t{64} << 20, [](uint64_t p) { return p % 16 == 15 ? '\r' : 'b'; });
  UseSource(f, big);
  // The Esc is typed while the count runs; the Down after it is read next.
  f.console.Key(keys::kCtrlPgDn).Wait(0).Key(keys::kEsc).Key(keys::kDown).Snap();
  EXPECT_EQ(f.Run({"BIG.TXT"}), 0);
  EXPECT_LT(big.bytes_read(), uint64_t{32} << 20);
  EXPECT_EQ(f.console.snaps().at(0).RowText(1, 58, 63), "Row: 2");
}

TEST(BadInput, GigabyteLineWithoutALineEnd) {
  ProgramFixture f;
  const std::string path = f.Put("HUGE.BIN", "");
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, int64_t{1} << 30), 0);  // sparse: zeros, no CR anywhere
  close(fd);
  f.console.Key(keys::kCtrlPgDn)
      .Snap()
      .Key(keys::kEnd)
      .Key(keys::kPgUp)
      .Key(keys::kDown)
      .Snap()
      .Key(keys::kHome)
      .Key(keys::kBackspace)
      .Key(keys::kCtrlPgDn)
      .Snap()
      .Key(keys::kBackspace)
      .Key(keys::kUp)
      .Snap();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(f.Run({"HUGE.BIN"}), 0);
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("seconds", std::to_string(seconds));
  const std::vector<Screen>& snaps = f.console.snaps();
  // One line, and the empty one after it that a walk from it reaches.
  EXPECT_EQ(snaps.at(0).RowText(1, 58, 63), "Row: 1");
  EXPECT_EQ(snaps.at(0).RowText(3, 2, 79), std::string(78, '\0'));
  EXPECT_EQ(snaps.at(1).RowText(1, 58, 79), "Row: 2      Col: 1000 ");
  // 2^26 rows; a number this long moves left of its place.
  EXPECT_EQ(snaps.at(2).RowText(1, 56, 75), "Row: 67108844 Col: 1");
  EXPECT_EQ(snaps.at(2).RowText(3, 2, 13), "3FFFFEB0  00");
  EXPECT_EQ(snaps.at(3).RowText(1, 58, 63), "Row: 1");
}

// Lines as `wc -l` counts them: the LFs of the file.
int64_t WcLines(const std::string& text) {
  test_support::ScratchDir dir;
  dir.File("lines.txt", text);
  const std::string command = "wc -l < '" + dir.Path("lines.txt") + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  long long lines = -1;
  if (fscanf(pipe, "%lld", &lines) != 1) lines = -1;
  pclose(pipe);
  return lines;
}

// Files of odd line ends: the total of Ctrl+PgDn, the rows of the window
// and the rows after a step down and back, against a reference walk; where
// every line end is a LF, the reference and the bulk count against wc -l.
TEST(BadInput, OddLineEndsGiveTheLinesOfAReferenceWalk) {
  auto pages_with = [](const char* end) {
    std::string text;
    for (size_t boundary = kPageSize; boundary <= 5 * kPageSize; boundary += kPageSize) {
      const size_t line_start = text.size();
      text.resize(boundary - 1, static_cast<char>('a' + line_start % 26));
      text += end;
    }
    return text + "tail";
  };
  struct Case {
    const char* name;
    std::string text;
    bool lf_only;
  };
  const std::vector<Case> cases = {
      {"LF only", "one\ntwo\n\nfour\n", true},
      {"CR only", "one\rtwo\r\rfour\r", false},
      {"LF CR pairs", "one\n\rtwo\n\rthree\n\r", false},
      {"CR LF over every page boundary", pages_with("\r\n"), false},
      {"LF at every page's last byte", pages_with("\n"), true},
      {"a line of pages, no line end", std::string(3 * kPageSize + 7, 'x'), true},
      {"last byte LF", "a\nb\n", true},
      {"one LF", "\n", true},
      {"LF runs", "\n\n\na\n\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int64_t> every = testing::EveryLineStart(c.text);
    const std::vector<int64_t> starts = testing::LineStarts(c.text);
    auto line_text = [&](size_t i) {
      if (i >= starts.size() || starts[i] >= static_cast<int64_t>(c.text.size()))
        return std::string();
      const size_t from = static_cast<size_t>(starts[i]);
      const size_t to = c.text.find_first_of("\r\n", from);
      return Trimmed(c.text.substr(from, std::min<size_t>(to, c.text.size()) - from).substr(0, 78));
    };
    if (c.lf_only) {
      const int64_t wc = WcLines(c.text);
      EXPECT_EQ(static_cast<int64_t>(every.size()) - 1, wc);
      EXPECT_EQ(static_cast<int64_t>(CountLineEnds(reinterpret_cast<const uint8_t*>(c.text.data()),
                                                   c.text.size(), 0xFF, 0)),
                wc);
    }
    BrowserFixture f(c.text);
    for (int row = 1; row <= 21; ++row) {
      EXPECT_EQ(Trimmed(f.Row(row)), line_text(static_cast<size_t>(row - 1))) << "row " << row;
    }
    ASSERT_EQ(f.browser.LineDown(), kOk);
    EXPECT_EQ(Trimmed(f.Row(1)), line_text(starts.size() > 1 ? 1 : 0));
    ASSERT_EQ(f.browser.LineUp(), kOk);
    EXPECT_EQ(Trimmed(f.Row(1)), line_text(0));
    ASSERT_EQ(f.browser.buffer().CountLines(), kOk);
    EXPECT_EQ(f.browser.LineTotal(), static_cast<int64_t>(starts.size()));
    EXPECT_TRUE(f.errors.empty());
  }
}

TEST(BadInput, RandomBytesUnderRandomKeys) {
  std::mt19937 random(11);
  std::string bytes(70000, '\0');
  for (char& c : bytes) c = static_cast<char>(random() % 256);
  const std::vector<uint16_t> pool = {
      keys::kDown,     keys::kUp,       keys::kPgDn,      keys::kPgUp,
      keys::kCtrlPgDn, keys::kCtrlPgUp, keys::kHome,      keys::kEnd,
      keys::kLeft,     keys::kRight,    keys::kCtrlRight, keys::kBackspace,
      keys::kCtrlQ,    0x2368,          0x1414,           keys::kCtrlK,
      0x3062};
  ProgramFixture f;
  f.Put("NOISE.BIN", bytes);
  f.program->SetBufferSize(2 * kPageCost);
  for (int i = 0; i < 400; ++i) {
    if (random() % 20 == 0) {
      f.console.Mouse(80, 4 + static_cast<int>(random() % 19), platform::kMouseLeft)
          .Mouse(80, 4, 0);
    } else {
      f.console.Key(pool[random() % pool.size()]);
    }
  }
  f.console.Snap();
  EXPECT_EQ(f.Run({"NOISE.BIN"}), 0);
  ASSERT_EQ(f.console.snaps().size(), 1u);
  EXPECT_EQ(f.console.snaps()[0].RowText(1, 2, 10), "NOISE.BIN");
  EXPECT_EQ(f.console.snaps()[0].RowText(1).find("Press any key"), std::string::npos)
      << f.console.snaps()[0].RowText(1);
}

// The number of "Row: " in the status line.
int64_t RowShown(const screenkit::Screen& s) {
  const std::string status = s.RowText(1);
  const size_t at = status.find("Row: ");
  return at == std::string::npos ? -1 : std::stoll(status.substr(at + 5));
}

// Random moves over random bytes (ending with a line end) in a buffer of two
// pages: after every key the status line's row is the one a walk of the
// reference line starts gives, and no error is shown. The window has 21
// rows; a page is 20 lines; the top row may go down to the last line start
// below the last byte, or to the line holding it when the line end is all
// that line holds.
TEST(BadInput, RandomMovesFollowTheReferenceWalk) {
  std::mt19937 random(23);
  std::string bytes(70000, '\0');
  for (char& c : bytes) c = static_cast<char>(random() % 256);
  bytes.back() = '\n';
  const std::vector<int64_t> starts = testing::EveryLineStart(bytes);
  const int64_t lines = static_cast<int64_t>(starts.size());
  const int64_t last_pos = static_cast<int64_t>(bytes.size()) - 1;
  auto start_of = [&](int64_t line) { return starts[static_cast<size_t>(line - 1)]; };
  const std::vector<uint16_t> pool = {
      keys::kDown, keys::kUp,  keys::kPgDn, keys::kPgUp,  keys::kCtrlPgDn, keys::kCtrlPgUp,
      keys::kHome, keys::kEnd, keys::kLeft, keys::kRight, keys::kCtrlRight};
  ProgramFixture f;
  f.Put("NOISE.BIN", bytes);
  f.program->SetBufferSize(2 * kPageCost);
  std::vector<int64_t> want;
  int64_t top = 1;
  for (int i = 0; i < 600; ++i) {
    // Mostly small steps, so that the walk reaches the end now and then.
    const uint16_t key = pool[random() % pool.size()];
    if (key == keys::kDown) {
      if (start_of(top) < last_pos) ++top;
    } else if (key == keys::kUp) {
      if (top > 1) --top;
    } else if (key == keys::kPgDn) {
      for (int n = 0; n < 20 && start_of(top) < last_pos; ++n) ++top;
    } else if (key == keys::kPgUp) {
      top = std::max<int64_t>(1, top - 20);
    } else if (key == keys::kCtrlPgUp) {
      top = 1;
    } else if (key == keys::kCtrlPgDn) {
      if (start_of(top) < last_pos) top = std::max<int64_t>(1, lines - 20);
    }
    f.console.Key(key).Snap();
    want.push_back(top);
  }
  EXPECT_EQ(f.Run({"NOISE.BIN"}), 0);
  ASSERT_EQ(f.console.snaps().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const screenkit::Screen& s = f.console.snaps()[i];
    ASSERT_EQ(RowShown(s), want[i]) << "after key " << i + 1;
    ASSERT_EQ(s.RowText(1).find("Press any key"), std::string::npos) << s.RowText(1);
  }
}

}  // namespace
}  // namespace lumapage
