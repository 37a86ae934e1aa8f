// Option Move: a directory of the tree, or files of the list, to another
// directory of the same drive. A move is one rename of the DOS layer, which
// never replaces a target and, across host file systems, removes a source
// only once its copy is complete.
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/file_copy.h"
#include "platform/dos/host_files.h"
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

namespace key = screenkit::key;

constexpr int kSameDirectory = 7;
constexpr int kIntoItself = 20;
constexpr int kRootRefused = 9;
constexpr int kTargetExists = 21;

// The user highlights a directory of the drive's tree and presses Enter;
// false on Esc or the right button. The panes are left as they were.
bool ChooseDestination(ShelfState& s, std::string& destination) {
  DriveTreeRecord& tree = s.DriveTree;
  const bool file_pane = !s.DirPaneActive;
  SavePaneState(s);
  if (file_pane) {
    SetUpDirectoryPane(s);
    s.PaneCurrent = s.PaneRemembered = tree.RememberedEntry;
    s.PaneTop = tree.RememberedTop;
  }
  PromptLine(s, "Highlight the destination directory and press Enter, Esc aborts");
  const TreeItems items(s);
  RunPaneList(s, items, PaneMode::kDrawHighlight);
  bool chosen = false;
  for (;;) {
    const uint8_t k = s.machine.kit.ReadKey();
    if (k == key::kEnter) {
      chosen = s.PaneCurrent >= 1 && s.PaneCurrent <= tree.TreeCount();
      if (chosen) destination = WithBackslash(tree.TreePaths[s.PaneCurrent - 1]);
      break;
    }
    if (k == key::kEsc || k == key::kMouseRightButton) break;
    MovePaneHighlight(s, items, k);
  }
  RestorePaneState(s);
  if (file_pane) SetUpFilePane(s);
  return chosen;
}

// 0 when the directory `from` may be moved into `destination`, else the
// message code. Compared as host directories, so that two drive letters
// over one host tree and links on the way are seen through.
int CheckDirectoryMove(platform::Dos& dos, const std::string& from,
                       const std::string& destination) {
  bool same = false, inside = false;
  if (const platform::DosError err = platform::SameFile(dos, from, destination, same);
      Failed(err)) {
    return platform::Code(err);
  }
  if (same) return kSameDirectory;
  if (const platform::DosError err = platform::DirectoryInside(dos, from, destination, inside);
      Failed(err)) {
    return platform::Code(err);
  }
  return inside ? kIntoItself : 0;
}

// Moves the entry `from` into `destination` under its own name; 0 or the
// message code, shown by the caller.
int MoveEntry(ShelfState& s, const std::string& from, const std::string& destination,
              std::string& to) {
  to = destination + NameAndExt(from);
  if (to.size() > kMaxPathLength) return 10;
  if (FileExists(s, to)) return kTargetExists;
  if (const platform::DosError err = s.machine.dos.Rename(from, to); Failed(err)) {
    return platform::Code(err);
  }
  return 0;
}

void MoveDirectory(ShelfState& s) {
  DriveTreeRecord& tree = s.DriveTree;
  if (s.PaneCurrent < 1 || s.PaneCurrent > tree.TreeCount()) return;
  const std::string from = tree.TreePaths[s.PaneCurrent - 1];
  if (WithBackslash(from).size() <= 3) {
    ShowError(s, "", kRootRefused);
    return;
  }
  std::string destination;
  if (!ChooseDestination(s, destination)) return;
  if (const int code = CheckDirectoryMove(s.machine.dos, from, destination); code != 0) {
    ShowError(s, code == kSameDirectory || code == kIntoItself ? "" : destination, code);
    return;
  }
  if (!AskYes(s, "Move " + from + " to " + destination + " (Y/N)?")) return;
  std::string to;
  if (const int code = MoveEntry(s, from, destination, to); code != 0) {
    ShowError(s, NameAndExt(from), code);
    return;
  }
  // The DOS layer moved a current directory inside it along; the list
  // follows, and the tree (walked again, which writes its cache) shows the
  // directory at its new place.
  if (PathWithin(s.CurrentPath, from)) {
    s.CurrentPath = WithBackslash(to + s.CurrentPath.substr(WithBackslash(from).size() - 1));
  }
  s.RescanWanted = true;
  LoadTree(s, WithBackslash(tree.TreeDrive));
  FindTreeEntry(s, to);
}

