// SHELFWISE: started by the menu shell from its own directory.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/dos/dos.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "screenkit/core/terminal_console.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/shell/main_screen.h"
#include "shelfwise/state/state.h"

namespace {

// Builds the services the program runs on, from the command line and settings through the DOS
// layer, printer, clock, console and speaker, and hands them to one ShelfState. StartUp then runs
// the program, and its result is the exit status. The order matters: the cache directory is made
// absolute before the DOS layer exists, and each object is declared after those it uses, so
// destruction in reverse order never leaves one with a dead reference.
constexpr platform::Usage kUsage{
    .program = "shelfwise",
    .description =
        "SHELFWISE, the two-pane file manager of the menu shell. It takes no arguments;\n"
        "it is started from the menu directory, where it reads Menu.sys and finds\n"
        "LUMAPG20.EXE and QUILLW20.EXE.\n"
        "\n"
        "Keys for what many terminals keep to themselves:\n"
        "  F9      the calendar, as Alt+F2 (the Linux console switches consoles with it)\n"
        "  F10     the calculator, as Alt+F3\n"
        "  Ctrl+J  Ctrl+Enter (the DOS command of the file pane), which many terminals\n"
        "          cannot tell from Enter\n",
    .environment =
        "  NO_COLOR           set and not empty: no colours, highlights in reverse video\n"
        "  SHELFWISE_CACHE    the directory of the tree caches DRIVE<letter>.LOG\n"
        "                     (default: the menu directory)\n",
};

// The directory of the tree caches, from SHELFWISE_CACHE (a relative one
// from the directory the program was started in); empty when it is not set.
std::string CacheDirectory() {
  const char* value = std::getenv("SHELFWISE_CACHE");
  if (value == nullptr || value[0] == '\0') return std::string();
  std::string directory = value;
  // Anchored to the starting directory: "caches" from /home/u becomes /home/u/caches. If that
  // directory cannot be read the result is empty, which puts the caches in the menu directory.
  if (directory[0] != '/') {
    char start[PATH_MAX];
    if (getcwd(start, sizeof start) == nullptr) return std::string();
    directory = std::string(start) + "/" + directory;
  }
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  // "/tmp/c//" has become "/tmp/c" here; the size test keeps a lone "/".
  return directory;
}

}  // namespace

int main(int argc, char** argv) {
  // A value means the command line has been dealt with and is the exit status; without one the
  // program goes on.
  if (auto done = platform::AnswerCommandLine(platform::ParseCommandLine(argc, argv), kUsage,
                                              stdout, stderr)) {
    return *done;
  }
  const platform::Settings settings = platform::LoadSettings();
  // Read before the DOS layer moves the working directory.
  const std::string cache_directory = CacheDirectory();
  platform::ReportUnusableSettings(settings, "shelfwise", stderr);
  std::unique_ptr<platform::Dos> dos = platform::MakeHostDos(settings);
  std::unique_ptr<platform::Printer> printer = platform::MakeHostPrinter(settings);
  platform::SystemClock clock;

  int error = 0;
  std::unique_ptr<screenkit::TerminalConsole> console = screenkit::OpenTerminalConsole(error);
  if (!console) {
    std::fprintf(stderr, "shelfwise: %s\n",
                 std::string(screenkit::TerminalErrorText(error)).c_str());
    return 1;
  }
  // The speaker's callback borrows this pointer; the console keeps ownership and outlives the
  // speaker.
  screenkit::Console* shown = console.get();
  platform::RealSpeaker speaker(clock, [shown] { shown->Bell(); });
  screenkit::ShelfKit kit(*console, clock, speaker);

  shelfwise::ShelfState state(shelfwise::Machine{kit, *dos, clock, *printer});
  // Set before StartUp, since loading a tree chooses its cache file by whether this is empty.
  state.CacheDirectory = cache_directory;
  return shelfwise::StartUp(state);
}
