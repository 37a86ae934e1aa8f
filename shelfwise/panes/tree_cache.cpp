#include "shelfwise/panes/tree_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/errors.h"
#include "platform/dos/names.h"
#include "platform/dos/path.h"
#include "shelfwise/panes/tree_lines.h"

namespace shelfwise {
namespace {

constexpr size_t kReadChunk = 64 * 1024;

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

using platform::DosError;
using platform::HostDirectoryOf;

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

// The process that wrote a temporary file of TemporaryName beside a cache
// file ("DRIVEC.LOG.1234-0.tmp", the cache's name in any case); 0 for every
// other name.
pid_t TemporaryWriter(std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  constexpr std::string_view kCacheName = "DRIVE?.LOG";
  if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix)) return 0;
  name.remove_suffix(kSuffix.size());
  if (name.size() <= kCacheName.size() + 1 || name[kCacheName.size()] != '.') return 0;
  for (size_t i = 0; i < kCacheName.size(); ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    if (kCacheName[i] == '?' ? (c < 'A' || c > 'Z') : c != kCacheName[i]) return 0;
  }
  const std::string_view tag = name.substr(kCacheName.size() + 1);  // "1234-0"
  const size_t dash = tag.find('-');
  if (dash == std::string_view::npos || dash + 1 == tag.size()) return 0;
  for (const char c : tag.substr(dash + 1)) {
    if (c < '0' || c > '9') return 0;
  }
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(tag.data(), tag.data() + dash, pid);
  if (ec != std::errc() || end != tag.data() + dash || pid <= 0) return 0;
  return pid;
}

bool SameProgram(pid_t pid) {
  char mine[4096];
  char theirs[4096];
  const ssize_t a = readlink("/proc/self/exe", mine, sizeof mine);
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t b = readlink(link.c_str(), theirs, sizeof theirs);
  return a > 0 && a == b && std::memcmp(mine, theirs, static_cast<size_t>(a)) == 0;
}

// Whether the writer of a temporary file may still be about to rename it:
// another run of this program, alive. This run has written nothing yet, and
// a number taken over by another program says the writer is gone.
bool MayStillBeWriting(pid_t pid) {
  if (pid == getpid()) return false;
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
  return SameProgram(pid);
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

// Reads a cache file's bytes through `read` (false on a read error, `done`
// 0 at the end) into `tree`, no further than its first bad line.
template <typename ReadFn>
TreeCacheRead ReadCacheBytes(ReadFn read, DriveTreeRecord& tree) {
  TreeCacheReader reader(tree.TreeDrive, tree.HostRoot);
  std::vector<char> chunk(kReadChunk);
  size_t total = 0;
  bool ok = true;
  while (ok) {
    size_t done = 0;
    if (!read(chunk.data(), chunk.size(), done)) {
      ok = false;
      break;
    }
    if (done == 0) break;
    total += done;
    ok = total <= kMaxTreeCacheBytes && reader.Feed(std::string_view(chunk.data(), done));
  }
  if (!ok || !reader.Finish(tree)) return TreeCacheRead::kUnusable;
  return TreeCacheRead::kLoaded;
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

std::string HostTreeCacheName(std::string_view directory, char letter) {
  std::string name(directory);
  if (name.empty() || name.back() != '/') name += '/';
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
  text += HostRootRecord(tree.HostRoot);
  text += "\r\n";
  for (size_t i = 0; i < count; ++i) {
    text += tree.TreeLines[i];
    text += "\r\n";
    text += tree.TreePaths[i];
    text += "\r\n";
  }
  return text;
}

std::string HostRootRecord(std::string_view host_root) {
  if (host_root.empty()) return std::string();
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string record = " ";
  for (const char c : host_root) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '%') {
      record += '%';
      record += kHex[byte >> 4];
      record += kHex[byte & 0x0F];
    } else {
      record += c;
    }
  }
  return record;
}

TreeCacheReader::TreeCacheReader(std::string_view root, std::string_view host_root)
    : root_(root), host_record_(HostRootRecord(host_root)) {
  failed_ = root_.size() != 3 || root_[1] != ':' || root_[2] != '\\';
}

