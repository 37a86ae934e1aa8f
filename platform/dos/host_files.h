// File handles, file and directory operations, disk figures and program
// starts on host paths. The DOS layer resolves DOS paths to host paths and
// hands them here; every operation that can fail returns its DosError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace platform {

class HostFiles {
 public:
  HostFiles() = default;
  ~HostFiles();  // closes every handle still open
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  // Handles are numbers of this layer (from 5 up), not host descriptors; a
  // handle that is not open gives 6. A directory cannot be opened (5); a
  // FIFO or device opens without waiting for its other end. Opening for
  // writing a file whose owner write bit is clear is refused (5), as DOS
  // refuses to write a read-only file.
  DosError Open(const std::string& host_path, OpenMode mode, int& handle);
  // Creates or truncates, for reading and writing. A symbolic link to a file
  // (or a dangling one) is replaced by the new file; the file it pointed to
  // is left as it was.
  DosError Create(const std::string& host_path, int& handle);
  DosError CreateNew(const std::string& host_path, int& handle);  // 80 when it exists
  // A handle whose bytes take the place of the file at `host_path` (new or
  // existing; a link is replaced itself) only through CommitReplacement.
  // They are written to a file of no name in the same directory where the
  // file system offers that, else under a fresh temporary name; Close
  // instead leaves the old file as it was and nothing behind. A terminal is
  // opened as it is (IsConsole tells); a FIFO, socket or other device, a
  // directory and a read-only file are refused (5) without being opened.
  DosError CreateReplacement(const std::string& host_path, int& handle);
  // Flushes and closes a handle of CreateReplacement; the written file takes
  // the target's place with the old file's mode, owner and DOS attributes.
  // On failure the target stays as it was. `target` receives the host path
  // replaced (empty for a terminal, which is only closed).
  DosError CommitReplacement(int handle, std::string& target);
  DosError Read(int handle, void* buf, size_t n, size_t& done);
  DosError ReadAt(int handle, uint64_t offset, void* buf, size_t n, size_t& done);
  // A full disk is no error: the count written falls short of `n`.
  DosError Write(int handle, const void* buf, size_t n, size_t& done);
  DosError Seek(int handle, int64_t offset, SeekFrom from, uint64_t& pos);
  DosError FileSize(int handle, uint64_t& size);
  DosError Close(int handle);
  bool IsConsole(int handle);
  DosError FileIdentity(int handle, uint64_t& device, uint64_t& inode);

  // A read-only file (owner write bit clear; for a link, its target's) gives
  // 5; a link is removed itself.
  DosError Delete(const std::string& host_path);
  // Never replaces an existing target (5). Across host file systems a file
  // is copied (mode, owner, times and user attributes kept), checked, and
  // only then removed; a link is made anew; a directory gives 17.
  DosError Rename(const std::string& host_from, const std::string& host_to);
  DosError MakeDirectory(const std::string& host_path);
  DosError RemoveDirectory(const std::string& host_path);
  DosError DiskFree(const std::string& host_dir, DiskFigures& figures);

  // Runs the program directly, the tail as its one argument (none when the
  // tail is empty), in host_cwd, and waits: 2 not found, 5 not executable,
  // 8 when no process could be made.
  DosError Exec(const std::string& host_program, const std::string& tail,
                const std::string& host_cwd, int& exit_code);
  // Runs `text` through the command interpreter `comspec` ("-c" for a POSIX
  // shell), in host_cwd, and waits.
  DosError RunShell(const std::string& comspec, const std::string& text,
                    const std::string& host_cwd, int& exit_code);

 private:
  struct OpenFile {
    int fd = -1;
    bool regular = false;  // a regular file: no short reads, no SIGPIPE
    std::string replaces;  // the target of a replacement
    std::string temp;      // a replacement's temporary name, when it has one
  };
  static constexpr int kFirstHandle = 5;

  OpenFile* Lookup(int handle);
  DosError Adopt(int fd, int& handle);  // takes an open descriptor into the table
  // A name in `dir` that no other file has: `fd` linked to it, or (fd < 0) a
  // new file created under it and opened into `fd`. Returns 0 or an errno.
  int TemporaryFile(const std::string& dir, int& fd, std::string& temp);

  std::vector<OpenFile> files_;
  unsigned temp_serial_ = 0;  // numbers the temporary names of this process
};

}  // namespace platform
