// Starting host programs: a child process run to its end, with the terminal
// left to it, and the quoting of host names for a POSIX shell.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/errors.h"

namespace platform {

// Runs argv[0] with the arguments argv (argv[0] included) in `host_cwd` (the
// current directory when empty) and waits for it. With `search_path` a name
// without a slash is looked up on PATH. While the child runs SIGINT and
// SIGQUIT are ignored here; the child starts with both at their default, its
// signal mask empty, and only the descriptors that are not close-on-exec.
// Returns 0 with the child's exit code (128 + signal number when a signal
// ended it), or the DOS error of a failed start: 2 program not found, 3 the
// directory not found, 5 not executable, 8 no process could be made.
DosError RunProgram(const std::vector<std::string>& argv, const std::string& host_cwd,
                    bool search_path, int& exit_code);

// The arguments that run `text` through the command interpreter `comspec`:
// {comspec, "-c", text} for a POSIX shell, {comspec, "/C", text} for a DOS
// one (a base name of cmd or command, with or without .exe/.com).
std::vector<std::string> ShellArguments(const std::string& comspec, const std::string& text);

// A host name as one word of a POSIX shell command: unchanged when it holds
// only characters the shell takes literally, else in single quotes.
std::string ShellQuote(const std::string& host_name);

// In a child between fork and exec: the default actions of the signals the
// parent keeps for itself, and no signal held back. Async-signal-safe.
void ResetSignalsForChild();

}  // namespace platform
