#include "shelfwise/commands/file_ops_delete.h"

#include <cctype>
#include <set>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/name_cache.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/file_ops_remove.h"
#include "shelfwise/commands/file_ops_steps.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/panes/tagging.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

// The options of one Delete: progress on the prompt line with Esc between
// files, and a later failure shown with the question whether to go on.
RemoveOptions Options(ShelfState& s, const RemoveFault& fault) {
  RemoveOptions options;
  options.fault = fault;
  options.progress = [progress = ProgressLine(s)](const std::string& host_path,
                                                  const RemoveCounts& counts) mutable {
    progress.Show("Deleting " + LastHostName(host_path) + "   " + std::to_string(counts.files) +
                  " files, " + std::to_string(counts.directories) + " directories deleted");
    return !progress.Stopped();
  };
  options.failed = [&s](const std::string& name, MessageCode code) {
    ShowError(s, name, code);
    return GoOn(s);
  };
  return options;
}

bool HoldsAnything(const std::string& host_dir) {
  std::vector<std::string> names;
  // One that cannot be read: the removal reports what it finds.
  return platform::ReadDirectoryNames(host_dir, names) != 0 || !names.empty();
}

void DeleteDirectory(ShelfState& s, const RemoveFault& fault) {
  auto& kit = s.machine.kit;
  const DriveTreeRecord& tree = s.DriveTree;
  if (s.TreePane.PaneCurrent < 1 || s.TreePane.PaneCurrent > tree.TreeCount()) return;
  const std::string path = tree.TreePaths[static_cast<size_t>(s.TreePane.PaneCurrent - 1)];
  OpenPromptFrame(s, "Delete Directory");
  if (WithBackslash(path).size() <= 3) {
    ShowError(s, "", MessageCode::kRootNotDeleted);
    return;
  }
  if (!AskYes(s, "Delete the directory " + path + " (Y/N)?")) return;
  std::string host;
  if (const platform::DosError err = s.machine.dos.ResolvePath(path, host); platform::Failed(err)) {
    ShowError(s, path, err);
    return;
  }
  if (HoldsAnything(host) &&
      !AskYes(s, NameAndExt(path) + " holds files or directories: delete them all (Y/N)?")) {
    return;
  }
  const RemoveResult result = RemoveHostTree(host, Options(s, fault));
  if (result.code != MessageCode::kNone) ShowError(s, result.subject, result.code);
  kit.CloseWindowsTo(0);
  if (result.counts.directories == 0 && result.counts.files == 0) return;
  // The tree is walked again (which writes its cache) and the highlight
  // goes to the parent; a current directory inside what went moves there.
  const std::string parent = WithoutBackslash(DirPart(path));
  if (PathWithin(s.machine.dos.CurrentDirectory(path[0]), path)) {
    (void)s.machine.dos.ChangeDirectory(parent);  // the parent was listed a moment ago
  }
  if (PathWithin(s.CurrentPath, path)) s.CurrentPath = WithBackslash(parent);
  s.RescanWanted = true;
  LoadTree(s, WithBackslash(tree.TreeDrive));
  FindTreeEntry(s, parent);
}

// One file of the list, resolved when the operation starts.
struct Source {
  std::string name;       // as listed, for the messages
  std::string host_path;  // the host file the user saw
};

void DeleteListed(ShelfState& s, const RemoveFault& fault) {
  auto& kit = s.machine.kit;
  if (FileListEmpty(s)) return;
  const int tagged = CountTagged(s);
  OpenPromptFrame(s, "Delete Files");
  const int target = AskTaggedOrHighlighted(s, tagged > 0);
  if (target == kCancelled) return;
  std::vector<int> entries = ChosenEntries(s, target);
  std::string host_dir;
  if (!HostDirectory(s, WithoutBackslash(s.ListedPath), host_dir)) return;
  std::vector<Source> sources;
  std::set<std::string> still_tagged;
  for (const int entry : entries) {
    if (entry < 1 || entry > s.FileCount) continue;
    const FileEntry& e = s.FileEntries[static_cast<size_t>(entry - 1)];
    sources.push_back({e.name, host_dir + e.host_name});
  }
  for (int entry = 1; entry <= s.FileCount; ++entry) {
    if (IsTagged(s, entry))
      still_tagged.insert(s.FileEntries[static_cast<size_t>(entry - 1)].host_name);
  }
  if (!AskBegin(s)) return;
  const RemoveOptions options = Options(s, fault);
  for (size_t i = 0; i < sources.size(); ++i) {
    const RemoveResult result = RemoveHostFile(sources[i].host_path, options);
    if (result.stopped) break;
    if (result.code != MessageCode::kNone) {
      ShowError(s, sources[i].name, result.code);
      if (i + 1 < sources.size() && !GoOn(s)) break;
      continue;
    }
    still_tagged.erase(LastHostName(sources[i].host_path));
  }
  kit.CloseWindowsTo(0);
  // The list read again; the tags follow the files that are left, by name.
  RefreshFileList(s);
  TagByHostName(s, still_tagged);
}

}  // namespace

void DeleteFiles(ShelfState& s, const RemoveFault& fault) {
  if (s.DirPaneActive) {
    DeleteDirectory(s, fault);
  } else {
    DeleteListed(s, fault);
  }
}

}  // namespace shelfwise
