// The command line shared by the programs: which arguments are options,
// which are names, and what is answered for each option.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform {
namespace {

CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "prog");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, OptionsEndAtDoubleDashAndNamesPassAsTyped) {
  using A = CommandLineAction;
  struct Case {
    std::vector<const char*> args;
    A action;
    std::vector<std::string> operands;
    std::string unknown;
  };
  const Case cases[] = {
      {{}, A::kRun, {}, ""},
      {{"C:\\DOCS\\README.TXT"}, A::kRun, {"C:\\DOCS\\README.TXT"}, ""},
      {{"--help"}, A::kHelp, {}, ""},
      {{"--version"}, A::kVersion, {}, ""},
      {{"./--help"}, A::kRun, {"./--help"}, ""},
      {{"--", "--help"}, A::kRun, {"--help"}, ""},
      // Only the first "--" ends the options; a later one is a name.
      {{"a", "--", "--", "b"}, A::kRun, {"a", "--", "b"}, ""},
      // -h and -V are the short forms; any other name of one dash ("-",
      // "-x", "-help", "-hV") is handed on, and after "--" so are they.
      {{"-h"}, A::kHelp, {}, ""},
      {{"-V"}, A::kVersion, {}, ""},
      {{"file", "-V", "--help"}, A::kVersion, {"file"}, ""},
      {{"--", "-h", "-V"}, A::kRun, {"-h", "-V"}, ""},
      {{"-", "-x", "", "-H", "-v", "-help", "-hV"},
       A::kRun,
       {"-", "-x", "", "-H", "-v", "-help", "-hV"},
       ""},
      {{"--bogus"}, A::kUnknownOption, {}, "--bogus"},
      {{"--helpme"}, A::kUnknownOption, {}, "--helpme"},
      {{"--help=x"}, A::kUnknownOption, {}, "--help=x"},
      // Options count wherever they stand before "--"; the first decides.
      {{"file", "--version"}, A::kVersion, {"file"}, ""},
      {{"--help", "--bogus"}, A::kHelp, {}, ""},
      {{"--bogus", "--help", "--other"}, A::kUnknownOption, {}, "--bogus"},
      {{"--", "--bogus"}, A::kRun, {"--bogus"}, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* a : c.args) shown += std::string("[") + a + "]";
    SCOPED_TRACE(shown);
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.operands, c.operands);
    EXPECT_EQ(line.unknown_option, c.unknown);
  }
}

// What a stream received, read back from a temporary file.
class Captured {
 public:
  Captured() : file_(std::tmpfile()) {}
  ~Captured() {
    if (file_ != nullptr) std::fclose(file_);
  }
  FILE* file() const { return file_; }
  std::string Text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  FILE* file_;
};

TEST(CommandLine, AnswersGoToTheRightStreamWithTheRightExitCode) {
  const Usage usage{.program = "viewer",
                    .arguments = "[FILE]",
                    .description = "Shows a file.\n",
                    .environment = "  PAGER_LINES  rows\n"};
  const std::string help = UsageText(usage);
  // The usage names the program and its arguments, says what it is, and
  // lists its own variables and every setting of the environment.
  EXPECT_EQ(help.rfind("Usage: viewer [FILE]\nShows a file.\n", 0), 0u) << help;
  for (const char* text : {"-h, --help", "-V, --version", "PAGER_LINES", "DOS_DRIVES",
                           "DOS_PRINTER", "COMSPEC", "DOS_HIDE_DOTFILES", "DOS_SCREEN"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(help.back(), '\n');
  EXPECT_FALSE(ProgramVersion().empty());

  using A = CommandLineAction;
  struct Case {
    A action;
    std::optional<int> code;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {A::kRun, std::nullopt, "", ""},
      {A::kHelp, 0, help, ""},
      {A::kVersion, 0, "viewer " + std::string(ProgramVersion()) + "\n", ""},
      {A::kUnknownOption, 2, "", "viewer: unknown option --bogus\n" + help},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    CommandLine line;
    line.action = c.action;
    if (c.action == A::kUnknownOption) line.unknown_option = "--bogus";
    Captured out;
    Captured err;
    ASSERT_NE(out.file(), nullptr);
    ASSERT_NE(err.file(), nullptr);
    EXPECT_EQ(AnswerCommandLine(line, usage, out.file(), err.file()), c.code);
    EXPECT_EQ(out.Text(), c.out);
    EXPECT_EQ(err.Text(), c.err);
  }
}

}  // namespace
}  // namespace platform
