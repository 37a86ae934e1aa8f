// The program over standard input and the mode it starts in: the title of
// standard input, and UTF-8 mode chosen by the locale and the file's start.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "viewer_harness.h"

namespace lumapage {
namespace {

using testing::ProgramFixture;
using testing::Trimmed;

TEST(PagerProgram, StandardInputIsShownUnderItsTitle) {
  ProgramFixture f;
  f.program->SetStandardInput(std::make_unique<MemorySource>("piped text\nsecond\n"));
  f.console.Snap();
  // With standard input set, no argument is needed and no file name is asked for.
  EXPECT_EQ(f.Run({}), 0);
  const screenkit::Screen& s = f.console.snaps().at(0);
  EXPECT_EQ(Trimmed(s.RowText(1, 1, 25)), " (standard input)");
  EXPECT_EQ(Trimmed(s.RowText(3, 2, 79)), "piped text");
  EXPECT_EQ(Trimmed(s.RowText(4, 2, 79)), "second");
}

TEST(PagerProgram, APipeThatEndsEmptyIsTheEmptyFile) {
  ProgramFixture f;
  f.program->SetStandardInput(std::make_unique<MemorySource>(""));
  f.console.Snap();
  EXPECT_EQ(f.Run({}), 0);
  // The size of 0 is reported on row 1 just as for an empty file on disk.
  EXPECT_EQ(Trimmed(f.console.snaps().at(0).RowText(1)),
            " File is empty,   Press any key to continue...");
}

TEST(PagerProgram, UtfEightModeByLocaleAndTheFilesStart) {
  const char* found = std::setlocale(LC_CTYPE, nullptr);
  // Copied, because the string setlocale returns may be overwritten by the next call. It is needed
  // at the end to put the locale back for later tests in this process.
  const std::string kept = found != nullptr ? found : "C";
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  struct Case {
    const char* what;
    bool utf8_locale;
    std::string text;
    bool utf8_mode;
  };
  const std::string before_probe_end(kUtf8ProbeBytes - 1, 'a');
  // Only the first kUtf8ProbeBytes bytes decide. In the case cut by the probe, C3h is the last
  // byte looked at and A9h the first beyond it, which still counts as UTF-8. E6h 97h at the end of
  // a short file is a character that never completes, so the file is not UTF-8. ASCII alone does
  // not switch the mode on.
  const std::vector<Case> cases = {
      {"UTF-8 text", true, "Caf\xC3\xA9\n", true},
      {"ASCII alone", true, "Cafe\n", false},
      {"Latin-1 text", true, "Caf\xE9\n", false},
      {"UTF-8 text, another locale", false, "Caf\xC3\xA9\n", false},
      {"a character cut by the end of the probe", true, before_probe_end + "\xC3\xA9", true},
      {"invalid after the probe is not looked at", true,
       "\xC3\xA9" + std::string(kUtf8ProbeBytes, 'a') + "\xFF", true},
      {"a file ending inside a character", true, "\xC3\xA9x\xE6\x97", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    f.Put("T.TXT", c.text);
    // Set apart from the process locale, which stays C.UTF-8 even in the case for another locale.
    f.program->SetUtf8Locale(c.utf8_locale);
    EXPECT_EQ(f.Run({"T.TXT"}), 0);
    EXPECT_EQ((f.program->browser()->options() & kOptionUtf8) != 0, c.utf8_mode);
  }
  std::setlocale(LC_CTYPE, kept.c_str());
}

}  // namespace
}  // namespace lumapage
