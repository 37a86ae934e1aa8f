// The command line of every program here: options begin with "--" (and
// "-h" and "-V" are the short forms of "--help" and "--version"), a lone
// "--" ends them, and everything else is handed on as it was typed, so that
// a name the file manager passes is never taken for an option. "--help" and
// "--version" need no terminal; an unknown option is an error of the caller
// (exit code 2), told on standard error with the usage.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What the usage says of one program.
struct Usage {
  std::string_view program = "";    // the name typed: "lumapage"
  std::string_view arguments = "";  // after the name in the usage line: "[FILE]"
  // What the program is and what its arguments mean, one or more lines.
  std::string_view description = "";
  // Variables of this program alone, before those every program reads
  // (one "NAME  meaning" a line).
  std::string_view environment = "";
};

enum class CommandLineAction : uint8_t { kRun, kHelp, kVersion, kUnknownOption };

struct CommandLine {
  // The first option decides; kRun when there was none.
  CommandLineAction action = CommandLineAction::kRun;
  // The arguments that are not options, in order.
  std::vector<std::string> operands;
  // The option that is not known, for the error line.
  std::string unknown_option;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The full usage text, ending with a line end.
std::string UsageText(const Usage& usage);

// The version of the build (the project's version).
std::string_view ProgramVersion();

// Answers --help and --version on `out`, an unknown option on `err`;
// returns the exit code then, and nothing when the program is to run.
std::optional<int> AnswerCommandLine(const CommandLine& line, const Usage& usage, FILE* out,
                                     FILE* err);

}  // namespace platform
