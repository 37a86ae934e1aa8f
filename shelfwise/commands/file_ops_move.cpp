// Option Move: a directory of the tree, or files of the list, to another
// directory of the same drive. Inside one host file system a move is one
// rename, which never replaces a target; across host file systems (a drive
// may hold several) everything is copied whole first, and a source goes only
// once its copy is complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/cross_device_move.h"
#include "platform/dos/dos.h"
#include "platform/dos/file_copy.h"
#include "platform/dos/host_files.h"
#include "platform/dos/name_cache.h"
#include "platform/dos/names.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/file_ops.h"
#include "shelfwise/commands/file_ops_steps.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/panes/tagging.h"
#include "shelfwise/panes/tree_chooser.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

// The user highlights a directory of the drive's tree and presses Enter;
// false on Esc or the right button.
bool ChooseDestination(ShelfState& s, std::string& destination) {
  PromptLine(s, "Highlight the destination directory and press Enter, Esc aborts");
  return ChooseTreeDirectory(s, 0, destination);
}

// kNone when the directory `from` may be moved into `destination`, else
// the message code. Compared as host directories, so that two drive letters
// over one host tree and links on the way are seen through.
MessageCode CheckDirectoryMove(platform::Dos& dos, const std::string& from,
                               const std::string& destination) {
  bool same = false, inside = false;
  if (const platform::DosError err = platform::SameFile(dos, from, destination, same);
      Failed(err)) {
    return MessageOf(err);
  }
  if (same) return MessageCode::kSameDirectory;
  if (const platform::DosError err = platform::DirectoryInside(dos, from, destination, inside);
      Failed(err)) {
    return MessageOf(err);
  }
  return inside ? MessageCode::kInsideSource : MessageCode::kNone;
}

// The DOS names the host names `arriving` will have in the host directory
// `host_dir` once they are all there: the aliases of a directory are a
// function of all its names, so a name can change on the way. A directory
// that cannot be read leaves each its DOS name from where it is.
std::vector<std::string> ArrivingDosNames(const std::string& host_dir,
                                          const std::vector<std::string>& arriving,
                                          const std::vector<std::string>& listed) {
  std::vector<std::string> names;
  if (platform::ReadDirectoryNames(host_dir, names) != 0) return listed;
  names.insert(names.end(), arriving.begin(), arriving.end());
  const platform::NameTable table(names);
  std::vector<std::string> dos_names;
  for (size_t i = 0; i < arriving.size(); ++i) {
    const std::string* dos_name = table.DosName(arriving[i]);
    dos_names.push_back(dos_name != nullptr ? *dos_name : listed[i]);
  }
  return dos_names;
}

