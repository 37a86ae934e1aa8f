// LUMAPAGE: the file viewer, started by the file manager with a file's full
// DOS name, or on its own with a DOS or a host path.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "platform/dos/dos.h"
#include "platform/settings.h"
#include "screenkit/core/terminal_console.h"
#include "screenkit/viewer/kit.h"
#include "viewer/program.h"

int main(int argc, char** argv) {
  const platform::Settings settings = platform::LoadSettings();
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
  if (argc > 1) args.emplace_back(argv[1]);
  lumapage::ViewerProgram program(kit, *dos);
  return program.Run(args);
}
