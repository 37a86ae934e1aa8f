/*
 * Sorts a program's arguments into one action and a list of operands, then answers the actions
 * that need no run of the program. The caller parses first and hands the result to
 * AnswerCommandLine, which gives back an exit code to leave with, or nothing when the program goes
 * on with its operands. Help and an unknown option print the same text, put together from the
 * program's own Usage and the option and setting texts shared here.
 */
#include "platform/command_line.h"

namespace platform {
namespace {

constexpr std::string_view kOptionsText =
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --             end of the options: what follows is a name, even one that\n"
    "                 begins with \"-\" (or write it as ./-NAME)\n";

// The settings every program reads (platform/settings.h).
constexpr std::string_view kSettingsText =
    "  DOS_DRIVES         the drive map, as C=/;D=/home/ann;A=/media/floppy (default C=/)\n"
    "  DOS_PRINTER        LPT1: a file (jobs appended) or |command (jobs piped to it);\n"
    "                     default |lp when lp exists\n"
    "  COMSPEC            the shell for DOS commands (default $SHELL, else /bin/sh)\n"
    "  DOS_HIDE_DOTFILES  0 shows dot-names as plain files (default 1)\n"
    "  DOS_SCREEN         80x25 keeps the 80 x 25 screen in a larger terminal (default:\n"
    "                     the terminal's size, more pane rows and a host-name column from\n"
    "                     100 columns in the file manager, a larger window in the viewer)\n";

void Put(std::string_view text, FILE* to) { std::fwrite(text.data(), 1, text.size(), to); }

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // -h and -V are the short forms; any other name is handed on as it is.
    const bool short_option = arg == "-h" || arg == "-V";
    // A lone "-" and single-dash words such as "-x" are operands too: only a leading "--", "-h"
    // and "-V" count as options.
    if (options_ended || (arg.substr(0, 2) != "--" && !short_option)) {
      line.operands.emplace_back(arg);
      continue;
    }
    // Tested before the action below, so that "--help -- --version" still ends the options and
    // keeps "--version" as an operand.
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // The first option has decided; later ones are skipped, while operands are still collected.
    if (line.action != CommandLineAction::kRun) continue;
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLineAction::kHelp;
    } else if (arg == "--version" || arg == "-V") {
      line.action = CommandLineAction::kVersion;
    } else {
      line.action = CommandLineAction::kUnknownOption;
      line.unknown_option = arg;
    }
  }
  return line;
}

std::string UsageText(const Usage& usage) {
  std::string text = "Usage: ";
  text += usage.program;
  if (!usage.arguments.empty()) {
    text += ' ';
    text += usage.arguments;
  }
  text += "\n";
  text += usage.description;
  text += "\n";
  text += kOptionsText;
  text += "\nEnvironment:\n";
  // Joined to the shared settings with nothing between, so a non-empty text must end with its own
  // line end.
  text += usage.environment;
  text += kSettingsText;
  return text;
}

// Only a view is returned, so SW_VERSION must be text that outlives the call, as a string literal
// does.
std::string_view ProgramVersion() { return SW_VERSION; }

std::optional<int> AnswerCommandLine(const CommandLine& line, const Usage& usage, FILE* out,
                                     FILE* err) {
  switch (line.action) {
    case CommandLineAction::kRun:
      return std::nullopt;
    case CommandLineAction::kHelp:
      Put(UsageText(usage), out);
      return 0;
    case CommandLineAction::kVersion:
      // A string_view need not end in a zero, hence the explicit lengths.
      std::fprintf(out, "%.*s %.*s\n", static_cast<int>(usage.program.size()), usage.program.data(),
                   static_cast<int>(ProgramVersion().size()), ProgramVersion().data());
      return 0;
    case CommandLineAction::kUnknownOption:
      std::fprintf(err, "%.*s: unknown option %s\n", static_cast<int>(usage.program.size()),
                   usage.program.data(), line.unknown_option.c_str());
      Put(UsageText(usage), err);
      return 2;
  }
  return 2;
}

}  // namespace platform
