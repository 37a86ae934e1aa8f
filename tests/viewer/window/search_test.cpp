// The browser's search: where a scan starts, which hits it takes, the line
// numbers it carries, the sideways placement of a hit, the repeated search,
// a search that finds nothing, and the hits of whole files checked against
// grep -n -F.
#include "viewer/window/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "viewer_harness.h"

namespace lumapage {
namespace {

using testing::BrowserFixture;
using testing::NumberedLines;
using testing::ReportedError;

// A browser whose prompts are answered from a list; nullopt-like Esc is an
// answer of "\x1B".
struct SearchFixture : BrowserFixture {
  explicit SearchFixture(std::string content) : BrowserFixture(std::move(content)) {
    browser.SetPromptHook([this](const PromptOptions& options, std::string& answer) {
      prompts.push_back(options.prompt);
      max_lengths.push_back(options.max_length);
      codes.push_back(options.code);
      if (answers.empty() || answers.front() == "\x1B") {
        if (!answers.empty()) answers.pop_front();
        return false;
      }
      answer = answers.front();
      answers.pop_front();
      return true;
    });
  }
  // A prompted search (Ctrl+Q F).
  ViewerStatus Ask(const std::string& text, const std::string& options) {
    answers = {text, options};
    return browser.Search(true);
  }
  std::deque<std::string> answers;
  std::vector<std::string> prompts;
  std::vector<int> max_lengths;
  std::vector<uint16_t> codes;
};

const ReportedError kNotFound{27100, kMessageSearchNotFound};

TEST(Search, StartsHitsAndLineNumbers) {
  struct Case {
    const char* what;
    std::string text;
    int64_t start_line;  // the top line before the search
    std::string pattern;
    std::string options;
    int64_t line;  // the top line after it; 0: not found
    int64_t pos;   // its start
  };
  const std::string three = "abc\r\nxyz\r\nabc\r\n";
  const std::vector<Case> cases = {
      {"forward skips the top line", three, 1, "abc", "", 3, 10},
      {"G searches line 1 too", three, 3, "abc", "G", 1, 0},
      {"lower-case g", three, 3, "abc", "g", 1, 0},
      {"other letters ignored", three, 3, "abc", "xq g!", 1, 0},
      {"nothing after the top line", three, 3, "abc", "", 0, 0},
      {"backward from the top line", three, 3, "abc", "B", 1, 0},
      {"backward never at the top line", three, 1, "abc", "B", 0, 0},
      {"backward only before its first byte", "xabc\r\nabc\r\n", 2, "abc", "b", 1, 0},
      {"GB from the end", three, 1, "abc", "GB", 3, 10},
      {"U folds case", "x\r\nHeLLo\r\n", 1, "hello", "U", 2, 3},
      {"without U case counts", "x\r\nHeLLo\r\nhello\r\n", 1, "hello", "", 3, 10},
      {"aab in aaab", "x\r\naaab\r\n", 1, "aab", "", 2, 3},
      {"self-similar abab in ababab", "x\r\nababab\r\n", 1, "abab", "", 2, 3},
      {"empty lines of CRs", "x\r\r\rneedle", 1, "needle", "", 4, 4},
      {"a lone LF ends a line", "a\nb\nneedle\r\nz", 2, "needle", "GB", 3, 4},
      {"forward over LF lines", "a\nb\nneedle\nz", 1, "needle", "", 3, 4},
      {"backward over LF lines", "needle\nb\n\nc\n", 4, "needle", "B", 1, 0},
      {"LF CR is two line ends", "a\n\rneedle", 1, "needle", "", 3, 3},
      {"GB without a final line end", "abc\r\nxbc", 1, "bc", "GB", 2, 5},
      {"backward from past a last line without a line end", "abc\r\nxbc", 3, "bc", "B", 2, 5},
      {"and from past a final line end", "abc\r\nxbc\r\n", 3, "a", "B", 1, 0},
      {"hit at the very end", "abc\r\nxy", 1, "xy", "", 2, 5},
      {"the last byte", "abc\r\nxy", 1, "y", "GB", 2, 5},
      {"GB in a one-byte file", "a", 1, "a", "GB", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SearchFixture f(c.text);
    ASSERT_EQ(f.browser.GoToLine(c.start_line), kOk);
    const int64_t top_before = f.browser.TopPos();
    EXPECT_EQ(f.Ask(c.pattern, c.options), kOk);
    if (c.line == 0) {
      EXPECT_EQ(f.errors, std::vector<ReportedError>{kNotFound});
      EXPECT_EQ(f.browser.TopLine(), c.start_line);
      EXPECT_EQ(f.browser.TopPos(), top_before);
      EXPECT_EQ(f.browser.MatchPos(), -1);
    } else {
      EXPECT_TRUE(f.errors.empty());
      EXPECT_EQ(f.browser.TopLine(), c.line);
      EXPECT_EQ(f.browser.TopPos(), c.pos);
      EXPECT_EQ(f.browser.MatchPos(), c.pos);
    }
  }
}

TEST(Search, PromptsKeepTheirTextsAndEscEndsQuietly) {
  SearchFixture f(NumberedLines(30));
  EXPECT_EQ(f.Ask("Line 7", "u"), kOk);
  EXPECT_EQ(f.prompts, (std::vector<std::string>{"Search for: ", "Options: "}));
  EXPECT_EQ(f.codes, (std::vector<uint16_t>{39010, 39001}));
  EXPECT_EQ(f.max_lengths, (std::vector<int>{30, 5}));
  EXPECT_EQ(f.browser.SearchText(), "Line 7");
  EXPECT_EQ(f.browser.SearchOptions(), "u");
  EXPECT_EQ(f.browser.TopLine(), 7);
  // Esc at either prompt: nothing moves, the hit stays highlighted.
  f.answers = {"\x1B"};
  EXPECT_EQ(f.browser.Search(true), kOk);
  f.answers = {"Line 9", "\x1B"};
  EXPECT_EQ(f.browser.Search(true), kOk);
  EXPECT_EQ(f.browser.TopLine(), 7);
  EXPECT_EQ(f.browser.MatchPos(), f.browser.TopPos());
  // An empty string searches nothing and asks no options.
  f.prompts.clear();
  f.answers = {""};
  EXPECT_EQ(f.browser.Search(true), kOk);
  EXPECT_EQ(f.prompts, std::vector<std::string>{"Search for: "});
  EXPECT_TRUE(f.errors.empty());
}

TEST(Search, RepeatedSearchGoesOnFromTheWindow) {
  // Two hits on line 2 are one stop; Ctrl+L goes on with the following line,
  // and a stored G does not send it back to the start.
  SearchFixture f("ab\r\nab ab\r\nxx\r\nab\r\n");
  EXPECT_EQ(f.Ask("ab", "G"), kOk);
  EXPECT_EQ(f.browser.TopLine(), 1);
  std::vector<int64_t> lines;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.browser.Search(false), kOk);
    lines.push_back(f.browser.TopLine());
  }
  EXPECT_EQ(lines, (std::vector<int64_t>{2, 4, 4}));
  EXPECT_EQ(f.errors, std::vector<ReportedError>{kNotFound});
  EXPECT_EQ(f.browser.MatchPos(), -1);  // the earlier hit is no longer shown
  // Backwards with Ctrl+L: the stored options hold B.
  EXPECT_EQ(f.Ask("ab", "b"), kOk);
  EXPECT_EQ(f.browser.TopLine(), 2);
  EXPECT_EQ(f.browser.Search(false), kOk);
  EXPECT_EQ(f.browser.TopLine(), 1);
}

TEST(Search, HitsAcrossPageAndChunkBoundaries) {
  for (int64_t at : {4093, 4096, 262141, 262144, 262150}) {
    SCOPED_TRACE(at);
    std::string text;
    int64_t line = 1;
    while (static_cast<int64_t>(text.size()) + 40 < at) {
      text += std::string(38, 'n') + "\r\n";
      ++line;
    }
    text += std::string(static_cast<size_t>(at - static_cast<int64_t>(text.size())), 'e');
    const int64_t line_start = static_cast<int64_t>(text.rfind('\n')) + 1;
    text += "needle" + std::string(300000, 'e') + "\r\nend";
    SearchFixture f(text);
    EXPECT_EQ(f.Ask("needle", ""), kOk);
    EXPECT_EQ(f.browser.TopLine(), line);
    EXPECT_EQ(f.browser.TopPos(), line_start);
    EXPECT_EQ(f.Ask("end", ""), kOk);
    EXPECT_EQ(f.browser.TopLine(), line + 1);
    EXPECT_EQ(f.Ask("needle", "B"), kOk);
    EXPECT_EQ(f.browser.TopLine(), line);
    EXPECT_EQ(f.browser.TopPos(), line_start);
  }
}

TEST(Search, HexadecimalRows) {
  std::string bytes(100, '.');
  bytes.replace(40, 3, "ABC");  // row 3, offsets 20h-2Fh
  bytes.replace(78, 3, "ABC");  // crosses from row 4 into row 5
  SearchFixture f(bytes);
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  ASSERT_EQ(f.browser.HorizontalBarClick(10), kOk);
  EXPECT_EQ(f.Ask("ABC", ""), kOk);
  EXPECT_EQ(f.browser.TopLine(), 3);
  EXPECT_EQ(f.browser.TopPos(), 32);
  // The row comes fully into view.
  EXPECT_EQ(f.browser.HorizOffset(), 0);
  EXPECT_EQ(f.Row(1).substr(0, 6), "000020");
  EXPECT_EQ(f.Ask("ABC", ""), kOk);
  EXPECT_EQ(f.browser.TopLine(), 5);  // the row of the hit's first byte
  EXPECT_EQ(f.browser.TopPos(), 64);
  EXPECT_EQ(f.Ask("ABC", "GB"), kOk);
  EXPECT_EQ(f.browser.TopLine(), 5);
  EXPECT_EQ(f.Ask("ABC", "B"), kOk);
  EXPECT_EQ(f.browser.TopLine(), 3);
}

TEST(Search, HitIsPlacedSideways) {
  struct Case {
    const char* what;
    std::string line;  // line 2 of the file
    std::string pattern;
    int offset_before;
    int offset_after;
  };
  const std::vector<Case> cases = {
      {"a hit ending in column 200 comes to the right edge",
       std::string(195, '-') + "found" + std::string(100, '-'), "found", 0, 122},
      {"a hit in column 3 comes to the left edge", "--found" + std::string(300, '-'), "found", 100,
       2},
      {"a hit in sight stays", "--found", "found", 0, 0},
      {"tabs count as their columns",
       "\t\t\t\t\t\t\t\t\t\t"
       "found",
       "found", 0, 7},
      {"a hit far beyond the usual limit comes to the right edge", std::string(5000, '-') + "found",
       "found", 0, 5005 - 78},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SearchFixture f("top\r\n" + c.line + "\r\n");
    ASSERT_EQ(f.browser.HorizontalBarClick(c.offset_before), kOk);
    EXPECT_EQ(f.Ask(c.pattern, ""), kOk);
    EXPECT_EQ(f.browser.TopLine(), 2);
    EXPECT_EQ(f.browser.HorizOffset(), c.offset_after);
  }
}

// A text line as the window shows it from column 1: tabs expanded to the
// next multiple of 8.
std::string Expanded(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      out.resize((out.size() + 8) / 8 * 8, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

TEST(Search, AHitBeyondTheSidewaysLimitIsShown) {
  struct Case {
    const char* what;
    std::string before;  // what comes before the hit on its line
  };
  const std::vector<Case> cases = {
      {"plain columns", std::string(50000, '-')},
      {"tabs", std::string(6250, '\t')},
      {"tabs off their stops",
       [] {
         std::string text;
         for (int i = 0; i < 9000; ++i) text += i % 3 == 0 ? "ab\t" : "c";
         return text;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string line = c.before + "found" + std::string(300, '=');
    SearchFixture f("top\r\n" + line + "\r\nshort\r\n" + line + "\r\n");
    EXPECT_EQ(f.Ask("found", ""), kOk);
    ASSERT_EQ(f.browser.TopLine(), 2);
    const std::string shown = Expanded(line);
    const int64_t hit_end = static_cast<int64_t>(Expanded(c.before).size()) + 5;
    const int64_t offset = hit_end - 78;
    EXPECT_EQ(f.browser.HorizOffset(), offset);
    EXPECT_EQ(f.Row(1), shown.substr(static_cast<size_t>(offset), 78));
    EXPECT_EQ(f.Row(1).substr(73), "found");
    EXPECT_EQ(f.Row(2), std::string(78, ' '));  // a short line is out of sight
    EXPECT_EQ(f.Row(3), f.Row(1));

    // Right goes as far as the hit needed, the bar and End no further.
    ASSERT_EQ(f.browser.ScrollLeft(10), kOk);
    EXPECT_EQ(f.browser.HorizOffset(), offset - 10);
    ASSERT_EQ(f.browser.ScrollRight(1000), kOk);
    EXPECT_EQ(f.browser.HorizOffset(), offset);
    ASSERT_EQ(f.browser.ScrollHome(), kOk);
    EXPECT_EQ(f.browser.HorizOffset(), 0);
    ASSERT_EQ(f.browser.ScrollEnd(), kOk);
    EXPECT_EQ(f.browser.HorizOffset(), offset);
    ASSERT_EQ(f.browser.HorizontalBarClick(offset * 2), kOk);
    EXPECT_EQ(f.browser.HorizOffset(), offset);

    // Once the hit's highlight is gone, so is the wider limit.
    ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
    ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
    ASSERT_EQ(f.browser.ScrollRight(offset), kOk);
    EXPECT_EQ(f.browser.HorizOffset(), kMaxHorizOffset);
  }
}

TEST(Search, FoundLineIsDrawnInTheMatchColour) {
  SearchFixture f(NumberedLines(40));
  EXPECT_EQ(f.Ask("Line 12", ""), kOk);
  EXPECT_EQ(testing::Trimmed(f.Row(1)), "Line 12");
  EXPECT_EQ(f.RowAttr(1), 0x4F);
  EXPECT_EQ(f.RowAttr(2), 0x30);
}

TEST(Search, StrippedHighBitsAreSearchedMasked) {
  SearchFixture f(
      "x\r\nc\xE1"
      "fe\r\n");
  f.browser.OptionsOn(kOptionStripHighBit);
  EXPECT_EQ(f.Ask("cafe", ""), kOk);
  EXPECT_EQ(f.browser.TopLine(), 2);
  EXPECT_EQ(f.Ask("c\xE1"
                  "fe",
                  "g"),
            kOk);
  EXPECT_EQ(f.errors, std::vector<ReportedError>{kNotFound});
}

TEST(Search, EscStopsALongScanWithTheWindowWhereItWas) {
  // Far more than one progress question's worth of bytes before the hit.
  std::string text = "top\r\n" + std::string(size_t{12} << 20, 'x') + "needle\r\n";
  SearchFixture f(text);
  // Esc typed ahead while the scan runs.
  f.console.Wait(0).Key(testing::keys::kEsc);
  ASSERT_EQ(f.browser.LineDown(), kOk);
  const int64_t top = f.browser.TopPos();
  EXPECT_EQ(f.Ask("needle", "G"), kStopped);
  EXPECT_EQ(f.browser.TopPos(), top);
  EXPECT_EQ(f.browser.TopLine(), 2);
  EXPECT_TRUE(f.errors.empty());
}

// Lines (from 1) that hold `pattern`, as grep -n -F counts them.
std::set<int64_t> GrepLines(const std::string& path, const std::string& pattern, bool fold) {
  const std::string command = std::string("LC_ALL=C grep -a -n -F ") + (fold ? "-i " : "") +
                              "-e '" + pattern + "' '" + path + "'";
  std::set<int64_t> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  char buf[1 << 16];
  bool at_start = true;
  while (fgets(buf, sizeof buf, pipe) != nullptr) {
    const std::string part(buf);
    if (at_start) lines.insert(std::stoll(part));
    at_start = !part.empty() && part.back() == '\n';
  }
  pclose(pipe);
  return lines;
}

void CheckHitsAgainstGrep(const std::string& text, const std::string& what);

TEST(Search, EveryHitOfAFileAsGrepFindsThem) {
  // Words of a small alphabet, lines ending in CR LF or in LF, some of them
  // long, some empty: every hit line is visited once forwards and once
  // backwards.
  for (const std::string line_end : {"\r\n", "\n"}) {
    std::mt19937 random(3);
    std::string text;
    for (int line = 0; line < 3000; ++line) {
      const int words = random() % 50 == 0 ? 2000 : static_cast<int>(random() % 12);
      for (int w = 0; w < words; ++w) {
        const int length = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < length; ++k) text += "abAB"[random() % 4];
        text += ' ';
      }
      text += line_end;
    }
    CheckHitsAgainstGrep(text, line_end == "\n" ? "LF lines" : "CR LF lines");
  }
}

void CheckHitsAgainstGrep(const std::string& text, const std::string& what) {
  test_support::ScratchDir dir;
  dir.File("words.txt", text);
  const std::string path = dir.Path("words.txt");
  for (const std::string pattern : {"aab", "abab", "b a", "aaaa", "BaB"}) {
    for (bool fold : {false, true}) {
      SCOPED_TRACE(what + ": " + pattern + (fold ? " with U" : ""));
      const std::set<int64_t> expected = GrepLines(path, pattern, fold);
      ASSERT_FALSE(expected.empty());
      SearchFixture f(text);
      std::set<int64_t> forward;
      EXPECT_EQ(f.Ask(pattern, fold ? "gu" : "g"), kOk);
      while (f.errors.empty()) {
        EXPECT_TRUE(forward.insert(f.browser.TopLine()).second);
        EXPECT_EQ(f.browser.Search(false), kOk);
      }
      EXPECT_EQ(forward, expected);
      f.errors.clear();
      std::set<int64_t> backward;
      EXPECT_EQ(f.Ask(pattern, fold ? "GBU" : "GB"), kOk);
      while (f.errors.empty()) {
        EXPECT_TRUE(backward.insert(f.browser.TopLine()).second);
        EXPECT_EQ(f.browser.Search(false), kOk);
      }
      EXPECT_EQ(backward, expected);
    }
  }
}

// Lines of LF, CR LF, lone CR and LF CR ends, some empty, each other line
// holding a word of its own: going to each line and finding its word from
// every start point lands on the line start and number of a reference walk.
TEST(Search, LineNumbersOnMixedLineEndsMatchAReferenceWalk) {
  const char* const ends[] = {"\n", "\r\n", "\r", "\n\r", "\n\n"};
  std::mt19937 random(11);
  std::vector<std::string> texts;
  for (int t = 0; t < 6; ++t) {
    std::string text;
    for (int k = 0; k < 40; ++k) {
      text += "w" + std::to_string(k) + ";" + std::string(random() % 9, '-');
      text += ends[random() % 5];
    }
    if (t % 2) text.pop_back();  // no final line end
    texts.push_back(text);
  }
  // A CR LF pair split over a page boundary, and a LF there.
  texts.push_back(std::string(4094, '-') + "w0;\r\nw1;\nw2;");
  texts.push_back(std::string(4092, '-') + "w0;\nw1;\r\nw2;\n");
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text.substr(0, 40)));
    const std::vector<int64_t> starts = testing::LineStarts(text);
    auto line_of = [&](int64_t p) {
      return std::upper_bound(starts.begin(), starts.end(), p) - starts.begin();
    };
    SearchFixture f(text);
    const int64_t last_line = static_cast<int64_t>(starts.size());
    for (int k = 0;; ++k) {
      const std::string word = "w" + std::to_string(k) + ";";
      const size_t at = text.find(word);
      if (at == std::string::npos) break;
      const int64_t line = line_of(static_cast<int64_t>(at));
      const int64_t start = starts[static_cast<size_t>(line - 1)];
      ASSERT_EQ(f.browser.GoToLine(line), kOk);
      EXPECT_EQ(f.browser.TopPos(), start) << "go to line " << line;
      struct From {
        const char* options;
        int64_t top_line;
      };
      std::vector<From> froms = {{"G", line}, {"GB", 1}};
      if (line > 1) froms.push_back({"", 1});
      if (line < last_line) froms.push_back({"B", last_line});
      for (const From& from : froms) {
        ASSERT_EQ(f.browser.GoToLine(from.top_line), kOk);
        EXPECT_EQ(f.Ask(word, from.options), kOk);
        EXPECT_TRUE(f.errors.empty()) << word << " with '" << from.options << "'";
        EXPECT_EQ(f.browser.TopLine(), line) << word << " with '" << from.options << "'";
        EXPECT_EQ(f.browser.TopPos(), start) << word << " with '" << from.options << "'";
      }
      f.errors.clear();
    }
  }
}

}  // namespace
}  // namespace lumapage
