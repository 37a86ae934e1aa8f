// LUMAPAGE: the file viewer, started by the file manager with a file's full
// DOS name, or on its own with a DOS or a host path.
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/dos/dos.h"
#include "platform/settings.h"
#include "screenkit/core/terminal_console.h"
#include "screenkit/viewer/kit.h"
#include "viewer/engine/page_source.h"
#include "viewer/engine/spool_source.h"
#include "viewer/program.h"

namespace {

constexpr platform::Usage kUsage{
    .program = "lumapage",
    .arguments = "[FILE | -]",
    .description =
        "LUMAPAGE, the file viewer: shows a file of any size as text or as a\n"
        "hexadecimal dump. FILE is a DOS path (C:\\ETC\\HOSTS) or a host path;\n"
        "without it the viewer asks for one.\n"
        "\n"
        "As a pager: with - or /dev/stdin, or without FILE when standard input\n"
        "is no terminal (cmd | lumapage, PAGER=lumapage, git -c core.pager=lumapage,\n"
        "man -P lumapage), the viewer shows standard input as it arrives, keys\n"
        "coming from the terminal; colour sequences (ESC [ ... m) and backspace\n"
        "overstrikes are left out. Esc quits without waiting for the writer.\n"
        "\n"
        "UTF-8: Ctrl+Q U shows text rows as UTF-8 characters (wide ones in two\n"
        "cells, combining marks over the one before, a byte that starts no\n"
        "character as its CP437 glyph); the viewer starts so when the locale is\n"
        "UTF-8 and the file's first 64 KiB read as UTF-8 beyond ASCII.\n"
        "\n"
        "A growing file: Ctrl+PgDn and End reach its current end; F follows the\n"
        "end as the file grows until a key is pressed.\n",
    .environment =
        "  NO_COLOR           set and not empty: the monochrome screen\n"
        "  TMPDIR             where standard input is spooled (default /tmp)\n",
};

// Standard input is shown when it is named (- or /dev/stdin), or when no
// file is named and it is no terminal (the viewer as a pager).
bool WantsStandardInput(const std::vector<std::string>& operands) {
  if (operands.empty()) return !isatty(STDIN_FILENO);
  return operands.front() == "-" || operands.front() == "/dev/stdin";
}

// The source of standard input: a regular file as it is, anything else
// (a pipe above all) spooled as it arrives, the pager's filter over it.
lumapage::ViewerStatus OpenStandardInput(std::unique_ptr<lumapage::PageSource>& out) {
  struct stat st;
  if (fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) {
    return lumapage::HostFileSource::Open("/proc/self/fd/0", out);
  }
  const char* tmp = getenv("TMPDIR");
  const std::string directory = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  return lumapage::SpoolSource::Start(STDIN_FILENO, directory, true, out);
}

}  // namespace

int main(int argc, char** argv) {
  const platform::CommandLine line = platform::ParseCommandLine(argc, argv);
  if (auto done = platform::AnswerCommandLine(line, kUsage, stdout, stderr)) return *done;
  const platform::Settings settings = platform::LoadSettings();
  platform::ReportUnusableSettings(settings, "lumapage", stderr);
  std::unique_ptr<platform::Dos> dos = platform::MakeHostDos(settings);
  platform::SystemClock clock;

  // The locale as the user has it, before the terminal's drawing asks for
  // UTF-8 whatever it is.
  setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8_locale = codeset != nullptr && strcmp(codeset, "UTF-8") == 0;

  std::unique_ptr<lumapage::PageSource> standard_input;
  const bool from_standard_input = WantsStandardInput(line.operands);
  if (from_standard_input) {
    if (isatty(STDIN_FILENO)) {
      std::fprintf(stderr, "lumapage: standard input is a terminal: name a file to view\n");
      return 1;
    }
    if (OpenStandardInput(standard_input) != lumapage::kOk) {
      std::fprintf(stderr, "lumapage: standard input cannot be read: %s\n", strerror(errno));
      return 1;
    }
  }

  int error = 0;
  std::unique_ptr<screenkit::TerminalConsole> console = screenkit::OpenTerminalConsole(error);
  if (!console) {
    const std::string_view why = screenkit::TerminalErrorText(error);
    std::fprintf(stderr, "lumapage: %.*s\n", static_cast<int>(why.size()), why.data());
    return 1;
  }
  screenkit::Console* shown = console.get();
  platform::RealSpeaker speaker(clock, [shown] { shown->Bell(); });
  screenkit::ViewerKit kit(*console, clock, speaker);

  std::vector<std::string> args;
  if (!line.operands.empty() && !from_standard_input) args.push_back(line.operands.front());
  lumapage::ViewerProgram program(kit, *dos);
  program.SetUtf8Locale(utf8_locale);
  if (from_standard_input) program.SetStandardInput(std::move(standard_input));
  return program.Run(args);
}