// Moves the host file `host_from` into the host directory `host_into`
// under its own host name, so that it keeps its long name and the DOS name
// it would be given there, whatever alias it had where it was; 0 or the
// message code. The rename never replaces a target that appears meanwhile.
int MoveHostFile(const std::string& host_from, const std::string& host_into) {
  const std::string host_to = host_into + LastHostName(host_from);
  struct stat st;
  if (lstat(host_to.c_str(), &st) == 0) return kTargetExists;
  platform::HostFiles files;
  if (const platform::DosError err = files.Rename(host_from, host_to); Failed(err)) {
    return platform::Code(err);
  }
  return 0;
}

void MoveListedFiles(ShelfState& s) {
  if (FileListEmpty(s)) {
    ShowError(s, "move", 24);
    return;
  }
  platform::Dos& dos = s.machine.dos;
  const std::string directory = WithBackslash(s.CurrentPath);
  std::string destination;
  if (!ChooseDestination(s, destination)) return;
  bool same = false;
  if (const platform::DosError err = platform::SameFile(dos, directory, destination, same);
      Failed(err)) {
    ShowError(s, destination, platform::Code(err));
    return;
  }
  if (same) {
    ShowError(s, "", kSameDirectory);
    return;
  }
  OpenPromptFrame(s, "Move Files");
  const int answer = AskTaggedOrHighlighted(s, CountTagged(s) > 0);
  if (answer == kCancelled) return;

  // The sources are the host files the user saw, fixed now: the DOS names
  // of a directory are renumbered as names leave it.
  std::string host_directory;
  if (!HostDirectory(s, directory, host_directory)) return;
  std::string host_destination;
  if (!HostDirectory(s, destination, host_destination)) return;
  const std::vector<int> entries = ChosenEntries(s, answer);
  std::vector<std::string> sources;
  for (const int i : entries) {
    if (i >= 1 && i <= s.FileCount)
      sources.push_back(host_directory + s.FileEntries[i - 1].host_name);
  }
  std::set<std::string> still_tagged;
  for (int i = 1; i <= s.FileCount; ++i) {
    if (IsTagged(s, i)) still_tagged.insert(s.FileEntries[i - 1].host_name);
  }
  if (!AskBegin(s)) return;

  for (size_t i = 0; i < sources.size(); ++i) {
    if (EscWaiting(s)) break;
    std::string from;
    int code = Failed(dos.HostToDosPath(sources[i], from)) ? 2 : 0;
    if (code == 0) {
      PromptLine(s, "Moving " + NameAndExt(from));
      code = (destination + NameAndExt(from)).size() > kMaxPathLength
                 ? 10
                 : MoveHostFile(sources[i], host_destination);
    }
    if (code == 0) {
      still_tagged.erase(LastHostName(sources[i]));
      continue;
    }
    ShowError(s, from.empty() ? LastHostName(sources[i]) : NameAndExt(from), code);
    if (i + 1 < sources.size() && !GoOn(s)) break;
  }
  s.machine.kit.CloseWindowsTo(0);
  // The list read again; the tags follow the files that stayed, by name.
  RefreshFileList(s);
  ClearAllTags(s);
  for (int i = 1; i <= s.FileCount; ++i) {
    if (still_tagged.contains(s.FileEntries[i - 1].host_name)) SetTag(s, i, true);
  }
}

}  // namespace

void MoveFiles(ShelfState& s) {
  if (s.DirPaneActive) {
    MoveDirectory(s);
  } else {
    MoveListedFiles(s);
  }
}

}  // namespace shelfwise
