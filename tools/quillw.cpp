// QUILLW20.EXE, the outside editor's stand-in: takes the DOS path of the file
// to edit (the file manager passes the full name as the one argument), finds
// the host file it names and opens the user's editor on it.
//
// The editor is $VISUAL, else $EDITOR, else nano, else vi, run through
// /bin/sh so that a value with options works; the path goes to the shell as
// an argument and is never part of the shell text.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/cp437.h"
#include "platform/dos/dos.h"
#include "platform/settings.h"

namespace {

std::string EditorCommand() {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  const char* path = std::getenv("PATH");
  return platform::IsOnPath("nano", path != nullptr ? path : "/usr/bin:/bin") ? "nano" : "vi";
}

// The host file of the argument: a name beginning with '/' is a host path
// already; anything else is a DOS path, and a missing last component is the
// file the editor will create.
bool HostFileOf(const std::string& arg, std::string& host_path) {
  if (!arg.empty() && arg[0] == '/') {
    host_path = arg;
    return true;
  }
  std::unique_ptr<platform::Dos> dos = platform::MakeHostDos(platform::LoadSettings());
  platform::DosError code = dos->ResolvePath(arg, host_path);
  return code == platform::DosError::kNone || code == platform::DosError::kFileNotFound;
}

}  // namespace

int main(int argc, char** argv) {
  std::string editor = EditorCommand();
  if (argc < 2 || argv[1][0] == '\0') {
    execl("/bin/sh", "sh", "-c", editor.c_str(), static_cast<char*>(nullptr));
    std::perror("QUILLW20: /bin/sh");
    return 1;
  }
  std::string host_path;
  if (!HostFileOf(argv[1], host_path)) {
    std::fprintf(stderr, "QUILLW20: cannot find %s\n", platform::Cp437ToUtf8(argv[1]).c_str());
    return 1;
  }
  std::string text = editor + " \"$1\"";
  execl("/bin/sh", "sh", "-c", text.c_str(), "sh", host_path.c_str(), static_cast<char*>(nullptr));
  std::perror("QUILLW20: /bin/sh");
  return 1;
}
