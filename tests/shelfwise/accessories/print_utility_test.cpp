// Option Print: the chooser from either pane, the printer test, printouts
// read back from a host printer (a file, which takes the PC's bytes, and a
// command, which takes the host's text), failures that end a printout, and
// the stop check with its reset on a recording printer.
#include "shelfwise/accessories/print_utility.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/printer.h"
#include "shelfwise/host_shelf_harness.h"

namespace shelfwise::testing {
namespace {

using screenkit::KeyWordFor, screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kDown = 0x5000, kLeft = 0x4B00,
                   kCtrlS = 0x1F13;

// C:\ with a DOS text file, a Linux text file with a line of 600 characters
// and bytes of every kind, and two levels of directories.
constexpr char kDosText[] = "first\r\nsecond\r\n";
const std::string kLongLine = std::string(300, 'a') + std::string(300, 'b');
const std::string kLinuxText = "\x01\xB3\xFF\x1A tab\tend\n\n" + kLongLine + "\nlast\r";

// The tree of the fixture as the pane draws it, in CP437 and in UTF-8.
const std::vector<std::string> kTreeCp437 = {"C:\\" + std::string(23, ' '),
                                             "\xC3\xC4"
                                             "DOCS",
                                             "\xB3 \xC0\xC4"
                                             "SUB",
                                             "\xC0\xC4MENU"};
const std::vector<std::string> kTreeUtf8 = {"C:\\" + std::string(23, ' '), "├─DOCS", "│ └─SUB",
                                            "└─MENU"};

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

struct Drive {
  Drive() {
    h.Dir("DOCS");
    h.Dir("DOCS/SUB");
    h.File("DOS.TXT", kDosText);
    h.File("LINUX.TXT", kLinuxText);
  }
  // The file pane's line of each file (name, extension, size, date, time),
  // as the pane shows it: the printout of the list is checked against it.
  static std::vector<std::string> ListedLines(const Screen& s) {
    std::vector<std::string> lines;
    for (int row = 10; row <= 20; ++row) {
      const std::string text = s.RowText(row);
      const size_t ext = text.find(".TXT");
      if (ext != std::string::npos && ext > 40) lines.push_back(text.substr(ext - 8, 42));
    }
    return lines;
  }
  int Beeps() const { return static_cast<int>(h.speaker.tones().size()) / 2; }

