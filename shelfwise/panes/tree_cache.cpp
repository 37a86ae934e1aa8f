#include "shelfwise/panes/tree_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/errors.h"
#include "platform/dos/names.h"
#include "shelfwise/panes/tree_lines.h"

namespace shelfwise {
namespace {

constexpr size_t kReadChunk = 64 * 1024;

// The next line of `text` from `pos`, without its line end; false at the end.
bool NextLine(std::string_view text, size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(pos, end - pos);
  pos = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

// A directory of the drive `root` ("C:\"): the root itself for the first
// entry, else the root followed by DOS names separated by single backslashes.
bool IsTreePath(std::string_view path, std::string_view root, bool first) {
  if (first) return path == root;
  if (path.size() <= root.size() || path.substr(0, root.size()) != root) return false;
  std::string_view rest = path.substr(root.size());
  for (;;) {
    size_t slash = rest.find('\\');
    if (!platform::IsValidDosName(rest.substr(0, slash))) return false;
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

std::string HostDirectoryOf(const std::string& host_path) {
  size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

using platform::DosError;

DosError WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return platform::DosErrorFromErrno(errno);  // a full disk is kDiskFull
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return DosError::kNone;
}

// A name beside the cache file that no other writer uses.
std::string TemporaryName(const std::string& host_path) {
  static std::atomic<unsigned> counter{0};
  return host_path + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

DosError WriteAndSync(int fd, std::string_view bytes) {
  DosError err = WriteAll(fd, bytes);
  if (err == DosError::kNone && fsync(fd) != 0) err = platform::DosErrorFromErrno(errno);
  return err;
}

// Names a complete file that was opened without a name; false when the file
// system cannot.
bool LinkAnonymous(int fd, const std::string& host_path, std::string& temp) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = TemporaryName(host_path);
    if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

DosError RenameOver(const std::string& temp, const std::string& host_path) {
  if (rename(temp.c_str(), host_path.c_str()) == 0) return DosError::kNone;
  DosError err = platform::DosErrorForPath(errno, host_path, false);
  unlink(temp.c_str());
  return err;
}

// Writes the bytes beside the host file and renames them over it. The file
// is first written without a name where the file system offers that, so that
// even a run killed while writing leaves nothing behind; else under a fresh
// temporary name.
DosError WriteHostFile(const std::string& host_path, std::string_view bytes) {
  std::string temp;
  int fd = open(HostDirectoryOf(host_path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    DosError err = WriteAndSync(fd, bytes);
    bool linked = err == DosError::kNone && LinkAnonymous(fd, host_path, temp);
    close(fd);
    if (Failed(err)) return err;
    if (linked) return RenameOver(temp, host_path);
  }
  fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = TemporaryName(host_path);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return platform::DosErrorForPath(errno, host_path, false);
  DosError err = WriteAndSync(fd, bytes);
  if (close(fd) != 0 && err == DosError::kNone) err = platform::DosErrorFromErrno(errno);
  if (Failed(err)) {
    unlink(temp.c_str());
    return err;
  }
  return RenameOver(temp, host_path);
}

// The same through the DOS services alone: a complete copy under a
// temporary DOS name first, then the old file replaced by it.
DosError WriteDosFile(platform::Dos& dos, const std::string& cache_path, std::string_view bytes) {
  std::string temp = cache_path;
  size_t dot = temp.rfind('.');
  size_t slash = temp.rfind('\\');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) temp.resize(dot);
  temp += ".$$$";
  int handle = 0;
  if (DosError err = dos.Create(temp, handle); Failed(err)) return err;
  DosError err = DosError::kNone;
  while (err == DosError::kNone && !bytes.empty()) {
    size_t done = 0;
    err = dos.Write(handle, bytes.data(), bytes.size(), done);
    if (err == DosError::kNone && done == 0) err = DosError::kDiskFull;
    bytes.remove_prefix(std::min(done, bytes.size()));
  }
  DosError close_err = dos.Close(handle);
  if (err == DosError::kNone) err = close_err;
  if (err == DosError::kNone) {
    DosError gone = dos.Delete(cache_path);
    if (Failed(gone) && gone != DosError::kFileNotFound) err = gone;
  }
  if (err == DosError::kNone) err = dos.Rename(temp, cache_path);
  // The failure reported is the one above; a temporary left behind is
  // overwritten by the next write.
  if (Failed(err)) (void)dos.Delete(temp);
  return err;
}

}  // namespace

std::string TreeCacheName(std::string_view menu_directory, char letter) {
  std::string name(menu_directory);
  if (name.empty() || name.back() != '\\') name += '\\';
  name += "DRIVE";
  name += letter;
  name += ".LOG";
  return name;
}

std::string FormatTreeCache(const DriveTreeRecord& tree) {
  const size_t count = std::min(tree.TreePaths.size(), tree.TreeLines.size());
  size_t bytes = 16;
  for (size_t i = 0; i < count; ++i)
    bytes += tree.TreeLines[i].size() + tree.TreePaths[i].size() + 4;
  std::string text;
  text.reserve(bytes);
  text += std::to_string(count + 1);
  text += "\r\n";
  for (size_t i = 0; i < count; ++i) {
    text += tree.TreeLines[i];
    text += "\r\n";
    text += tree.TreePaths[i];
    text += "\r\n";
  }
  return text;
}

bool ParseTreeCache(std::string_view text, DriveTreeRecord& tree) {
  const std::string_view root = tree.TreeDrive;
  if (root.size() != 3 || root[1] != ':' || root[2] != '\\') return false;
  size_t pos = 0;
  std::string_view line;
  if (!NextLine(text, pos, line) || line.size() > kMaxTreeCacheLine) return false;  // the count

  std::vector<std::string> lines;
  std::vector<std::string> paths;
  std::string_view drawn;
  std::string_view path;
  while (NextLine(text, pos, drawn) && NextLine(text, pos, path)) {
    if (drawn.size() > kMaxTreeCacheLine || path.size() > kMaxTreeCacheLine) return false;
    if (!IsTreePath(path, root, paths.empty())) return false;
    lines.emplace_back(drawn.substr(0, kTreeLineWidth));
    paths.emplace_back(path);
  }
  if (paths.empty()) return false;
  tree.TreeLines = std::move(lines);
  tree.TreePaths = std::move(paths);
  return true;
}

DosError WriteTreeCache(platform::Dos& dos, const std::string& cache_path,
                        const DriveTreeRecord& tree) {
  const std::string bytes = FormatTreeCache(tree);
  std::string host_path;
  DosError err = dos.ResolvePath(cache_path, host_path);
  if (err == DosError::kNone || err == DosError::kFileNotFound) {
    return WriteHostFile(host_path, bytes);
  }
  if (err == DosError::kInvalidFunction) {
    // DOS services without host paths.
    return WriteDosFile(dos, cache_path, bytes);
  }
  return err;
}

TreeCacheRead ReadTreeCache(platform::Dos& dos, const std::string& cache_path,
                            DriveTreeRecord& tree) {
  int handle = 0;
  if (Failed(dos.Open(cache_path, platform::OpenMode::kRead, handle))) {
    return TreeCacheRead::kNotOpened;
  }
  std::string text;
  std::vector<char> chunk(kReadChunk);
  bool ok = true;
  for (;;) {
    size_t done = 0;
    if (Failed(dos.Read(handle, chunk.data(), chunk.size(), done))) {
      ok = false;
      break;
    }
    if (done == 0) break;
    if (text.size() + done > kMaxTreeCacheBytes) {
      ok = false;
      break;
    }
    text.append(chunk.data(), done);
  }
  (void)dos.Close(handle);  // read only: what was read is all there is to judge
  if (!ok || !ParseTreeCache(text, tree)) return TreeCacheRead::kUnusable;
  return TreeCacheRead::kLoaded;
}

}  // namespace shelfwise
