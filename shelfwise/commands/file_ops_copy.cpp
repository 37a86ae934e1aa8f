#include "shelfwise/commands/file_ops_copy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/fd.h"
#include "platform/dos/file_copy.h"
#include "platform/dos/host_tree.h"
#include "platform/dos/name_cache.h"
#include "platform/dos/names.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/drives.h"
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

// One entry to be made: a directory, or a file (or link) copied whole.
struct Item {
  std::string name;  // for the messages
  std::string host_from, host_to;
  bool directory = false;
  mode_t mode = 0;
  struct stat st {};    // the source's, as the plan found it
  int64_t entry = -1;   // its entry in the plan's walk, through whose handles it is read
  bool follow = false;  // a link to a file named on its own: the file's bytes go
};

// What the whole copy is, found before anything is written.
struct Plan {
  platform::HostTree walked;  // the source directory, as walked
  std::vector<Item> items;
  uint64_t bytes = 0;
};

// Y copies the subdirectories too, N only the files; false when abandoned.
bool AskSubdirectories(ShelfState& s, bool& with_subdirectories) {
  PromptLine(s, "Copy its subdirectories too (Y/N)?");
  for (;;) {
    const uint8_t k = s.machine.kit.ReadKey();
    if (k == 'Y' || k == 'y' || k == 'N' || k == 'n') {
      with_subdirectories = (k == 'Y' || k == 'y');
      return true;
    }
    if (k == key::kEsc || k == key::kMouseRightButton) return false;
  }
}

// The destination: a drive, then a directory of its tree highlighted and
// confirmed with Enter. False when the user leaves.
bool ChooseDestination(ShelfState& s, std::string& dos_dir) {
  const uint8_t k = SelectDrive(s, kDestinationDrive);
  if (k == key::kEsc || k == key::kMouseRightButton) return false;
  PromptLine(s, "Highlight the destination directory and press Enter");
  return ChooseTreeDirectory(s, s.SelectedDrive, dos_dir);
}

// Walks a source directory into the plan: every entry below it (only its
// files, unless `deep`), each with the DOS path it will have at the
// destination, which must stay within the limit. What cannot be read is
// refused and nothing is copied.
class CopyPlanner : public platform::HostTreeVisitor {
 public:
  CopyPlanner(Plan& plan, const std::string& host_to, const std::string& dos_to, bool deep)
      : plan_(plan), deep_(deep) {
    dirs_.push_back({host_to, dos_to, nullptr});
  }

  void EnterDirectory(const platform::HostTree& tree, size_t dir, int,
                      const std::vector<platform::DirectoryEntry>& entries) override {
    // The DOS name each entry will have is the alias it has here, which the
    // DOS layer gives as a function of the directory's host names alone.
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const platform::DirectoryEntry& e : entries) names.push_back(e.name);
    DirOf(tree, dir).aliases = std::make_shared<const platform::NameTable>(names);
  }

  platform::WalkStep Entry(const platform::HostTree& tree, size_t dir, int,
                           const platform::HostTreeEntry& e) override {
    if (e.IsDirectory() && !deep_ && dir == 0) return platform::WalkStep::kLeaveOut;
    const Target& at = DirOf(tree, dir);
    const std::string* alias = at.aliases ? at.aliases->DosName(e.name) : nullptr;
    Target target{at.host + "/" + e.name,
                  WithBackslash(at.dos) + (alias != nullptr ? *alias : e.name), nullptr};
    if (target.dos.size() > kMaxPathLength) {
      code_ = MessageCode::kPathTooLong;
      return platform::WalkStep::kStop;
    }
    const int64_t index = static_cast<int64_t>(tree.entries.size());
    plan_.items.push_back(
        {e.name, {}, target.host, e.IsDirectory(), e.st.st_mode, e.st, index, false});
    plan_.bytes += Footprint(e.st);
    if (e.IsDirectory()) {
      if (static_cast<size_t>(index) >= dirs_.size()) dirs_.resize(static_cast<size_t>(index) + 1);
      dirs_[static_cast<size_t>(index)] = std::move(target);
    }
    return platform::WalkStep::kTake;
  }

  platform::WalkStep Unreadable(const platform::HostTree& tree, size_t dir, int err) override {
    subject_ = dir == 0 ? LastHostName(tree.entries[0].name) : tree.entries[dir].name;
    code_ = MessageCode::kAccessDenied;
    // Something else took its name between its listing and its opening.
    if (err == ESTALE) {
      subject_ += " changed while it was copied";
      code_ = MessageCode::kSubjectIsMessage;
    }
    return platform::WalkStep::kStop;
  }

  MessageCode code() const { return code_; }
  const std::string& subject() const { return subject_; }

 private:
  // Where a source directory arrives.
  struct Target {
    std::string host, dos;
    std::shared_ptr<const platform::NameTable> aliases;  // of the source directory's names
  };

  Target& DirOf(const platform::HostTree&, size_t dir) {
    if (dir >= dirs_.size()) dirs_.resize(dir + 1);
    return dirs_[dir];
  }

  Plan& plan_;
  const bool deep_;
  std::vector<Target> dirs_;  // by entry of the walk; directories only
  MessageCode code_ = MessageCode::kNone;
  std::string subject_;
};

