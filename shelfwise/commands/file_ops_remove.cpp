// The removal walks straight on the host's directories: a DOS search cannot
// tell a link or a mount point from a directory, and names must stay the
// host's own, since the DOS aliases of a directory renumber as its names go.
#include "shelfwise/commands/file_ops_remove.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos/errors.h"
#include "platform/dos/name_cache.h"
#include "shelfwise/commands/file_ops_steps.h"

namespace shelfwise {
namespace {

constexpr int kAccessDenied = 5;
constexpr int kNotEmpty = 16;

struct Entry {
  std::string path;
  bool directory = false;
  int parent = -1;  // index of the directory holding it; -1 for the top
};

// The message code of a failed removal: a directory that something keeps
// has a message of its own; the rest are the DOS layer's reading.
int CodeOfErrno(int err) {
  if (err == ENOTEMPTY || err == EEXIST || err == EBUSY) return kNotEmpty;
  return platform::Code(platform::DosErrorFromErrno(err));
}

bool ReadOnlyFile(const struct stat& st) { return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR); }

// Lists the tree below `top` children first, checking that every entry can
// go: a refusal is left in `result` and the walk stops there.
class Planner {
 public:
  Planner(dev_t device, RemoveResult& result) : device_(device), result_(result) {}

  bool Walk(const std::string& dir, int index, std::vector<Entry>& out) {
    if (faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      return Refuse(kAccessDenied, dir);
    }
    std::vector<std::string> names;
    if (platform::ReadDirectoryNames(dir, names) != 0) return Refuse(kAccessDenied, dir);
    for (const std::string& name : names) {
      std::string path = dir + "/" + name;
      struct stat st {};
      if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) continue;  // gone already
        return Refuse(CodeOfErrno(errno), path);
      }
      if (ReadOnlyFile(st)) return Refuse(kAccessDenied, path);
      if (S_ISDIR(st.st_mode)) {
        // What another file system holds stays: the directory it is mounted on cannot go.
        if (st.st_dev != device_) return Refuse(kNotEmpty, path);
        out.push_back({path, true, index});
        const int self = static_cast<int>(out.size()) - 1;
        if (!Walk(path, self, out)) return false;
      } else {
        out.push_back({std::move(path), false, index});
      }
    }
    return true;
  }

 private:
  bool Refuse(int code, const std::string& path) {
    result_.code = code;
    result_.subject = LastHostName(path);
    return false;
  }

  dev_t device_;
  RemoveResult& result_;
};

// Removes one planned entry; 0 or the errno.
int RemoveEntry(const Entry& e, const RemoveOptions& options) {
  if (options.fault) {
    if (const int err = options.fault(e.path); err != 0) return err;
  }
  const int rc = e.directory ? rmdir(e.path.c_str()) : unlink(e.path.c_str());
  if (rc != 0 && errno != ENOENT) return errno;
  return 0;
}

// Runs the plan: every entry removed, children before their directory, the progress asked before
// each. An entry that fails keeps every directory above it, which is then not tried.
void RemovePlanned(const std::vector<Entry>& plan, const RemoveOptions& options,
                   RemoveResult& result) {
  std::vector<uint8_t> kept(plan.size(), 0);
  // The plan lists a directory before its contents, so from its end every
  // directory comes after everything in it.
  for (size_t n = plan.size(); n-- > 0;) {
    const Entry& e = plan[n];
    if (kept[n] != 0) {
      if (e.parent >= 0) kept[static_cast<size_t>(e.parent)] = 1;
      continue;
    }
    if (options.progress && !options.progress(e.path, result.counts)) {
      result.stopped = true;
      return;
    }
    if (const int err = RemoveEntry(e, options); err != 0) {
      if (e.parent >= 0) kept[static_cast<size_t>(e.parent)] = 1;
      if (options.failed && !options.failed(LastHostName(e.path), CodeOfErrno(err))) {
        result.stopped = true;
        return;
      }
      continue;
    }
    ++(e.directory ? result.counts.directories : result.counts.files);
  }
}

}  // namespace

RemoveResult RemoveHostFile(const std::string& host_path, const RemoveOptions& options) {
  RemoveResult result;
  struct stat st {};
  if (lstat(host_path.c_str(), &st) != 0) {
    result.code = CodeOfErrno(errno);
    result.subject = LastHostName(host_path);
    return result;
  }
  if (ReadOnlyFile(st) || S_ISDIR(st.st_mode)) {
    result.code = kAccessDenied;
    result.subject = LastHostName(host_path);
    return result;
  }
  std::vector<Entry> plan{{host_path, false, -1}};
  RemovePlanned(plan, options, result);
  return result;
}

RemoveResult RemoveHostTree(const std::string& host_path, const RemoveOptions& options) {
  RemoveResult result;
  struct stat st {};
  if (lstat(host_path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    result.code = kAccessDenied;
    result.subject = LastHostName(host_path);
    return result;
  }
  // The directory holding the top must take the removal too.
  const std::string parent = host_path.substr(0, host_path.find_last_of('/'));
  if (!parent.empty() && faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    result.code = kAccessDenied;
    result.subject = LastHostName(host_path);
    return result;
  }
  std::vector<Entry> plan{{host_path, true, -1}};
  Planner planner(st.st_dev, result);
  if (!planner.Walk(host_path, 0, plan)) return result;
  RemovePlanned(plan, options, result);
  return result;
}

}  // namespace shelfwise
