// The machine both programs see, read from the environment, so that a child
// started by the file manager sees the same drives, printer and shell.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace platform {

struct Settings {
  // The drive map: "C=/;D=/home/ann;A=/media/floppy".
  std::string drives = "C=/";
  // Where LPT1 goes: a host file (each job appended), "|command" (each job
  // piped to the command), or empty for no printer.
  std::string printer;
  // The command interpreter for DOS commands.
  std::string comspec = "/bin/sh";
  // Dot-names count as hidden.
  bool hide_dotfiles = true;
  // The host directory that is current at start; empty for the process's
  // working directory.
  std::string start_directory;
};

// Looks up an environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The settings from the process environment: DOS_DRIVES, DOS_PRINTER,
// COMSPEC (else $SHELL, else /bin/sh) and DOS_HIDE_DOTFILES.
Settings LoadSettings();
Settings LoadSettings(const EnvironmentLookup& env);

// Writes one line to `out` for each part of the settings that cannot be used
// and is left out ("shelfwise: DOS_DRIVES entry \"C=\" is not used: it names
// no directory for drive C"), as both programs do at start before going on
// with the rest.
void ReportUnusableSettings(const Settings& settings, const char* program, std::FILE* out);

// True when `program` names an executable file in one of the directories of
// `path_list` (a PATH value, ':' between directories).
bool IsOnPath(const std::string& program, const std::string& path_list);

}  // namespace platform
