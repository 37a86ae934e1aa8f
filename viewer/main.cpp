// LUMAPAGE: the file viewer, started by the file manager with a file's full
// DOS name, or on its own with a DOS or a host path.
#include <cstdio>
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
#include "viewer/program.h"

namespace {

constexpr platform::Usage kUsage{
    .program = "lumapage",
    .arguments = "[FILE]",
    .description =
        "LUMAPAGE, the file viewer: shows a file of any size as text or as a\n"
        "hexadecimal dump. FILE is a DOS path (C:\\ETC\\HOSTS) or a host path;\n"
        "without it the viewer asks for one.\n",
    .environment = "  NO_COLOR           set and not empty: the monochrome screen\n",
};

}  // namespace

int main(int argc, char** argv) {
  const platform::CommandLine line = platform::ParseCommandLine(argc, argv);
  if (auto done = platform::AnswerCommandLine(line, kUsage, stdout, stderr)) return *done;
  const platform::Settings settings = platform::LoadSettings();
  platform::ReportUnusableSettings(settings, "lumapage", stderr);
  std::unique_ptr<platform::Dos> dos = platform::MakeHostDos(settings);
  platform::SystemClock clock;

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
  if (!line.operands.empty()) args.push_back(line.operands.front());
  lumapage::ViewerProgram program(kit, *dos);
  return program.Run(args);
}