bool Writable(const std::string& host_dir) {
  return faccessat(AT_FDCWD, host_dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The directory `from` is at `to` now, whole: a current directory inside
// it that is no longer where it was follows it there. (One that is still
// there, as when part of a source stayed, stays.)
void FollowMovedDirectory(ShelfState& s, const std::string& from, const std::string& to) {
  platform::Dos& dos = s.machine.dos;
  auto gone = [&](const std::string& path) {
    std::string host;
    return PathWithin(path, from) &&
           Failed(dos.ResolvePath(WithoutBackslash(WithBackslash(path)), host));
  };
  auto moved = [&](const std::string& path) {
    return WithBackslash(to + WithBackslash(path).substr(WithBackslash(from).size() - 1));
  };
  if (const std::string current = dos.CurrentDirectory(from[0]); gone(current)) {
    // A failure leaves the drive where it was; the list shows what is there.
    (void)dos.ChangeDirectory(WithoutBackslash(moved(current)));
  }
  if (gone(s.CurrentPath)) s.CurrentPath = moved(s.CurrentPath);
}

void AfterDirectoryMove(ShelfState& s, const std::string& from, const std::string& to) {
  s.machine.kit.CloseWindowsTo(0);
  FollowMovedDirectory(s, from, to);
  // The tree (walked again, which writes its cache) shows the directory at
  // its new place.
  s.RescanWanted = true;
  LoadTree(s, WithBackslash(s.DriveTree.TreeDrive));
  FindTreeEntry(s, to);
}

// The checks of a directory moved to another host file system, all before
// anything changes: every path of the tree at its new place within the
// limit, free space for the whole copy, every part readable and removable.
// kNone or the message code, with its subject.
MessageCode CheckTreeMove(const platform::TreeMovePlan& plan, const std::string& to,
                          const std::string& destination, const std::string& host_destination,
                          std::string& subject) {
  // The names inside the tree stay as they are; only the top's may change.
  // Each directory's names are read once, when its first entry comes.
  const platform::HostTree& walked = plan.tree;
  std::vector<std::string> dos_paths(walked.entries.size());
  std::vector<std::unique_ptr<const platform::NameTable>> tables(walked.entries.size());
  dos_paths[0] = to;
  for (size_t i = 1; i < walked.entries.size(); ++i) {
    const platform::HostTreeEntry& e = walked.entries[i];
    const size_t parent = static_cast<size_t>(e.parent);
    if (!tables[parent]) {
      std::vector<std::string> names;
      (void)platform::ReadDirectoryNames(walked.Path(parent),
                                         names);  // an unreadable one was refused by the plan
      tables[parent] = std::make_unique<const platform::NameTable>(names);
    }
    const std::string* dos_name = tables[parent]->DosName(e.name);
    dos_paths[i] =
        dos_paths[parent] + "\\" + (dos_name != nullptr ? *dos_name : platform::DosUpper(e.name));
    if (dos_paths[i].size() > kMaxPathLength) return MessageCode::kPathTooLong;
  }
  if (!Writable(host_destination)) {
    subject = WithoutBackslash(destination);
    return MessageCode::kAccessDenied;
  }
  if (!EnoughSpace(host_destination, plan.bytes)) return MessageCode::kDiskFull;
  return MessageCode::kNone;
}

// A directory moved to another host file system: copied whole, then its
// source removed; progress on the prompt line, Esc while it copies puts
// everything back as it was.
void MoveTreeAcross(ShelfState& s, const std::string& from, const std::string& destination,
                    const std::string& to, const std::string& host_from,
                    const std::string& host_destination) {
  platform::TreeMovePlan plan;
  std::string subject;
  if (const platform::DosError err = platform::PlanTreeMove(host_from, plan, subject);
      Failed(err)) {
    ShowError(s, LastHostName(subject), err);
    return;
  }
  if (const MessageCode code = CheckTreeMove(plan, to, destination, host_destination, subject);
      code != MessageCode::kNone) {
    ShowError(s, subject, code);
    return;
  }
  ProgressLine progress(s);
  // A move killed midway leaves hidden temporary files where it copied to.
  platform::CopyJournal journal(HostCacheDirectory(s));
  platform::TreeMoveControl control;
  control.journal = &journal;
  control.stop = [&progress] { return progress.Stopped(); };
  const std::string total = std::to_string(plan.files);
  control.progress = [&](const std::string& host_path, size_t done) {
    progress.Show("Moving " + LastHostName(host_path) + "   " + std::to_string(done) + " of " +
                  total + " files moved");
  };
  const platform::TreeMoveResult result =
      platform::MoveTreeAcrossDevices(plan, host_destination + LastHostName(host_from), control);
  if (result.changed) {
    ShowError(s, LastHostName(result.subject) + " changed while it was moved",
              MessageCode::kSubjectIsMessage);
  } else if (Failed(result.error)) {
    ShowError(s, LastHostName(result.subject), result.error);
  }
  switch (result.outcome) {
    case platform::TreeMoveOutcome::kNothingMoved:
      return;
    case platform::TreeMoveOutcome::kCopyLeft:
      ShowError(s, "Not moved; part of its copy is left in " + to, MessageCode::kSubjectIsMessage);
      break;
    case platform::TreeMoveOutcome::kSourceLeft:
      ShowError(s, "Moved whole to " + to + ", but part of " + from + " is left",
                MessageCode::kSubjectIsMessage);
      break;
    case platform::TreeMoveOutcome::kMoved:
      break;
  }
  AfterDirectoryMove(s, from, to);
}

// True when the directory `from` and every directory the tree shows below
// it stay within the path limit at `to`. Read from the tree in memory, so
// that a move inside one host file system stays one rename however much
// the directory holds.
bool TreeFitsAt(const DriveTreeRecord& tree, const std::string& from, const std::string& to) {
  if (to.size() > kMaxPathLength) return false;
  for (const std::string& path : tree.TreePaths) {
    if (PathWithin(path, from) && path.size() - from.size() + to.size() > kMaxPathLength) {
      return false;
    }
  }
  return true;
}

void MoveDirectory(ShelfState& s) {
  DriveTreeRecord& tree = s.DriveTree;
  if (s.TreePane.PaneCurrent < 1 || s.TreePane.PaneCurrent > tree.TreeCount()) return;
  const std::string from = tree.TreePaths[s.TreePane.PaneCurrent - 1];
  if (WithBackslash(from).size() <= 3) {
    ShowError(s, "", MessageCode::kRootNotMoved);
    return;
  }
  // The questions are asked in the prompt frame, which gives the rows below
  // the panes back whole when the command ends.
  OpenPromptFrame(s, "Move Directory");
  std::string destination;
  if (!ChooseDestination(s, destination)) return;
  if (const MessageCode code = CheckDirectoryMove(s.machine.dos, from, destination);
      code != MessageCode::kNone) {
    const bool unnamed = code == MessageCode::kSameDirectory || code == MessageCode::kInsideSource;
    ShowError(s, unnamed ? "" : destination, code);
    return;
  }
  if (!AskYes(s, "Move " + from + " to " + destination + " (Y/N)?")) return;
  std::string host_from, host_destination;
  if (!HostDirectory(s, from, host_from) || !HostDirectory(s, destination, host_destination)) {
    return;
  }
  host_from.pop_back();
  // The DOS layer keeps the host name of a directory moved under its DOS
  // name, and the name it has there comes from its new neighbours.
  const std::string host_name = LastHostName(host_from);
  const std::string to =
      destination + ArrivingDosNames(host_destination, {host_name}, {NameAndExt(from)})[0];
  struct stat source {};
  struct stat there {};
  if (!TreeFitsAt(tree, from, to)) {
    ShowError(s, NameAndExt(from), MessageCode::kPathTooLong);
    return;
  }
  if (FileExists(s, destination + NameAndExt(from)) ||
      lstat((host_destination + host_name).c_str(), &there) == 0) {
    ShowError(s, NameAndExt(from), MessageCode::kAlreadyExists);
    return;
  }
  if (lstat(host_from.c_str(), &source) != 0 || stat(host_destination.c_str(), &there) != 0) {
    ShowError(s, NameAndExt(from), MessageCode::kFileNotFound);
    return;
  }
  if (source.st_dev != there.st_dev) {
    MoveTreeAcross(s, from, destination, to, host_from, host_destination);
    return;
  }
  if (const platform::DosError err = s.machine.dos.Rename(from, destination + NameAndExt(from));
      Failed(err)) {
    ShowError(s, NameAndExt(from), err);
    return;
  }
  // The DOS layer moved a current directory inside it along.
  AfterDirectoryMove(s, from, to);
}

// One file of the list, fixed by its host file when the option starts: the
// DOS names of a directory are renumbered as names leave it.
struct Source {
  std::string name;  // as listed, for the messages
  std::string host_path;
};

// The whole group checked before anything moves: each file still there, its
// DOS path at the destination within the limit, no target in its way, both
// directories writable and, across host file systems, every file readable
// and room for all of them. kNone or the message code, with its subject.
MessageCode CheckGroup(const std::vector<Source>& sources, const std::string& directory,
                       const std::string& host_directory, const std::string& destination,
                       const std::string& host_destination, bool across, std::string& subject) {
  std::vector<std::string> hosts, listed;
  for (const Source& source : sources) {
    hosts.push_back(LastHostName(source.host_path));
    listed.push_back(source.name);
  }
  const std::vector<std::string> arriving = ArrivingDosNames(host_destination, hosts, listed);
  uint64_t bytes = 0;
  for (size_t i = 0; i < sources.size(); ++i) {
    subject = sources[i].name;
    struct stat st {};
    struct stat there {};
    if (lstat(sources[i].host_path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
      return MessageCode::kFileNotFound;
    if ((destination + arriving[i]).size() > kMaxPathLength) return MessageCode::kPathTooLong;
    if (lstat((host_destination + hosts[i]).c_str(), &there) == 0)
      return MessageCode::kAlreadyExists;
    if (!across || !S_ISREG(st.st_mode)) continue;
    if (faccessat(AT_FDCWD, sources[i].host_path.c_str(), R_OK, AT_EACCESS) != 0) {
      return MessageCode::kAccessDenied;
    }
    bytes += Footprint(st);
  }
  subject = WithoutBackslash(directory);
  if (!Writable(host_directory)) return MessageCode::kAccessDenied;
  subject = WithoutBackslash(destination);
  if (!Writable(host_destination)) return MessageCode::kAccessDenied;
  subject.clear();
  return across && !EnoughSpace(host_destination, bytes) ? MessageCode::kDiskFull
                                                         : MessageCode::kNone;
}

// Moves the host file `host_from` into the host directory `host_into`
// under its own host name, so that it keeps its long name and the DOS name
// it would be given there, whatever alias it had where it was; 0 or the
// message code (kChangedWhileMoved: the source was written to meanwhile, and
// stays), kMoveStopped for a stop. Nothing is ever replaced, and across host
// file systems the source goes only once its copy is whole.
// What MoveHostFile says besides the message codes.
constexpr MessageCode kMoveStopped{-2};
constexpr MessageCode kChangedWhileMoved{-3};

MessageCode MoveHostFile(const std::string& host_from, const std::string& host_into, bool across,
                         ProgressLine& progress, platform::CopyJournal& journal) {
  const std::string host_to = host_into + LastHostName(host_from);
  struct stat st;
  if (lstat(host_to.c_str(), &st) == 0) return MessageCode::kAlreadyExists;
  if (across) {
    platform::CopyControl control;
    control.stop = [&progress] { return progress.Stopped(); };
    control.journal = &journal;
    const platform::CopyResult moved = platform::MoveFileAcrossDevices(host_from, host_to, control);
    if (moved.stopped) return kMoveStopped;
    if (moved.changed) return kChangedWhileMoved;
    return moved.error == platform::DosError::kFileExists ? MessageCode::kAlreadyExists
                                                          : MessageOf(moved.error);
  }
  platform::HostFiles files;
  if (const platform::DosError err = files.Rename(host_from, host_to); Failed(err)) {
    return MessageOf(err);
  }
  return MessageCode::kNone;
}

void MoveListedFiles(ShelfState& s) {
  if (FileListEmpty(s)) {
    ShowError(s, "move", MessageCode::kHighlightFirst);
    return;
  }
  platform::Dos& dos = s.machine.dos;
  const std::string directory = WithBackslash(s.CurrentPath);
  OpenPromptFrame(s, "Move Files");
  std::string destination;
  if (!ChooseDestination(s, destination)) return;
  bool same = false;
  if (const platform::DosError err = platform::SameFile(dos, directory, destination, same);
      Failed(err)) {
    ShowError(s, destination, err);
    return;
  }
  if (same) {
    ShowError(s, "", MessageCode::kSameDirectory);
    return;
  }
  const int answer = AskTaggedOrHighlighted(s, CountTagged(s) > 0);
  if (answer == kCancelled) return;

  std::string host_directory;
  if (!HostDirectory(s, directory, host_directory)) return;
  std::string host_destination;
  if (!HostDirectory(s, destination, host_destination)) return;
  std::vector<Source> sources;
  for (const int i : ChosenEntries(s, answer)) {
    if (i >= 1 && i <= s.FileCount) {
      const FileEntry& e = s.FileEntries[i - 1];
      sources.push_back({e.name, host_directory + e.host_name});
    }
  }
  std::set<std::string> still_tagged;
  for (int i = 1; i <= s.FileCount; ++i) {
    if (IsTagged(s, i)) still_tagged.insert(s.FileEntries[i - 1].host_name);
  }
  if (!AskBegin(s)) return;
  struct stat here {};
  struct stat there {};
  const bool across = stat(host_directory.c_str(), &here) == 0 &&
                      stat(host_destination.c_str(), &there) == 0 && here.st_dev != there.st_dev;
  std::string subject;
  if (const MessageCode code = CheckGroup(sources, directory, host_directory, destination,
                                          host_destination, across, subject);
      code != MessageCode::kNone) {
    ShowError(s, subject, code);
    return;
  }

  ProgressLine progress(s);
  platform::CopyJournal journal(across ? HostCacheDirectory(s) : std::string());
  const std::string total = std::to_string(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    progress.Show("Moving " + sources[i].name + "   " + std::to_string(i) + " of " + total +
                  " files moved");
    if (progress.Stopped()) break;
    const MessageCode code =
        MoveHostFile(sources[i].host_path, host_destination, across, progress, journal);
    if (code == kMoveStopped) break;
    if (code == MessageCode::kNone) {
      still_tagged.erase(LastHostName(sources[i].host_path));
      continue;
    }
    if (code == kChangedWhileMoved) {
      ShowError(s, sources[i].name + " changed while it was moved", MessageCode::kSubjectIsMessage);
    } else {
      ShowError(s, sources[i].name, code);
    }
    if (i + 1 < sources.size() && !GoOn(s)) break;
  }
  s.machine.kit.CloseWindowsTo(0);
  // The list read again; the tags follow the files that stayed, by name.
  RefreshFileList(s);
  TagByHostName(s, still_tagged);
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
