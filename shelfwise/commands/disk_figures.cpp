/*
 * Counts the directories, files and bytes below a starting directory, by one of two routes that
 * CountBranch picks from the type of the Dos object. Both routes keep a stack of paths still to be
 * read instead of recursing, so a deep branch costs heap and not call stack. Each directory taken
 * off the stack adds to the shared BranchFigures and pushes the subdirectories found in it. The
 * ProgressGate is then asked whether to go on, and a refusal ends the walk with the figures marked
 * partial. Only a failure at the starting directory becomes an error.
 */
#include "shelfwise/commands/disk_figures.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_set>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/find.h"
#include "platform/dos/host_dos.h"
#include "shelfwise/panes/walk_progress.h"

namespace shelfwise {
namespace {

// Every attribute but the volume label: hidden and system entries count.
constexpr uint8_t kBranchMask = platform::kAttrReadOnly | platform::kAttrHidden |
                                platform::kAttrSystem | platform::kAttrDirectory |
                                platform::kAttrArchive;

// An inode number is unique only within its device, so both are needed to recognise a directory.
struct DirectoryId {
  dev_t device;
  ino_t inode;
  bool operator==(const DirectoryId&) const = default;
};

struct DirectoryIdHash {
  size_t operator()(const DirectoryId& id) const {
    return std::hash<uint64_t>()(static_cast<uint64_t>(id.inode) * 1000003u ^
                                 static_cast<uint64_t>(id.device));
  }
};

// Reads one host directory (`path` without a trailing slash, "" for the
// host root): its files are counted, its subdirectories
// counted and, when they are on the branch's file system and not seen
// before, added to `pending`.
void ReadHostDirectory(const std::string& path, dev_t device,
                       std::unordered_set<DirectoryId, DirectoryIdHash>& seen,
                       std::vector<std::string>& pending, BranchFigures& out) {
  // O_NOFOLLOW: a directory replaced by a link since it was listed is not followed.
  const int fd =
      open(path.empty() ? "/" : path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;  // unreadable: counts as empty
  // On success the stream owns fd and closedir closes it; only the failure branch closes it by
  // hand.
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    // Skips exactly "." and ".."; a name such as ".config" is counted.
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    struct stat st;
    if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    if (S_ISDIR(st.st_mode)) {
      ++out.directories;
      // The device test comes first, so a mount point is counted but neither remembered nor
      // entered. insert reports false for a directory already in the set, which is then not queued
      // again.
      if (st.st_dev == device && seen.insert({st.st_dev, st.st_ino}).second) {
        pending.push_back(path + '/' + name);
      }
    } else {
      ++out.files;
      out.bytes += static_cast<uint64_t>(st.st_size);
    }
  }
  closedir(dir);
}

platform::DosError CountDosBranch(platform::Dos& dos, const std::string& path,
                                  const BranchOptions& options, BranchFigures& out) {
  ProgressGate gate(options);
  std::vector<std::string> pending{path};
  bool first = true;
  while (!pending.empty()) {
    std::string prefix = std::move(pending.back());
    pending.pop_back();
    // "C:\DOCS" becomes "C:\DOCS\" while the root "C:\" stays as it is; the search pattern and the
    // child paths are both built on this prefix.
    if (prefix.back() != '\\') prefix += '\\';
    platform::FindState state;
    platform::FindData found;
    platform::DosError err = dos.FindFirst(prefix + "*.*", kBranchMask, state, found);
    // Only the starting directory's search can fail the count, and kNoMoreFiles there just means
    // it is empty. A later directory that fails skips the loop below and adds nothing.
    if (first && Failed(err) && err != platform::DosError::kNoMoreFiles) return err;
    first = false;
    for (; err == platform::DosError::kNone; err = dos.FindNext(state, found)) {
      if (found.name.empty() || found.name[0] == '.') continue;
      if (found.attr & platform::kAttrDirectory) {
        ++out.directories;
        pending.push_back(prefix + found.name);
      } else {
        ++out.files;
        out.bytes += found.size;
      }
    }
    if (!gate.Tick(out)) {
      out.partial = true;
      break;
    }
  }
  return platform::DosError::kNone;
}

}  // namespace

platform::DosError CountHostBranch(const std::string& host_dir, const BranchOptions& options,
                                   BranchFigures& out) {
  out = BranchFigures();
  struct stat st;
  // A directory that is not there is a missing path to DOS, not a missing file.
  if (stat(host_dir.c_str(), &st) != 0) {
    return errno == ENOENT ? platform::DosError::kPathNotFound : platform::DosErrorFromErrno(errno);
  }
  if (!S_ISDIR(st.st_mode)) return platform::DosError::kPathNotFound;
  // ReadHostDirectory passes over a directory it cannot open, so the starting one is opened here
  // first to turn that case into an error.
  const int probe = open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (probe < 0) return platform::DosErrorFromErrno(errno);
  close(probe);

  ProgressGate gate(options);
  std::unordered_set<DirectoryId, DirectoryIdHash> seen;
  // The start counts as seen, so meeting it again further down cannot restart the walk.
  seen.insert({st.st_dev, st.st_ino});
  // The host root is held as "", so that appending '/' and a name gives "/usr" and not "//usr".
  std::vector<std::string> pending{host_dir == "/" ? std::string() : host_dir};
  while (!pending.empty()) {
    std::string path = std::move(pending.back());
    pending.pop_back();
    ReadHostDirectory(path, st.st_dev, seen, pending, out);
    if (!gate.Tick(out)) {
      out.partial = true;
      break;
    }
  }
  return platform::DosError::kNone;
}

platform::DosError CountBranch(platform::Dos& dos, const std::string& path,
                               const BranchOptions& options, BranchFigures& out) {
  out = BranchFigures();
  if (auto* host = dynamic_cast<platform::HostDos*>(&dos)) {
    std::string host_dir;
    if (platform::DosError err = host->ResolvePath(path, host_dir); Failed(err)) return err;
    return CountHostBranch(host_dir, options, out);
  }
  return CountDosBranch(dos, path, options, out);
}

}  // namespace shelfwise
