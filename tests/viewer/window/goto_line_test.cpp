// Go to line: the prompt and its answers, and the walk to a line from the
// start, the window or the end of the file, checked against the line starts
// of a walk line by line, on small files exhaustively and on files of many
// read-ahead chunks.
#include "viewer/window/goto_line.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "viewer_harness.h"

namespace lumapage {
namespace {

using testing::BrowserFixture;
using testing::NumberedLines;
using testing::ProgramFixture;
using testing::ReportedError;
using testing::Trimmed;
namespace keys = testing::keys;

using testing::LineStarts;

// Bytes of a, CR, LF and TAB: CR CR, CR LF, lone LFs and long lines.
std::string RandomText(std::mt19937& random, size_t size, int line_end_per_mille) {
  std::string text(size, 'a');
  for (char& c : text) {
    const int r = static_cast<int>(random() % 1000);
    if (r < line_end_per_mille) {
      c = '\r';
    } else if (r < line_end_per_mille * 3 / 2) {
      c = '\n';
    } else if (r < line_end_per_mille * 3 / 2 + 5) {
      c = '\t';
    }
  }
  return text;
}

// Goes to every line (and beyond) from every line, with the total unknown
// and known; the window must come to the start the walk numbers so.
void CheckEveryJump(const std::string& text) {
  const std::vector<int64_t> starts = LineStarts(text);
  const int64_t lines = static_cast<int64_t>(starts.size());
  for (bool total_known : {false, true}) {
    BrowserFixture f(text);
    // Not shown, so that the moves do not redraw the window.
    f.browser.Erase();
    if (total_known) {
      ASSERT_EQ(f.browser.buffer().CountLines(), kOk);
      ASSERT_EQ(f.browser.LineTotal(), lines);
    }
    for (int64_t from = 1; from <= lines; ++from) {
      for (int64_t n = 1; n <= lines + 2; ++n) {
        ASSERT_EQ(f.browser.GoTo(starts[static_cast<size_t>(from - 1)], from), kOk);
        ASSERT_EQ(f.browser.GoToLine(n), kOk);
        const int64_t want = std::min(n, lines);
        ASSERT_EQ(f.browser.TopLine(), want) << "from " << from << " to " << n;
        ASSERT_EQ(f.browser.TopPos(), starts[static_cast<size_t>(want - 1)])
            << "from " << from << " to " << n;
      }
    }
    EXPECT_TRUE(f.errors.empty());
  }
}

TEST(GoToLine, EveryJumpInSmallFiles) {
  const std::vector<std::string> texts = {
      "A",
      "A\r\n",
      "A\r\nB",
      "AB",
      "\r",
      "\r\r\r",
      "\r\n\r\n",
      "ab\r\r",
      "a\n\nb\r\nc",
      "x\r\n\ny\r\r\nz",
      NumberedLines(50),
      NumberedLines(50, "\r"),
      "\n",
      "\n\n\n",
      "a\nb\n",
      "a\n\rb\n\r",
      NumberedLines(50, "\n"),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text.substr(0, 20)));
    CheckEveryJump(text);
  }
  std::mt19937 random(17);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    CheckEveryJump(RandomText(random, 1 + random() % 200, 150));
  }
}

TEST(GoToLine, JumpsOverManyChunks) {
  std::mt19937 random(29);
  // Short lines, and lines of several chunks each.
  for (int per_mille : {20, 1}) {
    SCOPED_TRACE(per_mille);
    std::string text = RandomText(random, size_t{3} << 20, per_mille);
    // Line ends across chunk boundaries.
    text.replace(262143, 2, "\r\n");
    text.replace(524285, 2, "\r\n");
    text[786431] = '\n';
    const std::vector<int64_t> starts = LineStarts(text);
    const int64_t lines = static_cast<int64_t>(starts.size());
    BrowserFixture f(text);
    const std::vector<int64_t> targets = {
        lines / 3, 2, lines - 1, lines * 2 / 3, lines, 1, lines / 2 + 1, lines + 100, 3};
    for (int64_t n : targets) {
      if (n < 1) continue;
      ASSERT_EQ(f.browser.GoToLine(n), kOk);
      const int64_t want = std::min(n, lines);
      ASSERT_EQ(f.browser.TopLine(), want) << n;
      ASSERT_EQ(f.browser.TopPos(), starts[static_cast<size_t>(want - 1)]) << n;
    }
    // Reaching the end taught the browser the line total.
    EXPECT_EQ(f.browser.LineTotal(), lines);
  }
}