// False, with the message of a full disk, when the copy would not fit.
bool CheckSpace(ShelfState& s, const std::string& host_dir, uint64_t bytes) {
  if (EnoughSpace(host_dir, bytes)) return true;
  ShowError(s, "", MessageCode::kDiskFull);
  return false;
}

// Copies one file of the plan: one of a walked directory is read through
// the handle of its directory, once that is seen to be the one walked;
// `lost` receives the directory that is not (or cannot be opened).
platform::CopyResult CopyItem(const Plan& plan, const Item& item,
                              platform::PlannedDirectories& sources,
                              const platform::CopyControl& control, int32_t& lost) {
  if (item.entry < 0) return platform::CopyHostFile(item.host_from, item.st, item.host_to, control);
  const platform::HostTreeEntry& e = plan.walked.entries[static_cast<size_t>(item.entry)];
  int err = 0;
  const int dir_fd = sources.Open(e.parent, err);
  if (dir_fd < 0) {
    // The directory that failed, not the file: nothing below it is read.
    lost = sources.FailedAt();
    platform::CopyResult result{platform::DosErrorFromErrno(err), false};
    result.changed = err == ESTALE;
    return result;
  }
  return platform::CopyHostFileAt(dir_fd, e.name, item.st, item.host_to, control);
}

MessageCode MakeDirectory(const Item& item) {
  if (mkdir(item.host_to.c_str(), (item.mode & 0777) | S_IRWXU) == 0) return MessageCode::kNone;
  if (errno == EEXIST) return MessageCode::kAlreadyExists;
  if (errno == ENOSPC || errno == EDQUOT) return MessageCode::kDiskFull;
  return MessageCode::kAccessDenied;
}

// Carries the plan out: directories made, files copied whole, progress on
// the prompt line, Esc between files; a failure shows its message and Esc
// ends the copy there, any other key goes on.
void Execute(ShelfState& s, const Plan& plan) {
  platform::PlannedDirectories sources(plan.walked);
  size_t files = 0;
  std::vector<const Item*> made;  // the directories this copy made
  bool stop = false;
  // Between files and between chunks, and so at least twice a file: the
  // keyboard is looked at every 20 ms at most, which a terminal would
  // otherwise be asked for each time.
  ProgressLine progress(s, std::chrono::milliseconds(20));
  platform::CopyControl control;
  control.stop = [&progress] { return progress.Stopped(); };
  // A copy killed midway leaves a hidden temporary file in its target's
  // directory; the journal tells the next start where to look.
  platform::CopyJournal journal(HostCacheDirectory(s));
  control.journal = &journal;
  // A source directory that is no longer the one walked is reported once,
  // and nothing below it is read or made.
  std::vector<int32_t> lost;
  auto in_lost = [&](const Item& item) {
    for (const int32_t dir : lost) {
      if (item.entry >= 0 && sources.Below(static_cast<int32_t>(item.entry), dir)) return true;
    }
    return false;
  };
  for (size_t i = 0; i < plan.items.size() && !stop; ++i) {
    const Item& item = plan.items[i];
    if (!lost.empty() && in_lost(item)) continue;
    progress.Show("Copying " + item.name + "   " + std::to_string(files) + " files copied");
    if (progress.Stopped()) break;
    if (item.directory) {
      if (const MessageCode code = MakeDirectory(item); code != MessageCode::kNone) {
        // What lies below it cannot be made: the copy ends here.
        ShowError(s, item.name, code);
        break;
      }
      made.push_back(&item);
      continue;
    }
    control.follow_link = item.follow;
    int32_t lost_dir = -1;
    const platform::CopyResult result = CopyItem(plan, item, sources, control, lost_dir);
    if (result.stopped) break;
    std::string name = item.name;
    if (lost_dir >= 0) {
      lost.push_back(lost_dir);
      name = lost_dir == 0 ? LastHostName(plan.walked.entries[0].name)
                           : plan.walked.entries[static_cast<size_t>(lost_dir)].name;
    }
    if (result.changed) {
      ShowError(s, name + " changed while it was copied", MessageCode::kSubjectIsMessage);
      stop = i + 1 == plan.items.size() || !GoOn(s);
      continue;
    }
    if (platform::Failed(result.error)) {
      ShowError(s, name, result.error);
      stop = i + 1 == plan.items.size() || !GoOn(s);
      continue;
    }
    ++files;
  }
  // The directories get their own permissions once nothing more goes in.
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    (void)chmod((*it)->host_to.c_str(), (*it)->mode & 0777);  // ours: made a moment ago
  }
}

