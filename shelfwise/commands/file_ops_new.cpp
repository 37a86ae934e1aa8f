// Option New and the checks of a typed name.
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/file_ops.h"
#include "shelfwise/commands/launcher.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

// The parent is read before the prompt and kept, because the rescan after the directory is made
// rebuilds the tree and the highlight has to be found again by path. Cancelling or a blank name
// ends quietly; a refused name has already been reported by TypedEntry.
void NewDirectory(ShelfState& s) {
  const std::string parent = TreeDirectory(s);
  std::string name, full;
  if (!AskName(s, "New Directory", "Enter the new directory's name   ", name)) return;
  if (!TypedEntry(s, parent, name, full)) return;
  if (FileExists(s, full)) {
    ShowError(s, name, MessageCode::kAlreadyExists);
    return;
  }
  if (const platform::DosError err = s.machine.dos.MakeDirectory(full); Failed(err)) {
    ShowError(s, name, err);
    return;
  }
  // The tree and its cache file show the new directory; the highlight stays
  // on the directory it was made in.
  ScanDrive(s);
  FindTreeEntry(s, parent);
}

void NewFile(ShelfState& s) {
  const std::string directory = WithBackslash(s.CurrentPath);
  std::string name, full;
  if (!AskName(s, "New File", "Enter the new file's name   ", name)) return;
  if (!TypedEntry(s, directory, name, full)) return;
  platform::Dos& dos = s.machine.dos;
  int handle = -1;
  // Created exclusively: a file of that name, made at any moment before, is
  // never emptied.
  if (const platform::DosError err = dos.CreateNew(full, handle); Failed(err)) {
    ShowError(
        s, name,
        err == platform::DosError::kFileExists ? MessageCode::kAlreadyExists : MessageOf(err));
    return;
  }
  // Closed before the launch, so the program finds an empty file that this code no longer holds
  // open. If the close fails nothing is launched, but the new file stays.
  if (const platform::DosError err = dos.Close(handle); Failed(err)) {
    ShowError(s, name, err);
    return;
  }
  LaunchProgram(s, 'E', full);
}

}  // namespace

// PaneCurrent counts from 1 and TreePaths from 0, so entry 3 reads TreePaths[2]. With an entry
// outside the tree, such as 0, the current path stands in.
std::string TreeDirectory(const ShelfState& s) {
  const DriveTreeRecord& tree = s.DriveTree;
  const int entry = s.TreePane.PaneCurrent;
  if (entry >= 1 && entry <= tree.TreeCount()) return WithBackslash(tree.TreePaths[entry - 1]);
  return WithBackslash(s.CurrentPath);
}

bool AskName(ShelfState& s, std::string_view title, std::string_view prompt, std::string& name) {
  auto& kit = s.machine.kit;
  OpenPromptFrame(s, title);
  kit.SetReadLineEndKeys({});
  name.clear();
  const uint8_t k = kit.ReadLine(20, 23, 12, prompt, name, true);
  // Closed before the key is looked at, so that every way out below leaves the window gone.
  kit.CloseWindow();
  if (k == key::kEsc || k == key::kMouseRightButton) return false;
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  // Only the outer blanks go: "  AB C " has its first other character at 2 and its last at 5, so 4
  // characters are kept, "AB C". A name of blanks alone has already returned false, as Esc does.
  name = name.substr(first, name.find_last_not_of(' ') + 1 - first);
  return true;
}

bool TypedEntry(ShelfState& s, const std::string& directory, std::string& name, std::string& full) {
  std::string why;
  const MessageCode code = CheckTypedName(directory, name, full, why);
  if (code == MessageCode::kNone) return true;
  ShowError(s, why, code);
  return false;
}

// Shows nothing itself; TypedEntry turns the code into a message. `name` comes back in upper case
// even when refused, `full` is set only once the name is valid, and `why` only when it is not.
MessageCode CheckTypedName(const std::string& directory, std::string& name, std::string& full,
                           std::string& why) {
  name = platform::DosUpper(name);
  if (!platform::IsValidDosName(name)) {
    why = name + " is not a valid DOS name";
    return MessageCode::kSubjectIsMessage;
  }
  full = WithBackslash(directory) + name;
  // A path of exactly kMaxPathLength characters still passes.
  return full.size() > kMaxPathLength ? MessageCode::kPathTooLong : MessageCode::kNone;
}

void CreateNew(ShelfState& s) {
  if (s.DirPaneActive) {
    NewDirectory(s);
  } else {
    NewFile(s);
  }
}

}  // namespace shelfwise