TEST(GoToLine, BeyondTheEndOfAFileOfFiftyLines) {
  BrowserFixture f(NumberedLines(50));
  ASSERT_EQ(f.browser.GoToLine(1000000), kOk);
  EXPECT_EQ(f.browser.TopLine(), 51);
  EXPECT_EQ(f.browser.TopPos(), f.browser.LastPos() + 1);
  EXPECT_EQ(Trimmed(f.Row(1)), "");
  // The total now known, a number beyond it goes to the last line.
  ASSERT_EQ(f.browser.GoToLine(10), kOk);
  ASSERT_EQ(f.browser.GoToLine(80), kOk);
  EXPECT_EQ(f.browser.TopLine(), 51);
}

TEST(GoToLine, HexadecimalRows) {
  BrowserFixture f(std::string(100, 'x'));
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  for (auto [n, line, pos] :
       std::vector<std::array<int64_t, 3>>{{3, 3, 32}, {7, 7, 96}, {99, 7, 96}, {1, 1, 0}}) {
    ASSERT_EQ(f.browser.GoToLine(n), kOk);
    EXPECT_EQ(f.browser.TopLine(), line) << n;
    EXPECT_EQ(f.browser.TopPos(), pos) << n;
  }
}

TEST(GoToLine, ThePromptAndItsAnswers) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;  // "\x1B" is Esc
    int64_t line;
    int invalid;  // "Invalid number" reports
  };
  const std::vector<Case> cases = {
      {"a number", {"25"}, 25, 0},
      {"trailing blanks", {"7  "}, 7, 0},
      {"0, -5 and abc are asked again", {"0", "-5", "abc", "12"}, 12, 3},
      {"empty answer", {""}, 5, 0},
      {"Esc", {"\x1B"}, 5, 0},
      {"Esc after an invalid number", {"x", "\x1B"}, 5, 1},
      {"the line already at the top", {"5"}, 5, 0},
      {"a large number", {"2147483647"}, 101, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BrowserFixture f(NumberedLines(100));
    ASSERT_EQ(f.browser.GoToLine(5), kOk);
    std::deque<std::string> answers(c.answers.begin(), c.answers.end());
    std::vector<std::string> shown;
    f.browser.SetPromptHook([&](const PromptOptions& options, std::string& answer) {
      EXPECT_EQ(options.code, kLineNumberPromptCode);
      EXPECT_EQ(options.prompt, "Line number: ");
      EXPECT_FALSE(options.upper);
      EXPECT_TRUE(options.trim);
      EXPECT_EQ(options.max_length, 10);
      shown.push_back(answer);
      if (answers.empty() || answers.front() == "\x1B") return false;
      answer = answers.front();
      answers.pop_front();
      return true;
    });
    EXPECT_EQ(f.browser.AskLineNumber(), kOk);
    EXPECT_EQ(f.browser.TopLine(), c.line);
    EXPECT_EQ(f.errors.size(), static_cast<size_t>(c.invalid));
    for (const ReportedError& e : f.errors) {
      EXPECT_EQ(e, (ReportedError{27102, kMessageInvalidNumber}));
    }
    // The prompt starts with the top line; after an invalid number with the
    // text as typed.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "5");
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], c.answers[i - 1]);
  }
}

TEST(GoToLine, EscStopsALongWalk) {
  std::string text;
  for (int i = 0; i < 400000; ++i) text += "0123456789012345678901234567890123456789\r\n";
  BrowserFixture f(text);
  f.console.Wait(0).Key(keys::kEsc);
  ASSERT_EQ(f.browser.GoToLine(3), kOk);
  EXPECT_EQ(f.browser.GoToLine(390000), kStopped);
  EXPECT_EQ(f.browser.TopLine(), 3);
  EXPECT_EQ(f.browser.TopPos(), 84);
}

TEST(GoToLine, ByKeysInTheProgram) {
  // Ctrl+J L, an invalid number, then a good one; Ctrl+K 0 there, and
  // Ctrl+Q 0 back to it from the end.
  ProgramFixture f;
  f.Put("LINES.TXT", NumberedLines(200));
  f.console.Keys({0x240A, 0x264C}).Snap().Type("x").Key(keys::kEnter).Snap();
  f.console.Key(keys::kEnter).Key(0x0E08).Type("25").Key(keys::kEnter);
  f.console.Keys({keys::kCtrlK, 0x0B30, keys::kCtrlPgDn, keys::kCtrlQ, 0x0B30}).Snap();
  EXPECT_EQ(f.Run({"LINES.TXT"}), 0);
  const auto& snaps = f.console.snaps();
  EXPECT_EQ(Trimmed(snaps.at(0).RowText(1)), " Line number:  1");
  EXPECT_EQ(Trimmed(snaps.at(1).RowText(1)), " Invalid number,   Press any key to continue...");
  EXPECT_EQ(snaps.at(2).RowText(1, 58, 64), "Row: 25");
  EXPECT_EQ(Trimmed(snaps.at(2).RowText(3, 2, 79)), "0ine 25");
}

}  // namespace
}  // namespace lumapage