  HostShelfHarness h;
};

TEST(PrintUtility, TheChooserOffersTheFileOnlyFromTheFilePane) {
  Drive d;
  d.h.printer.status = platform::kPrinterOffLineStatus;
  // Tree pane: two items; F is no key of this chooser, Esc leaves.
  d.h.console.Type("p").Snap().Type("f").Snap().Key(kEsc);
  // File pane: three, the third with the highlighted file's name.
  d.h.console.Key(kRight).Key(kDown).Type("p").Snap().Key(kEsc);
  d.h.Run();
  const auto& snaps = d.h.console.snaps();
  ASSERT_EQ(snaps.size(), 3u);
  EXPECT_EQ(snaps[0].RowText(21, 33, 47), " Print Utility ");
  EXPECT_EQ(snaps[0].RowText(23, 20, 61), "  <D>irectory listing     <T>ree listing  ");
  EXPECT_EQ(snaps[0].RowText(23, 62, 79), std::string(18, ' '));
  EXPECT_EQ(snaps[1].RowText(23), snaps[0].RowText(23));
  EXPECT_FALSE(ShowsError(snaps[1]));
  EXPECT_EQ(snaps[2].RowText(23, 7, 70),
            "  <D>irectory listing     <T>ree listing     <F>ile  LINUX.TXT  ");
  // The printer was never asked about: Esc touches nothing.
  EXPECT_EQ(d.h.printer.printed, "");
  EXPECT_EQ(d.h.printer.resets, 0);
}

TEST(PrintUtility, EscOrARightClickInTheChooserLeavesThePrinterAlone) {
  for (bool click : {false, true}) {
    SCOPED_TRACE(click ? "right click" : "Esc");
    Drive d;
    d.h.printer.status = platform::kPrinterOffLineStatus;
    d.h.console.Type("p");
    if (click) {
      d.h.console.Mouse(40, 13, platform::kMouseRight).Wait(300).Mouse(40, 13, 0);
    } else {
      d.h.console.Key(kEsc);
    }
    d.h.console.Wait(10).Snap();
    d.h.Run();
    ASSERT_EQ(d.h.console.snaps().size(), 1u);
    const Screen& s = d.h.console.snaps()[0];
    EXPECT_FALSE(ShowsError(s));
    EXPECT_NE(s.RowText(2).find("S H E L F W I S E"), std::string::npos);
    EXPECT_EQ(s.RowText(21).find("Print Utility"), std::string::npos);
    EXPECT_EQ(d.h.printer.printed, "");
  }
}

TEST(PrintUtility, APrinterNotReadyGetsTheMessageAndNothing) {
  Drive d;
  d.h.printer.status = platform::kPrinterOffLineStatus;
  d.h.console.Type("pt").Snap();
  d.h.Run();
  ASSERT_EQ(d.h.console.snaps().size(), 1u);
  const Screen& s = d.h.console.snaps()[0];
  EXPECT_TRUE(ShowsError(s));
  EXPECT_NE(s.RowText(23).find("Printer not online, Reset and try again"), std::string::npos);
  EXPECT_EQ(d.h.printer.printed, "");
}

// What a host printer got for each choice: a file printer keeps the PC's
// bytes, a command gets the program's own text as UTF-8, and a printed
// file's bytes go unchanged to both.
TEST(PrintUtility, HostPrintersGetTheChosenLines) {
  struct Case {
    const char* name;
    bool command;  // "|cat >FILE" rather than FILE
    std::vector<uint16_t> keys;
    std::string expected;
    bool then_list;  // the file list as the pane shows it follows
  };
  const std::string linux_printed =
      Joined({"\x01\xB3\xFF\x1A tab\tend", "", kLongLine.substr(0, 255), kLongLine.substr(255, 255),
              kLongLine.substr(510), "last"});
  const Case cases[] = {
      {"file list, file printer", false, {'p', 'd'}, "", true},
      {"file list from the file pane", false, {kRight, 'p', 'd'}, "", true},
      {"tree, file printer", false, {'p', 't'}, Joined(kTreeCp437), false},
      {"tree, command printer", true, {'p', 't'}, Joined(kTreeUtf8), false},
      {"DOS text file", false, {kRight, 'p', 'f'}, Joined({"first", "second"}), false},
      {"Linux text file, command printer", true, {kRight, kDown, 'p', 'f'}, linux_printed, false},
      // The chooser opens on the choice of the last printout; from the tree
      // pane a kept File falls back to the listing.
      {"kept choice",
       false,
       {kRight, 'p', 't', 'p', kEnter},
       Joined(kTreeCp437) + Joined(kTreeCp437),
       false},
      {"kept file",
       false,
       {kRight, 'p', 'f', kLeft, 'p', kEnter},
       Joined({"first", "second"}),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive d;
    const std::string out = d.h.tree.Path("lpt1.out");
    platform::HostPrinter printer(c.command ? "|cat >'" + out + "'" : out);
    d.h.printer_in_use = &printer;
    // The file pane follows the tree's highlight once the keyboard rests.
    d.h.console.Wait(300);
    for (uint16_t k : c.keys) {
      if (k < 0x80) {
        d.h.console.Type(std::string(1, static_cast<char>(k)));
      } else {
        d.h.console.Key(k);
      }
    }
    d.h.console.Snap();
    d.h.Run();
    ASSERT_EQ(d.h.console.snaps().size(), 1u);
    EXPECT_FALSE(ShowsError(d.h.console.snaps()[0]));
    std::string expected = c.expected;
    if (c.then_list) {
      const std::vector<std::string> listed = Drive::ListedLines(d.h.console.snaps()[0]);
      ASSERT_EQ(listed.size(), 2u);
      EXPECT_EQ(listed[0].substr(0, 12), "DOS     .TXT");
      EXPECT_EQ(listed[1].substr(0, 12), "LINUX   .TXT");
      expected += Joined(listed);
    }
    EXPECT_EQ(d.h.tree.Read("lpt1.out"), expected);
  }
}

TEST(PrintUtility, AnEmptyListPrintsItsLineAndNoFile) {
  for (char choice : {'d', 'f'}) {
    SCOPED_TRACE(choice);
    HostShelfHarness h;
    h.console.Key(kRight).Type(std::string("p") + choice).Snap();
    h.Run();
    ASSERT_EQ(h.console.snaps().size(), 1u);
    EXPECT_FALSE(ShowsError(h.console.snaps()[0]));
    EXPECT_EQ(h.printer.printed, choice == 'd' ? "No Files Found\r\n" : "");
    EXPECT_EQ(h.printer.resets, 0);
  }
}

// A printout the printer did not take whole, or of a file that is gone,
// ends with a message, never as if it were printed.
TEST(PrintUtility, FailuresEndThePrintoutWithTheirMessage) {
  struct Case {
    const char* name;
    std::string printer;  // a host printer; empty: the recording one, its writes refused
    bool remove_file;
    std::string message;
  };
  const Case cases[] = {
      {"command ends in failure", "|sh -c 'cat >/dev/null; exit 3'", false,
       "Printer not online, Reset and try again"},
      {"printer file on a full disk", "/dev/full", false,
       "Printer not online, Reset and try again"},
      {"writes refused", "", false, "Printer not online, Reset and try again"},
      {"file gone", "|cat >/dev/null", true, "LINUX.TXT File not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive d;
    platform::HostPrinter host(c.printer);
    if (c.printer.empty()) {
      d.h.printer.write_result = platform::DosError::kGeneralFailure;
    } else {
      d.h.printer_in_use = &host;
    }
    d.h.console.Key(kRight).Key(kDown);
    if (c.remove_file) {
      d.h.console.Call([&](const Screen&) { ASSERT_EQ(unlink(d.h.Host("LINUX.TXT").c_str()), 0); });
    }
    d.h.console.Type("pf").Snap();
    d.h.Run();
    ASSERT_EQ(d.h.console.snaps().size(), 1u);
    const Screen& s = d.h.console.snaps()[0];
    EXPECT_TRUE(ShowsError(s)) << s.Snapshot();
    EXPECT_NE(s.RowText(23).find(c.message), std::string::npos) << s.RowText(23);
    if (c.printer.empty()) {
      EXPECT_EQ(d.h.printer.jobs_ended, 0);
    }
  }
}

// A printer that takes `limit` lines, then refuses.
class FailingPrinter final : public platform::Printer {
 public:
  explicit FailingPrinter(int limit) : limit_(limit) {}
  uint8_t StatusByte() override { return platform::kPrinterReadyStatus; }
  platform::DosError Write(const void* data, size_t n, const platform::PrinterStopCheck&) override {
    if (lines == limit_) return platform::DosError::kGeneralFailure;
    ++lines;
    printed.append(static_cast<const char*>(data), n);
    return platform::DosError::kNone;
  }
  platform::DosError EndJob(const platform::PrinterStopCheck&) override {
    ++ends;
    return platform::DosError::kNone;
  }
  void Reset() override { ++resets; }
  bool TakesHostText() const override { return false; }

  int lines = 0;
  int ends = 0;
  int resets = 0;
  std::string printed;

 private:
  int limit_;
};

TEST(PrintUtility, APrinterFailingInTheMiddleEndsThePrintoutAtOnce) {
  Drive d;
  FailingPrinter printer(2);
  d.h.printer_in_use = &printer;
  d.h.console.Type("pt").Snap();
  d.h.Run();
  ASSERT_EQ(d.h.console.snaps().size(), 1u);
  EXPECT_TRUE(ShowsError(d.h.console.snaps()[0]));
  EXPECT_EQ(printer.printed, Joined({kTreeCp437[0], kTreeCp437[1]}));
  // The part printed is thrown away, not ended as a whole job.
  EXPECT_EQ(printer.resets, 1);
  EXPECT_EQ(printer.ends, 0);
}

// Keys pressed while the tree prints: the first is seen after the first line.
TEST(PrintUtility, TheStopCheckBeepsAndStopsOnlyOnEscEsc) {
  struct Case {
    const char* name;
    std::vector<uint16_t> then;  // keys after the prompt appeared, if it does
    uint16_t during;
    bool sound;
    bool prompt;
    size_t lines;
    int resets;
    int beeps;
  };
  const Case cases[] = {
      {"other key", {}, KeyWordFor('x'), true, false, 4, 0, 1},
      {"other key, sound off", {}, KeyWordFor('x'), false, false, 4, 0, 0},
      {"Esc, Enter", {kEnter}, kEsc, true, true, 4, 0, 1},
      {"Esc, other keys, Esc", {KeyWordFor('x'), kRight, kEsc}, kEsc, true, true, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive d;
    if (!c.sound) d.h.console.Key(kCtrlS);
    d.h.console.Type("p").Burst({KeyWordFor('t'), c.during});
    if (c.prompt) {
      d.h.console.Snap();
      for (uint16_t k : c.then) d.h.console.Key(k);
    }
    d.h.console.Snap();
    d.h.Run();
    const auto& snaps = d.h.console.snaps();
    ASSERT_EQ(snaps.size(), c.prompt ? 2u : 1u);
    if (c.prompt) {
      EXPECT_EQ(
          snaps[0].RowText(25, 2, 80),
          std::string(20, ' ') + "Press Esc to abort or Enter to continue" + std::string(20, ' '));
      EXPECT_EQ(snaps[0].AttrAt(29, 25), 0x0E);
      EXPECT_EQ(snaps[0].AttrAt(22, 25), 0x0F);
      EXPECT_NE(snaps[1].RowText(25).find("F1-Help"), std::string::npos);
    }
    EXPECT_FALSE(ShowsError(snaps.back()));
    std::vector<std::string> tree(kTreeCp437.begin(), kTreeCp437.begin() + c.lines);
    EXPECT_EQ(d.h.printer.printed, Joined(tree));
    EXPECT_EQ(d.h.printer.resets, c.resets);
    EXPECT_EQ(d.h.printer.jobs_ended, c.resets == 0 ? 1 : 0);
    EXPECT_EQ(d.Beeps(), c.beeps);
  }
}

TEST(PrintedLines, LinesEndAtLfCrLfOrALoneCrAndLongOnesGoInPieces) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string w(kPrintedLineWidth, 'w');
  const Case cases[] = {
      {"empty", "", {}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF, no end", "a\nb", {"a", "b"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"a lone CR ends its line", "cr only\rnext\r\n", {"cr only", "next"}},
      {"CR at the end", "a\r", {"a"}},
      {"a lone CR, then CR LF", "a\r\r\n", {"a", ""}},
      {"CR lines", "\r\rb\r", {"", "", "b"}},
      {"LF CR", "a\n\rb", {"a", "", "b"}},
      {"bytes as they are", std::string("\0\x1A\xFF\t\n", 5), {std::string("\0\x1A\xFF\t", 4)}},
      {"exactly the width", w + "\r\n" + w, {w, w}},
      {"one more", w + "x\n", {w, "x"}},
      {"a CR after a full piece", w + "\rx\n", {w, "x"}},
      {"three pieces", w + w + "xyz\r\nend", {w, w, "xyz", "end"}},
  };
  for (const Case& c : cases) {
    // The same lines however the bytes come in.
    for (size_t split = 0; split <= c.bytes.size(); ++split) {
      SCOPED_TRACE(std::string(c.name) + ", split at " + std::to_string(split));
      PrintedLines cutter;
      std::vector<std::string> lines;
      cutter.Take(std::string_view(c.bytes).substr(0, split), lines);
      cutter.Take(std::string_view(c.bytes).substr(split), lines);
      cutter.Finish(lines);
      EXPECT_EQ(lines, c.lines);
    }
  }
}

}  // namespace
}  // namespace shelfwise::testing
