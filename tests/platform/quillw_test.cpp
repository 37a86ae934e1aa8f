// The outside editor's stand-in, run as the file manager runs it: one DOS
// path as its argument, the user's editor given the host file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/dos/exec.h"
#include "support/scratch_dir.h"

namespace platform {
namespace {

using test_support::Exists;
using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;

class QuillwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    struct stat st;
    if (stat(quillw_.c_str(), &st) != 0) GTEST_SKIP() << quillw_ << " is not built";
    ASSERT_EQ(mkdir(Drive("").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Drive("sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Drive("it's a dir").c_str(), 0755), 0);
    WriteFile(Drive("sub/notes.txt"), "x");
    // The editor records its arguments, each in brackets.
    WriteFile(dir_.Path("editor"), "#!/bin/sh\nprintf '[%s]' \"$@\" > " + dir_.Path("seen") + "\n");
    chmod(dir_.Path("editor").c_str(), 0755);
  }

  std::string Drive(const std::string& rest) const { return dir_.Path("drive/" + rest); }

  // Runs QUILLW20.EXE on `arg` with the scratch drive as C: and `vars` set;
  // returns its exit code and what the editor was given ("" if not run).
  int Run(const std::string& arg, const std::vector<std::string>& vars, std::string& seen) {
    unlink(dir_.Path("seen").c_str());
    std::vector<std::string> argv{"/usr/bin/env", "-u",     "VISUAL",
                                  "-u",           "EDITOR", "DOS_DRIVES=C=" + Drive("")};
    argv.insert(argv.end(), vars.begin(), vars.end());
    argv.push_back(quillw_);
    argv.push_back(arg);
    int exit_code = -1;
    EXPECT_EQ(RunProgram(argv, Drive(""), false, exit_code), DosError::kNone);
    seen = ReadFile(dir_.Path("seen"));
    return exit_code;
  }

  ScratchDir dir_;
  std::string quillw_ = std::string(SW_BUILD_DIR) + "/menu/QUILLW20.EXE";
};

TEST_F(QuillwTest, EditorIsGivenTheHostFileOfTheDosPath) {
  const std::string visual = "VISUAL=" + dir_.Path("editor");
  struct Case {
    std::string arg;
    std::string host;
  } cases[] = {
      {"C:\\SUB\\NOTES.TXT", Drive("sub/notes.txt")},
      {"c:/sub/notes.txt", Drive("sub/notes.txt")},
      {"SUB\\NOTES.TXT", Drive("sub/notes.txt")},  // from the current directory
      {"C:\\SUB\\NEW.TXT", Drive("sub/NEW.TXT")},  // the file to create
      {"C:\\IT'SAD~1\\A.TXT", Drive("it's a dir/A.TXT")},
  };
  for (const Case& c : cases) {
    std::string seen;
    EXPECT_EQ(Run(c.arg, {visual}, seen), 0) << c.arg;
    EXPECT_EQ(seen, "[" + c.host + "]") << c.arg;
  }
  EXPECT_FALSE(Exists(Drive("sub/NEW.TXT")));  // creating it is the editor's business
}

// The file manager hands on a DOS path as UTF-8 text, as the screen shows
// it: mapped back to CP437 it names the host file, an alias included.
TEST_F(QuillwTest, ADosPathInUtf8NamesTheHostFileOfItsCp437Name) {
  const std::string visual = "VISUAL=" + dir_.Path("editor");
  ASSERT_EQ(mkdir(Drive("r\xC3\xA9pertoire").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Drive("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E").c_str(), 0755), 0);
  WriteFile(Drive("caf\xC3\xA9.txt"), "x");
  WriteFile(Drive("r\xC3\xA9pertoire/notes.txt"), "x");
  WriteFile(Drive("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88.txt"),
            "x");
  struct Case {
    std::string arg;
    std::string host;
  } cases[] = {
      {"C:\\CAF\xC3\x89.TXT", Drive("caf\xC3\xA9.txt")},
      {"C:\\R\xC3\x89PERT~1\\NOTES.TXT", Drive("r\xC3\xA9pertoire/notes.txt")},
      {"C:\\___~1\\___~1.TXT",
       Drive("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88.txt")},
      // New's file to create, made as its DOS name reads.
      {"C:\\R\xC3\x89PERT~1\\\xC3\x9C"
       "BER.TXT",
       Drive("r\xC3\xA9pertoire/\xC3\x9C"
             "BER.TXT")},
      // A host name as it stands, relative to the working directory.
      {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
  };
  for (const Case& c : cases) {
    std::string seen;
    EXPECT_EQ(Run(c.arg, {visual}, seen), 0) << c.arg;
    EXPECT_EQ(seen, "[" + c.host + "]") << c.arg;
  }
  // A letter that no DOS name can hold names no file, not one of '_'.
  std::string seen;
  EXPECT_NE(Run("C:\\\xD0\x9C\xD0\xBE.TXT", {visual}, seen), 0);
  EXPECT_EQ(seen, "");
}

TEST_F(QuillwTest, EditorChoiceAndAMissingDirectory) {
  std::string seen;
  // EDITOR when VISUAL is unset; a value with options is a command line.
  EXPECT_EQ(Run("C:\\SUB\\NOTES.TXT", {"EDITOR=" + dir_.Path("editor") + " -w"}, seen), 0);
  EXPECT_EQ(seen, "[-w][" + Drive("sub/notes.txt") + "]");
  EXPECT_EQ(Run("C:\\SUB\\NOTES.TXT", {"VISUAL=" + dir_.Path("editor"), "EDITOR=false"}, seen), 0);
  EXPECT_EQ(seen, "[" + Drive("sub/notes.txt") + "]");
  EXPECT_NE(Run("C:\\NODIR\\X.TXT", {"VISUAL=" + dir_.Path("editor")}, seen), 0);
  EXPECT_EQ(seen, "");
}

}  // namespace
}  // namespace platform
