// DOS directory paths to host directories, one component at a time by DOS
// name. The directories of the last path stay open, so that the next path
// with the same beginning (a tree walk asks for one directory after another)
// is checked with fstat on the open directories instead of a walk from the
// root.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/errors.h"
#include "platform/dos/name_cache.h"

namespace platform {

class DirectoryResolver {
 public:
  explicit DirectoryResolver(NameCache& names);
  ~DirectoryResolver();
  DirectoryResolver(const DirectoryResolver&) = delete;
  DirectoryResolver& operator=(const DirectoryResolver&) = delete;

  struct Result {
    std::string host_dir;
    int fd =
        -1;  // the directory (open for reading where it may be read); valid until the next call
    struct stat st {};         // the directory's status
    struct stat parent_st {};  // its parent's (the directory's own for a root)
  };

  // The host directory of `root` followed by the first `count` of `parts`
  // (DOS names). 0, or 3 when one of them is missing or no real directory
  // (links are never followed below the root).
  DosError Resolve(const std::string& root, const std::vector<std::string>& parts, size_t count,
                   Result& out);

  // Closes everything kept open.
  void Reset();

 private:
  struct Level {
    std::string dos;        // the DOS name in its parent; empty for the root
    std::string host_name;  // the host name in its parent
    std::string host_path;
    int fd = -1;
    struct stat st {};
    DirectoryStamp parent_stamp;  // the parent as it was when this level was opened
    int64_t opened_ns = 0;
  };

  DosError OpenRoot(const std::string& root);
  bool StillChild(const Level& parent, Level& child);
  void Truncate(size_t levels);

  NameCache& names_;
  std::string root_;
  std::vector<Level> levels_;
};

}  // namespace platform