// New directories are in the tree of the destination's drive and its cache
// file: that tree is read again (the panes' own, or another drive's, whose
// cache alone is written). The panes stay on the source with the highlight
// on the directory copied.
void AfterCopy(ShelfState& s, const std::string& source_dos, const std::string& dest_dos,
               bool directories) {
  s.machine.kit.CloseWindowsTo(0);
  if (!directories) return;
  if (platform::DosUpper(dest_dos[0]) != s.DriveTree.TreeDrive[0]) {
    DriveTreeRecord destination;
    LoadTree(s, destination, dest_dos.substr(0, 3), true);
    return;
  }
  ScanDrive(s);
  FindTreeEntry(s, source_dos);
}

void CopyDirectory(ShelfState& s) {
  const DriveTreeRecord& tree = s.DriveTree;
  const int entry = s.TreePane.PaneCurrent;
  if (entry < 1 || entry > tree.TreeCount()) return;
  const std::string source = tree.TreePaths[static_cast<size_t>(entry - 1)];
  std::string host_source;
  OpenPromptFrame(s, "Copy Directory");
  if (!HostDirectory(s, WithoutBackslash(source), host_source)) return;
  host_source.pop_back();
  std::string dest;
  if (!ChooseDestination(s, dest)) return;
  std::string host_dest;
  if (!HostDirectory(s, WithoutBackslash(dest), host_dest)) return;
  bool same = false, inside = false;
  if (!platform::Failed(platform::SameHostFile(host_source, host_dest, same)) && same) {
    ShowError(s, "", MessageCode::kSameDirectory);
    return;
  }
  if (!platform::Failed(platform::DirectoryInside(host_source, host_dest, inside)) && inside) {
    ShowError(s, "", MessageCode::kInsideSource);
    return;
  }
  bool has_subdirectories = false;
  std::vector<std::string> names;
  (void)platform::ReadDirectoryNames(host_source, names);  // the plan reports what it cannot read
  for (const std::string& name : names) {
    struct stat st {};
    if (lstat((host_source + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      has_subdirectories = true;
      break;
    }
  }
  bool deep = false;
  if (has_subdirectories && !AskSubdirectories(s, deep)) return;
  if (!CopyDirectoryInto(s, host_source, NameAndExt(source), host_dest, dest, deep)) return;
  AfterCopy(s, source, dest, true);
}

void CopyListed(ShelfState& s) {
  if (FileListEmpty(s)) return;
  std::string host_dir;
  if (!HostDirectory(s, WithoutBackslash(s.ListedPath), host_dir)) return;
  // The files the user saw, fixed now by their host names: the DOS names of
  // a directory can change while the copy runs.
  struct Source {
    std::string name, host_path;
  };
  auto source_of = [&](int entry) {
    const FileEntry& e = s.FileEntries[static_cast<size_t>(entry - 1)];
    return Source{e.name, host_dir + e.host_name};
  };
  std::vector<Source> tagged;
  if (CountTagged(s) > 0) {
    for (const int entry : s.TaggedList) {
      if (entry >= 1 && entry <= s.FileCount) tagged.push_back(source_of(entry));
    }
  }
  const std::vector<Source> highlighted = {
      source_of(std::clamp(s.FilePane.PaneCurrent, 1, s.FileCount))};
  OpenPromptFrame(s, "Copy Files");
  std::string dest;
  if (!ChooseDestination(s, dest)) return;
  const int answer = AskTaggedOrHighlighted(s, !tagged.empty());
  if (answer == kCancelled) return;
  const std::vector<Source>& sources = answer == kTaggedFiles ? tagged : highlighted;
  if (!AskBegin(s)) return;
  std::string host_dest;
  if (!HostDirectory(s, WithoutBackslash(dest), host_dest)) return;
  bool same = false;
  if (!platform::Failed(platform::SameHostFile(host_dir, host_dest, same)) && same) {
    ShowError(s, "", MessageCode::kSameDirectory);
    return;
  }
  Plan plan;
  for (const Source& source : sources) {
    std::string name = source.name, full;
    if (!TypedEntry(s, dest, name, full)) return;
    struct stat st {};
    if (lstat(source.host_path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
      ShowError(s, source.name, MessageCode::kFileNotFound);
      return;
    }
    // A link to a file named on its own copies the file, as cp does.
    struct stat target {};
    const bool follow = S_ISLNK(st.st_mode) && stat(source.host_path.c_str(), &target) == 0;
    if (follow && !S_ISREG(target.st_mode)) {
      ShowError(s, source.name, MessageCode::kFileNotFound);
      return;
    }
    if (follow) st = target;
    const std::string host_to = host_dest + LastHostName(source.host_path);
    struct stat there {};
    if (FileExists(s, full) || lstat(host_to.c_str(), &there) == 0) {
      ShowError(s, source.name, MessageCode::kAlreadyExists);
      return;
    }
    plan.items.push_back(
        {source.name, source.host_path, host_to, false, st.st_mode, st, -1, follow});
    plan.bytes += Footprint(st);
  }
  if (!CheckSpace(s, host_dest, plan.bytes)) return;
  Execute(s, plan);
  AfterCopy(s, s.ListedPath, dest, false);
}

}  // namespace

bool CopyDirectoryInto(ShelfState& s, const std::string& host_source, const std::string& leaf,
                       const std::string& host_dest, const std::string& dest, bool deep) {
  Plan plan;
  const std::string host_to = host_dest + LastHostName(host_source);
  const std::string dos_to = dest + leaf;
  if (dos_to.size() > kMaxPathLength) {
    ShowError(s, "", MessageCode::kPathTooLong);
    return false;
  }
  // Below a target directory that is not there yet nothing can be: only the
  // top is looked for (the copy's exclusive creation refuses a late one).
  struct stat there {};
  if (lstat(host_to.c_str(), &there) == 0) {
    ShowError(s, NameAndExt(dos_to), MessageCode::kAlreadyExists);
    return false;
  }
  CopyPlanner planner(plan, host_to, dos_to, deep);
  // In name order, so that the progress and a failure come in an order the
  // user can follow.
  const platform::HostWalkResult walked =
      platform::WalkHostTree(host_source, {.sorted = true}, planner, plan.walked);
  if (walked.error != 0) {
    ShowError(s, leaf,
              walked.error == ENOENT ? MessageCode::kFileNotFound : MessageCode::kAccessDenied);
    return false;
  }
  if (planner.code() != MessageCode::kNone) {
    ShowError(s, planner.subject(), planner.code());
    return false;
  }
  if (walked.stopped) return false;
  // The top is made like the directories inside it.
  const platform::HostTreeEntry& top = plan.walked.entries.front();
  plan.items.insert(plan.items.begin(), Item{LastHostName(host_source), host_source, host_to, true,
                                             top.st.st_mode, top.st, 0, false});
  plan.bytes += Footprint(top.st);
  if (!CheckSpace(s, host_dest, plan.bytes)) return false;
  Execute(s, plan);
  return true;
}

void CopyFiles(ShelfState& s) {
  if (s.DirPaneActive) {
    CopyDirectory(s);
  } else {
    CopyListed(s);
  }
}

}  // namespace shelfwise