bool TreeCacheReader::Feed(std::string_view bytes) {
  while (!failed_ && !bytes.empty()) {
    if (after_cr_) {
      after_cr_ = false;
      if (bytes[0] == '\n') {
        bytes.remove_prefix(1);
        continue;
      }
    }
    const size_t end = bytes.find_first_of("\r\n");
    const std::string_view part = bytes.substr(0, end);
    // An overlong line is given up before it ends: a file of zeros has none.
    if (line_.size() + part.size() > kMaxTreeCacheLine) {
      failed_ = true;
      break;
    }
    line_.append(part);
    if (end == std::string_view::npos) break;
    after_cr_ = bytes[end] == '\r';
    bytes.remove_prefix(end + 1);
    failed_ = !EndLine();
  }
  return !failed_;
}

bool TreeCacheReader::EndLine() {
  std::string line = std::move(line_);
  line_.clear();
  if (!count_read_) {
    // The count is not used; the host directory after it must be the drive's.
    count_read_ = true;
    const size_t blank = line.find(' ');
    return std::string_view(line).substr(blank == std::string::npos ? line.size() : blank) ==
           host_record_;
  }
  if (!have_drawn_) {
    line.resize(std::min(line.size(), kTreeLineWidth));
    drawn_ = std::move(line);
    have_drawn_ = true;
    return true;
  }
  have_drawn_ = false;
  if (!IsTreePath(line, root_, paths_.empty())) return false;
  lines_.push_back(std::move(drawn_));
  paths_.push_back(std::move(line));
  return true;
}

bool TreeCacheReader::Finish(DriveTreeRecord& tree) {
  if (!failed_ && !line_.empty()) failed_ = !EndLine();
  if (failed_ || paths_.empty()) return false;
  tree.TreeLines = std::move(lines_);
  tree.TreePaths = std::move(paths_);
  failed_ = true;  // what it held has been handed over
  return true;
}

bool ParseTreeCache(std::string_view text, DriveTreeRecord& tree) {
  TreeCacheReader reader(tree.TreeDrive, tree.HostRoot);
  return reader.Feed(text) && reader.Finish(tree);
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

DosError WriteHostTreeCache(const std::string& host_path, const DriveTreeRecord& tree) {
  return WriteHostFile(host_path, FormatTreeCache(tree));
}

TreeCacheRead ReadTreeCache(platform::Dos& dos, const std::string& cache_path,
                            DriveTreeRecord& tree) {
  int handle = 0;
  if (Failed(dos.Open(cache_path, platform::OpenMode::kRead, handle))) {
    return TreeCacheRead::kNotOpened;
  }
  const TreeCacheRead result =
      ReadCacheBytes([&](char* buffer, size_t size,
                         size_t& done) { return !Failed(dos.Read(handle, buffer, size, done)); },
                     tree);
  (void)dos.Close(handle);  // read only: what was read is all there is to judge
  return result;
}

TreeCacheRead ReadHostTreeCache(const std::string& host_path, DriveTreeRecord& tree) {
  // Not blocking on a FIFO in the cache's place; a regular file never waits.
  const int fd = open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return TreeCacheRead::kNotOpened;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return TreeCacheRead::kNotOpened;
  }
  const TreeCacheRead result = ReadCacheBytes(
      [fd](char* buffer, size_t size, size_t& done) {
        for (;;) {
          const ssize_t n = read(fd, buffer, size);
          if (n >= 0) {
            done = static_cast<size_t>(n);
            return true;
          }
          if (errno != EINTR) return false;
        }
      },
      tree);
  close(fd);
  return result;
}

void RemoveLeftoverTreeCacheFiles(platform::Dos& dos, const std::string& menu_directory) {
  std::string host_path;
  const DosError err = dos.ResolvePath(TreeCacheName(menu_directory, 'C'), host_path);
  // DOS services without host paths write over their temporary name anyway.
  if (err != DosError::kNone && err != DosError::kFileNotFound) return;
  RemoveLeftoverTreeCacheFilesIn(HostDirectoryOf(host_path));
}

void RemoveLeftoverTreeCacheFilesIn(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = readdir(dir)) {
    const pid_t writer = TemporaryWriter(entry->d_name);
    if (writer != 0 && !MayStillBeWriting(writer)) leftovers.emplace_back(entry->d_name);
  }
  closedir(dir);
  for (const std::string& name : leftovers) {
    (void)unlink((directory + "/" + name).c_str());  // one gone meanwhile is as good
  }
}

}  // namespace shelfwise
