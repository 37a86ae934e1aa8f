// The program's row-1 hooks on their own: text prompts, file names with
// their overwrite question and "File Not Found." line, and error reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer_harness.h"

namespace lumapage {
namespace {

using testing::ProgramFixture;
using testing::Trimmed;
namespace keys = testing::keys;

// Calls the program's hooks directly with scripted keys and checks the answer, the result and row
// 1 of the screen. Keys and snapshots are queued on the console before the call, because the hook
// reads them while it runs; a Snap queued ahead of a key records the screen as the hook waits for
// that key. The file-name cases also put a file and a directory on the scratch drive first, so
// that the hook finds names that exist.
TEST(Hooks, PromptOnRowOne) {
  ProgramFixture f;
  std::string answer = "old";
  f.console.Snap().Type("abc").Key(keys::kEnter);
  EXPECT_TRUE(
      f.program->PromptHook({.code = 39010, .prompt = "Search for: ", .max_length = 30}, answer));
  // The first letter typed replaces the offered text, so the answer is abc and not oldabc.
  EXPECT_EQ(answer, "abc");
  const screenkit::Screen& s = f.console.snaps().at(0);
  EXPECT_EQ(Trimmed(s.RowText(1)), " Search for:  old");
  EXPECT_EQ(s.AttrAt(80, 1), 0x1F);
  // A leading blank and the 12 characters of the prompt take columns 1 to 13, so the field starts
  // at 14.
  EXPECT_EQ(s.AttrAt(14, 1), 0x1F);  // the field, in the field colour of the set

  // A prompt and maximum that would pass column 80 get a narrower field.
  std::string long_answer(70, 'x');
  f.console.Snap().Key(keys::kEsc);
  // The 20 letters of the prompt end at column 21, which leaves no room for 79 characters: columns
  // 23 to 80 hold only 57 of the 70 letters and a blank.
  EXPECT_FALSE(f.program->PromptHook({.code = 1, .prompt = std::string(20, 'p'), .max_length = 79},
                                     long_answer));
  // Esc makes the hook return false and leaves the caller's answer whole, although only its end
  // was on the screen.
  EXPECT_EQ(long_answer, std::string(70, 'x'));
  // The field shows the end of the text and the cell behind it.
  EXPECT_EQ(f.console.snaps().at(1).RowText(1, 23, 80), std::string(57, 'x') + " ");
}

// Capitals, trimming and the longest answer reach the line editor, from a
// text prompt and from a file-name prompt alike.
TEST(Hooks, AnswersAsTheOptionsSay) {
  struct Case {
    const char* what;
    bool upper, trim;
    int max_length;
    std::string answer;
  };
  // Leading blanks count towards the longest answer: with 5 the editor keeps two blanks and new,
  // and trimming leaves new.
  const std::vector<Case> cases = {
      {"capitals, blanks kept", true, false, 79, "  NEW.TXT  "},
      {"trimmed, small letters kept", false, true, 79, "new.txt"},
      {"cut at the longest answer, then trimmed", false, true, 5, "new"},
  };
  for (const Case& c : cases) {
    for (const bool file_name : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (file_name ? ", file name" : ", text"));
      ProgramFixture f;
      f.console.Type("  new.txt  ").Key(keys::kEnter);
      std::string answer;
      const bool result =
          file_name ? f.program->FileNameHook(
                          {.code = 1, .upper = c.upper, .trim = c.trim, .max_length = c.max_length},
                          "", answer)
                    : f.program->PromptHook(
                          {.code = 1, .upper = c.upper, .trim = c.trim, .max_length = c.max_length},
                          answer);
      EXPECT_TRUE(result);
      EXPECT_EQ(answer, c.answer);
    }
  }
}

TEST(Hooks, FileNames) {
  struct Case {
    const char* what;
    uint16_t code;
    bool writing, must_exist;
    std::string typed;
    std::vector<uint16_t> after;  // keys after the name's Enter
    bool result;
    std::string row_one;  // row 1 at the end, trimmed
  };
  // In the keys, 0x1579 is the y that confirms the overwrite and 0x2D78 an x that dismisses the
  // message. An empty row_one means that row 1 is not compared.
  const std::vector<Case> cases = {
      {"a new file to write", 39002, true, false, "NEW.TXT", {}, true, ""},
      {"overwrite: yes",
       39002,
       true,
       false,
       "OLD.TXT",
       {0x1579},
       true,
       "File exists. Overwrite it? [N] Y"},
      {"overwrite: the default",
       39002,
       true,
       false,
       "OLD.TXT",
       {keys::kEnter},
       false,
       "File exists. Overwrite it? [N] N"},
      {"must exist and does", 1, false, true, "OLD.TXT", {}, true, ""},
      {"must exist and does not",
       1,
       false,
       true,
       "NONE.TXT",
       {0x2D78},
       false,
       "File Not Found.     Press any key to continue..."},
      {"a directory is no file",
       1,
       false,
       true,
       "SUB",
       {0x2D78},
       false,
       "File Not Found.     Press any key to continue..."},
      {"need not exist", 1, false, false, "NONE.TXT", {}, true, ""},
      {"the new-file list, not built",
       39004,
       false,
       true,
       "",
       {0x2D78},
       false,
       "File Not Found.     Press any key to continue..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    f.Put("OLD.TXT", "old");
    ASSERT_EQ(mkdir((f.dir.path() + "/SUB").c_str(), 0755), 0);
    // For 39004 the hook fails without asking for a name, so a typed name would only get in the
    // way of the key that dismisses the message.
    if (c.code != 39004) f.console.Type(c.typed).Key(keys::kEnter);
    for (uint16_t k : c.after) f.console.Key(k);
    // A spare key the hook must not reach: if it waited once more, it would take Down and
    // script_done would be true below.
    f.console.Snap().Key(keys::kDown);
    std::string name;
    const bool result = f.program->FileNameHook({.code = c.code,
                                                 .prompt = "File: ",
                                                 .upper = true,
                                                 .trim = true,
                                                 .writing = c.writing,
                                                 .must_exist = c.must_exist,
                                                 .max_length = 79},
                                                "", name);
    EXPECT_EQ(result, c.result);
    if (!c.row_one.empty()) {
      EXPECT_EQ(Trimmed(f.kit.screen().RowText(1)), c.row_one);
    }
    EXPECT_FALSE(f.console.script_done());  // nothing more was read
  }
}

TEST(Hooks, ErrorReport) {
  ProgramFixture f;
  int code = 27100;
  f.console.Snap().Key(0x2D78);
  f.program->ErrorHook(9, code, "Search string not found");
  EXPECT_EQ(code, 27100);
  const screenkit::Screen& s = f.console.snaps().at(0);
  EXPECT_EQ(Trimmed(s.RowText(1)), " Search string not found,   Press any key to continue...");
  EXPECT_EQ(f.speaker.plays(), 1);

  code = 31;
  f.console.Snap().Key(0x2D78);
  // Without a message the report names the code itself.
  f.program->ErrorHook(9, code, "");
  EXPECT_EQ(Trimmed(f.console.snaps().at(1).RowText(1)),
            " Error 31,   Press any key to continue...");

  code = 20000;  // nothing to report
  // No key is queued for this call; the play count staying at 2 shows that nothing was reported.
  f.program->ErrorHook(9, code, "x");
  EXPECT_EQ(f.speaker.plays(), 2);
}

}  // namespace
}  // namespace lumapage
