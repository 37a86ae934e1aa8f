// Running other programs: the viewer and the outside editor on a file, and
// command lines through the command interpreter (the DOS Command prompt).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shelfwise/state/state.h"

namespace shelfwise {

// The program files of the keys 'V' and 'E', looked for in MenuDirectory.
inline constexpr std::string_view kViewerProgram = "LUMAPG20.EXE";
inline constexpr std::string_view kEditorProgram = "QUILLW20.EXE";

// Starts the viewer (key 'V') or the editor (key 'E') on a full DOS path,
// or on the highlighted file of the file pane when the name is empty. The
// child gets the DOS path as UTF-8 text, as the screen shows it, which it
// maps back to the same DOS name. The screen is given to the child and put
// back, and the file list read again with the highlight kept.
void LaunchProgram(ShelfState& s, char program_key, const std::string& file_name);

// The DOS Command prompt, run in the highlighted directory. `key` is the key
// that called it: Ctrl+Enter on a program of the file pane fills the prompt
// with the command that runs it (and does nothing on any other file).
void DosCommand(ShelfState& s, uint8_t key);

// The prompt text of a directory: the path without its trailing backslash
// and " >", shortened to 20 characters when longer.
std::string DosPromptText(std::string_view directory);

// The parts of a host name the prompt inserts: the stem before the last dot
// and the extension after it (a leading dot starts no extension).
std::string HostStem(std::string_view host_name);
std::string HostExtension(std::string_view host_name);

// A host name as one word of a shell command that the shell takes as a name
// and nothing else: quoted where it holds anything but letters, digits and
// "._-+,@%/:", and, when it starts with a dash, behind "./" so that no
// command takes it for an option.
std::string ShellWord(std::string_view host_name);

}  // namespace shelfwise
