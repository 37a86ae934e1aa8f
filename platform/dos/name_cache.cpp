/*
 * Reads the names in host directories straight from the kernel and keeps the name tables built
 * from them in a bounded cache, least recently used dropped first. A lookup turns a directory's
 * status into a stamp and reuses the table only if the stamp matches and the table was built well
 * after the last modification. Otherwise the names are read, a table is built and stored, and
 * older ones may be evicted. The list, the map and the running name count describe the same slots
 * and must change together.
 */
#include "platform/dos/name_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/dos/fd.h"

namespace platform {
namespace {

int64_t Nanoseconds(const struct timespec& ts) {
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

DirectoryStamp DirectoryStamp::Of(const struct stat& st) {
  DirectoryStamp s;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.mtime_ns = Nanoseconds(st.st_mtim);
  s.ctime_ns = Nanoseconds(st.st_ctim);
  return s;
}

int64_t RealTimeNs() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  return Nanoseconds(ts);
}

// Reads on from the descriptor's current position, so a second call on the same `fd` finds nothing
// more unless it is rewound. After an error, `entries` still holds what was read before it.
int ReadDirectoryEntries(int fd, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  alignas(struct dirent64) char buf[32768];
  for (;;) {
    ssize_t n = getdents64(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const struct dirent64*>(buf + at);
      // Advance before the dot test: its `continue` would otherwise meet the same record forever.
      at += e->d_reclen;
      const char* name = e->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      entries.push_back(DirectoryEntry{name, e->d_type});
    }
  }
}

namespace {

int ReadNames(int fd, std::vector<std::string>& names) {
  names.clear();
  std::vector<DirectoryEntry> entries;
  const int err = ReadDirectoryEntries(fd, entries);
  names.reserve(entries.size());
  for (auto& e : entries) names.push_back(std::move(e.name));
  return err;
}

}  // namespace

int ReadDirectoryNames(const std::string& host_dir, std::vector<std::string>& names) {
  names.clear();
  const Fd fd(open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  return ReadNames(fd.get(), names);
}

int ReadSortedDirectoryNames(int fd, std::vector<std::string>& names) {
  const int err = ReadNames(fd, names);
  // Strings compare as unsigned bytes, so names with UTF-8 letters sort after ASCII ones. A
  // partial list left by an error is sorted too.
  std::sort(names.begin(), names.end());
  return err;
}

int ReadSortedDirectoryNames(const std::string& host_dir, std::vector<std::string>& names) {
  const int err = ReadDirectoryNames(host_dir, names);
  std::sort(names.begin(), names.end());
  return err;
}

NameCache::NameCache(size_t max_directories, size_t max_names)
    : max_directories_(max_directories), max_names_(max_names) {}

std::shared_ptr<const NameTable> NameCache::Lookup(const DirectoryStamp& stamp) {
  auto it = entries_.find(Key{stamp.device, stamp.inode});
  if (it == entries_.end()) return nullptr;
  Slot& slot = it->second;
  // A table built 50 ms after the modification time is refused even if the stamp matches; from 100
  // ms on it is served. The refused slot stays until Store replaces it.
  if (!(slot.stamp == stamp) || slot.built_ns - stamp.mtime_ns < kRacyMarginNs) return nullptr;
  // Splicing moves the list node without invalidating `slot.lru`. A hit through Peek therefore
  // counts as a use too.
  lru_.splice(lru_.begin(), lru_, slot.lru);
  return slot.table;
}

void NameCache::Store(const DirectoryStamp& stamp, int64_t built_ns,
                      std::shared_ptr<const NameTable> table) {
  Key key{stamp.device, stamp.inode};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    names_held_ -= it->second.table->size();
    lru_.erase(it->second.lru);
    entries_.erase(it);
  }
  // Count the names before `table` is moved into the slot below, which leaves it null.
  names_held_ += table->size();
  lru_.push_front(key);
  entries_.emplace(key, Slot{stamp, built_ns, std::move(table), lru_.begin()});
  Evict();
}

// The newest table always stays, however large, so that work inside one
// huge directory does not read it again for every name.
void NameCache::Evict() {
  while (lru_.size() > 1 && (entries_.size() > max_directories_ || names_held_ > max_names_)) {
    auto it = entries_.find(lru_.back());
    names_held_ -= it->second.table->size();
    entries_.erase(it);
    lru_.pop_back();
  }
}

int NameCache::Get(const std::string& host_dir, std::shared_ptr<const NameTable>& table,
                   const struct stat* known) {
  int64_t now = RealTimeNs();
  struct stat st {};
  if (known != nullptr) {
    st = *known;
  } else if (stat(host_dir.c_str(), &st) != 0) {
    return errno;
  }
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  // The stamp predates the reading of the names, so a later change that moves the directory's
  // times makes the next lookup miss.
  DirectoryStamp stamp = DirectoryStamp::Of(st);
  table = Lookup(stamp);
  if (table) return 0;
  std::vector<std::string> names;
  // A failed read stores nothing and leaves `table` null from the lookup above.
  if (int err = ReadDirectoryNames(host_dir, names); err != 0) return err;
  auto built = std::make_shared<const NameTable>(names);
  Store(stamp, now, built);
  table = std::move(built);
  return 0;
}

std::shared_ptr<const NameTable> NameCache::GetOrBuild(const struct stat& st, int64_t stat_ns,
                                                       const std::vector<std::string>& names) {
  DirectoryStamp stamp = DirectoryStamp::Of(st);
  if (auto table = Lookup(stamp)) return table;
  auto built = std::make_shared<const NameTable>(names);
  Store(stamp, stat_ns, built);
  return built;
}

std::shared_ptr<const NameTable> NameCache::Peek(const struct stat& st) {
  return Lookup(DirectoryStamp::Of(st));
}

void NameCache::Invalidate(const std::string& host_dir) {
  struct stat st {};
  if (stat(host_dir.c_str(), &st) != 0) return;
  // Found by device and inode alone, so the slot goes even though the change has already moved the
  // directory's times. Callers holding the table keep it alive through their shared pointer.
  auto it = entries_.find(Key{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
  if (it == entries_.end()) return;
  names_held_ -= it->second.table->size();
  lru_.erase(it->second.lru);
  entries_.erase(it);
}

void NameCache::Clear() {
  entries_.clear();
  lru_.clear();
  names_held_ = 0;
}

}  // namespace platform
