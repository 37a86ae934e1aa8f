// Option Rename: a directory of the tree, or files of the list.
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/file_ops.h"
#include "shelfwise/commands/file_ops_steps.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/panes/tagging.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

// Renames the entry `from` (a full DOS path) of `directory` to the typed
// name; true with `to` set when it is renamed. Nothing is replaced: a target
// that exists is refused, and the rename itself never overwrites either.
bool RenameEntry(ShelfState& s, const std::string& directory, const std::string& from,
                 std::string name, std::string& to) {
  // "D:NAME" asks for a move to another drive, which a rename cannot do.
  if (name.size() >= 2 && name[1] == ':' &&
      platform::DosUpper(name[0]) != platform::DosUpper(directory[0])) {
    ShowError(s, "", MessageCode::kAcrossDrives);
    return false;
  }
  if (!TypedEntry(s, directory, name, to)) return false;
  if (FileExists(s, to)) {
    ShowError(s, name, MessageCode::kAlreadyExists);
    return false;
  }
  if (const platform::DosError err = s.machine.dos.Rename(from, to); Failed(err)) {
    ShowError(s, NameAndExt(from), err);
    return false;
  }
  return true;
}

void RenameDirectory(ShelfState& s) {
  const DriveTreeRecord& tree = s.DriveTree;
  if (s.TreePane.PaneCurrent <= 1 || s.TreePane.PaneCurrent > tree.TreeCount()) {
    ShowError(s, "", MessageCode::kRootNotRenamed);
    return;
  }
  const std::string from = tree.TreePaths[s.TreePane.PaneCurrent - 1];
  std::string name, to;
  if (!AskName(s, "Rename Directory", "Rename " + NameAndExt(from) + " to   ", name)) return;
  if (!RenameEntry(s, DirPart(from), from, name, to)) return;
  // The tree and its cache file show the new name, highlighted.
  ScanDrive(s);
  FindTreeEntry(s, to);
}

// One file taken for the rename: its host file, fixed when the option
// starts, since the DOS names of a directory change as names leave it.
struct RenameSource {
  std::string host_path;
  bool tagged = false;
};

void RenameListedFiles(ShelfState& s) {
  if (FileListEmpty(s)) {
    ShowError(s, "rename", MessageCode::kHighlightFirst);
    return;
  }
  platform::Dos& dos = s.machine.dos;
  const std::string directory = WithBackslash(s.CurrentPath);
  const int tagged = CountTagged(s);
  OpenPromptFrame(s, "Rename Files");
  const int answer = AskTaggedOrHighlighted(s, tagged > 0);
  s.machine.kit.CloseWindow();
  if (answer == kCancelled) return;

  std::string host_directory;
  if (!HostDirectory(s, directory, host_directory)) return;
  const std::vector<int> entries = ChosenEntries(s, answer);
  std::vector<RenameSource> sources;
  for (const int i : entries) {
    if (i < 1 || i > s.FileCount) continue;
    sources.push_back({host_directory + s.FileEntries[i - 1].host_name, IsTagged(s, i)});
  }

  // The host names that are tagged once the list is read again: every
  // tagged file, under its new name once it is renamed.
  std::set<std::string> keep_tagged;
  for (int i = 1; i <= s.FileCount; ++i) {
    if (IsTagged(s, i)) keep_tagged.insert(s.FileEntries[i - 1].host_name);
  }
  for (const RenameSource& source : sources) {
    std::string from;
    // On the drive the list is of, where another letter maps it too.
    if (Failed(dos.HostToDosPath(source.host_path, directory[0], from))) {
      ShowError(s, LastHostName(source.host_path), MessageCode::kFileNotFound);
      continue;
    }
    std::string name, to, host_to;
    if (!AskName(s, "Rename File", "Rename " + NameAndExt(from) + " to   ", name)) break;
    if (!RenameEntry(s, directory, from, name, to)) continue;
    if (source.tagged && !Failed(dos.ResolvePath(to, host_to))) {
      keep_tagged.erase(LastHostName(source.host_path));
      keep_tagged.insert(LastHostName(host_to));
    }
  }

  // The tags follow the files by their host names, not their places.
  ReadFileList(s, directory + s.FileFilter, false);
  TagByHostName(s, keep_tagged);
}

}  // namespace

void RenameFiles(ShelfState& s) {
  if (s.DirPaneActive) {
    RenameDirectory(s);
  } else {
    RenameListedFiles(s);
  }
}

}  // namespace shelfwise
