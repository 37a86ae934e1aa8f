// The name tables of recently used host directories, keyed by device and
// inode and read again when the directory has changed since.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/names.h"

namespace platform {

// What identifies one state of a directory: a change of its entries moves its
// modification time (and change time).
struct DirectoryStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;

  static DirectoryStamp Of(const struct stat& st);
  bool operator==(const DirectoryStamp&) const = default;
};

// A directory changed this shortly before its table was read may change
// again within the same tick of the file system's clock without moving its
// time; what was read of it then is not trusted and is read again.
inline constexpr int64_t kRacyMarginNs = 100'000'000;

// The real-time clock in nanoseconds.
int64_t RealTimeNs();

// One entry of a host directory as the host lists it.
struct DirectoryEntry {
  std::string name;
  unsigned char type;  // DT_REG, DT_DIR, DT_LNK, ... or DT_UNKNOWN
};

// The entries of a directory open for reading ("." and ".." left out), in
// the host's order; 0 or the errno of the failure.
int ReadDirectoryEntries(int fd, std::vector<DirectoryEntry>& entries);

// The names of a host directory's entries ("." and ".." left out), in the
// host's order; 0 or the errno of the failure.
int ReadDirectoryNames(const std::string& host_dir, std::vector<std::string>& names);

// The names of a host directory's entries ("." and ".." left out) in byte
// order, for a walk whose progress and failures come in an order the user
// can follow; 0 or the errno of the failure. The directory is given by its
// host path, or open for reading as `fd` (which stays open).
int ReadSortedDirectoryNames(const std::string& host_dir, std::vector<std::string>& names);
int ReadSortedDirectoryNames(int fd, std::vector<std::string>& names);

class NameCache {
 public:
  explicit NameCache(size_t max_directories = 256, size_t max_names = 400000);

  // The name table of a host directory: the cached one while the directory
  // is unchanged, else read afresh. `known` may give the directory's status
  // when the caller has just taken it. 0 or an errno.
  int Get(const std::string& host_dir, std::shared_ptr<const NameTable>& table,
          const struct stat* known = nullptr);

  // The table for a directory whose names the caller has just read, with
  // `st` taken at `stat_ns` (RealTimeNs) before reading them: the cached one
  // when it is still valid, else one built from `names` and kept.
  std::shared_ptr<const NameTable> GetOrBuild(const struct stat& st, int64_t stat_ns,
                                              const std::vector<std::string>& names);

  // The cached table of a directory in the state `st` shows, or nullptr;
  // never reads the directory.
  std::shared_ptr<const NameTable> Peek(const struct stat& st);

  // Forgets a directory after this process has changed it, so that a change
  // within one tick of the file system's clock is never missed.
  void Invalidate(const std::string& host_dir);
  void Clear();

  size_t size() const { return entries_.size(); }

 private:
  struct Key {
    uint64_t device;
    uint64_t inode;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<uint64_t>()(k.device * 1000003u ^ k.inode);
    }
  };
  struct Slot {
    DirectoryStamp stamp;
    int64_t built_ns = 0;
    std::shared_ptr<const NameTable> table;
    std::list<Key>::iterator lru;
  };

  std::shared_ptr<const NameTable> Lookup(const DirectoryStamp& stamp);
  void Store(const DirectoryStamp& stamp, int64_t built_ns, std::shared_ptr<const NameTable> table);
  void Evict();

  size_t max_directories_;
  size_t max_names_;
  size_t names_held_ = 0;
  std::list<Key> lru_;  // most recently used first
  std::unordered_map<Key, Slot, KeyHash> entries_;
};

}  // namespace platform
