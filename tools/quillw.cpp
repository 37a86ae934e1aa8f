// QUILLW20.EXE, the outside editor's stand-in: takes the DOS path of the file
// to edit (the file manager passes the full name as the one argument, in
// UTF-8), finds the host file it names and opens the user's editor on it.
//
// The editor is $VISUAL, else $EDITOR, else nano, else vi, run through
// /bin/sh so that a value with options works; the path goes to the shell as
// an argument and is never part of the shell text.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/command_line.h"
#include "platform/cp437.h"
#include "platform/dos/dos.h"
#include "platform/settings.h"

namespace {

constexpr platform::Usage kUsage{
    .program = "QUILLW20.EXE",
    .arguments = "[FILE]",
    .description =
        "The outside editor of SHELFWISE: opens the user's editor on FILE, a DOS path\n"
        "(C:\\DOCS\\NOTES.TXT, in UTF-8 as the screen shows it) or a host path\n"
        "(/home/me/notes.txt, or one relative to the working directory); without\n"
        "FILE the editor starts on no file.\n",
    .environment = "  VISUAL, EDITOR     the editor to run (else nano, else vi)\n",
};

std::string EditorCommand() {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  const char* path = std::getenv("PATH");
  return platform::IsOnPath("nano", path != nullptr ? path : "/usr/bin:/bin") ? "nano" : "vi";
}

// The host file of the argument: a name beginning with '/', or one the host
// knows as it stands, is a host path already; anything else is a DOS path
// in the host's text (UTF-8, C:\CAFÉ.TXT as the screen shows it), mapped
// to CP437 before it is looked up, and a missing last component is the file
// the editor will create. A character no DOS name can hold matches no file.
bool HostFileOf(const std::string& arg, std::string& host_path) {
  struct stat st;
  if (!arg.empty() && (arg[0] == '/' || ::stat(arg.c_str(), &st) == 0)) {
    host_path = arg;
    return true;
  }
  std::unique_ptr<platform::Dos> dos = platform::MakeHostDos(platform::LoadSettings());
  platform::DosError code = dos->ResolvePath(platform::Utf8ToCp437(arg, '?'), host_path);
  return code == platform::DosError::kNone || code == platform::DosError::kFileNotFound;
}

}  // namespace

int main(int argc, char** argv) {
  const platform::CommandLine line = platform::ParseCommandLine(argc, argv);
  if (auto done = platform::AnswerCommandLine(line, kUsage, stdout, stderr)) return *done;
  std::string editor = EditorCommand();
  if (line.operands.empty() || line.operands.front().empty()) {
    execl("/bin/sh", "sh", "-c", editor.c_str(), static_cast<char*>(nullptr));
    std::perror("QUILLW20: /bin/sh");
    return 1;
  }
  const std::string& name = line.operands.front();
  std::string host_path;
  if (!HostFileOf(name, host_path)) {
    std::fprintf(stderr, "QUILLW20: cannot find %s\n", name.c_str());
    return 1;
  }
  std::string text = editor + " \"$1\"";
  execl("/bin/sh", "sh", "-c", text.c_str(), "sh", host_path.c_str(), static_cast<char*>(nullptr));
  std::perror("QUILLW20: /bin/sh");
  return 1;
}
