#include "platform/dos/host_files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/dos/attributes.h"
#include "platform/dos/cross_device_move.h"
#include "platform/dos/errors.h"
#include "platform/dos/exec.h"
#include "platform/dos/path.h"
#include "platform/pipe_write.h"

namespace platform {
namespace {

constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY;

bool IsReadOnlyFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// Opens without waiting for the other end of a FIFO, then makes the
// descriptor blocking again for ordinary reads and writes.
int OpenNoWait(const std::string& host_path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(host_path.c_str(), flags | kOpenFlags | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  int status = fcntl(fd, F_GETFL);
  if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

// A rename on a file system that cannot refuse an existing target by
// itself: a new hard link is refused by the kernel when the name exists;
// directories, and files where hard links are not to be had, are checked
// first. Returns 0 or an errno value.
int RenameWithoutReplacing(const std::string& from, const std::string& to, bool is_directory) {
  struct stat target;
  if (lstat(to.c_str(), &target) == 0) return EEXIST;
  if (!is_directory) {
    if (link(from.c_str(), to.c_str()) == 0) {
      if (unlink(from.c_str()) == 0) return 0;
      int err = errno;
      unlink(to.c_str());
      return err;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) return errno;
  }
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// What the replaced file had beyond its bytes. Each is kept where the host
// allows it; a replacement that cannot take the owner or the DOS attributes
// still holds the right bytes, so those failures are not reported.
void TakeOver(int fd, const struct stat& old_file, const std::string& old_path) {
  (void)fchown(fd, old_file.st_uid, old_file.st_gid);  // only root may give a file away
  (void)fchmod(fd, old_file.st_mode & 07777);          // after the owner: chown clears set-id bits
  char attr[64];
  ssize_t n = getxattr(old_path.c_str(), kDosAttribXattr, attr, sizeof attr);
  if (n > 0) (void)fsetxattr(fd, kDosAttribXattr, attr, static_cast<size_t>(n), 0);
}

}  // namespace

HostFiles::~HostFiles() {
  for (OpenFile& file : files_) {
    if (file.fd >= 0) close(file.fd);
    if (file.fd >= 0 && !file.temp.empty()) unlink(file.temp.c_str());
  }
}

int HostFiles::TemporaryFile(const std::string& dir, int& fd, std::string& temp) {
  const std::string link_from = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = (dir == "/" ? "" : dir) + "/.dos-" + std::to_string(getpid()) + "-" +
           std::to_string(temp_serial_++) + ".tmp";
    if (fd >= 0) {
      if (linkat(AT_FDCWD, link_from.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
      }
    } else {
      fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666);
      if (fd >= 0) return 0;
    }
    if (errno != EEXIST) break;
  }
  int err = errno;
  temp.clear();
  return err;
}

HostFiles::OpenFile* HostFiles::Lookup(int handle) {
  if (handle < kFirstHandle) return nullptr;
  size_t index = static_cast<size_t>(handle - kFirstHandle);
  if (index >= files_.size() || files_[index].fd < 0) return nullptr;
  return &files_[index];
}

DosError HostFiles::Adopt(int fd, int& handle) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    return DosErrorFromErrno(err);
  }
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    return DosError::kAccessDenied;
  }
  OpenFile file{fd, S_ISREG(st.st_mode), {}, {}};
  auto free_slot =
      std::find_if(files_.begin(), files_.end(), [](const OpenFile& f) { return f.fd < 0; });
  if (free_slot == files_.end()) {
    files_.push_back(file);
    free_slot = files_.end() - 1;
  } else {
    *free_slot = file;
  }
  handle = kFirstHandle + static_cast<int>(free_slot - files_.begin());
  return DosError::kNone;
}

DosError HostFiles::Open(const std::string& host_path, OpenMode mode, int& handle) {
  handle = -1;
  int access = mode == OpenMode::kRead ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
  int fd = OpenNoWait(host_path, access);
  if (fd < 0) return DosErrorForPath(errno, host_path);
  if (mode != OpenMode::kRead) {
    struct stat st;
    if (fstat(fd, &st) == 0 && IsReadOnlyFile(st)) {
      close(fd);
      return DosError::kAccessDenied;
    }
  }
  return Adopt(fd, handle);
}

DosError HostFiles::Create(const std::string& host_path, int& handle) {
  handle = -1;
  int extra = O_TRUNC;
  struct stat lst;
  if (lstat(host_path.c_str(), &lst) == 0) {
    if (S_ISDIR(lst.st_mode) || IsReadOnlyFile(lst)) return DosError::kAccessDenied;
    if (S_ISLNK(lst.st_mode)) {
      struct stat st;
      bool has_target = stat(host_path.c_str(), &st) == 0;
      if (has_target && (S_ISDIR(st.st_mode) || IsReadOnlyFile(st))) {
        return DosError::kAccessDenied;
      }
      // A link to a file is overwritten as the link itself: it goes, and a
      // new file takes its name. A link to a device is written through.
      if (!has_target || S_ISREG(st.st_mode)) {
        if (unlink(host_path.c_str()) != 0) return DosErrorForPath(errno, host_path);
        extra = O_EXCL;
      }
    }
  }
  int fd = OpenNoWait(host_path, O_RDWR | O_CREAT | extra, 0666);
  if (fd < 0) return DosErrorForPath(errno, host_path);
  return Adopt(fd, handle);
}

DosError HostFiles::CreateNew(const std::string& host_path, int& handle) {
  handle = -1;
  int fd = OpenNoWait(host_path, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return DosErrorForPath(errno, host_path, /*create_new=*/true);
  return Adopt(fd, handle);
}

DosError HostFiles::CreateReplacement(const std::string& host_path, int& handle) {
  handle = -1;
  struct stat lst;
  struct stat st;
  bool replaces_file = false;
  if (lstat(host_path.c_str(), &lst) == 0) {
    // A link counts as what it leads to; a dangling one as no file at all.
    if (stat(host_path.c_str(), &st) == 0) {
      if (S_ISCHR(st.st_mode)) {
        // Only a terminal: a device that takes the block would swallow it.
        // No wait for a device that is not ready.
        int fd = OpenNoWait(host_path, O_WRONLY);
        if (fd < 0) return DosErrorForPath(errno, host_path);
        if (isatty(fd) != 1) {
          close(fd);
          return DosError::kAccessDenied;
        }
        return Adopt(fd, handle);
      }
      // A FIFO or socket would wait for a reader or lose the bytes.
      if (!S_ISREG(st.st_mode) || IsReadOnlyFile(st)) return DosError::kAccessDenied;
      replaces_file = true;
    }
  } else if (errno != ENOENT) {
    return DosErrorForPath(errno, host_path);
  }
  const std::string dir = HostDirectoryOf(host_path);
  std::string temp;
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | kOpenFlags, 0666);
  if (fd < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return DosErrorForPath(errno, host_path);
    }
    // No file without a name here: a hidden temporary one, gone on Close.
    if (int err = TemporaryFile(dir, fd, temp); err != 0) return DosErrorForPath(err, host_path);
  }
  if (replaces_file) TakeOver(fd, st, host_path);
  if (DosError err = Adopt(fd, handle); Failed(err)) {
    if (!temp.empty()) unlink(temp.c_str());
    return err;
  }
  OpenFile& file = files_[static_cast<size_t>(handle - kFirstHandle)];
  file.replaces = host_path;
  file.temp = std::move(temp);
  return DosError::kNone;
}

DosError HostFiles::CommitReplacement(int handle, std::string& target) {
  target.clear();
  OpenFile* file = Lookup(handle);
  if (file == nullptr) return DosError::kInvalidHandle;
  if (file->replaces.empty()) return Close(handle);
  target = file->replaces;
  std::string temp = std::move(file->temp);
  const int fd = file->fd;
  file->fd = -1;
  file->replaces.clear();
  file->temp.clear();
  // A full disk may show only when the bytes reach it.
  int err = fsync(fd) == 0 ? 0 : errno;
  if (err == 0 && temp.empty()) {
    int linked = fd;
    err = TemporaryFile(HostDirectoryOf(target), linked, temp);
  }
  if (close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err == 0 && rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    if (!temp.empty()) unlink(temp.c_str());
    return DosErrorForPath(err, target);
  }
  return DosError::kNone;
}

DosError HostFiles::Read(int handle, void* buf, size_t n, size_t& done) {
  done = 0;
  OpenFile* file = Lookup(handle);
  if (file == nullptr) return DosError::kInvalidHandle;
  char* out = static_cast<char*>(buf);
  while (done < n) {
    ssize_t got = read(file->fd, out + done, n - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) break;
      return DosErrorFromErrno(errno);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
    // A pipe or device gives what it has; waiting for more could hang.
    if (!file->regular) break;
  }
  return DosError::kNone;
}

DosError HostFiles::ReadAt(int handle, uint64_t offset, void* buf, size_t n, size_t& done) {
  done = 0;
  OpenFile* file = Lookup(handle);
  if (file == nullptr) return DosError::kInvalidHandle;
  if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return DosError::kNone;
  char* out = static_cast<char*>(buf);
  while (done < n) {
    ssize_t got = pread(file->fd, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return DosError::kNone;
}

DosError HostFiles::Write(int handle, const void* buf, size_t n, size_t& done) {
  done = 0;
  OpenFile* file = Lookup(handle);
  if (file == nullptr) return DosError::kInvalidHandle;
  const char* in = static_cast<const char*>(buf);
  while (done < n) {
    ssize_t put = file->regular ? write(file->fd, in + done, n - done)
                                : WriteNoSigpipe(file->fd, in + done, n - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      if (IsDiskFullErrno(errno)) break;  // short count: the disk is full
      return DosErrorFromErrno(errno);
    }
    if (put == 0) break;
    done += static_cast<size_t>(put);
  }
  return DosError::kNone;
}

DosError HostFiles::Seek(int handle, int64_t offset, SeekFrom from, uint64_t& pos) {
  OpenFile* file = Lookup(handle);
  if (file == nullptr) return DosError::kInvalidHandle;
  int whence = from == SeekFrom::kStart     ? SEEK_SET
               : from == SeekFrom::kCurrent ? SEEK_CUR
                                            : SEEK_END;
  off_t at = lseek(file->fd, static_cast<off_t>(offset), whence);
  if (at < 0) return DosErrorFromErrno(errno);
  pos = static_cast<uint64_t>(at);
  return DosError::kNone;
}

DosError HostFiles::FileSize(int handle, uint64_t& size) {
  size = 0;
  OpenFile* file = Lookup(handle);
  if (file == nullptr) return DosError::kInvalidHandle;
  struct stat st;
  if (fstat(file->fd, &st) != 0) return DosErrorFromErrno(errno);
  if (S_ISBLK(st.st_mode)) {
    uint64_t bytes = 0;
    if (ioctl(file->fd, BLKGETSIZE64, &bytes) == 0) size = bytes;
    return DosError::kNone;
  }
  size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  return DosError::kNone;
}

DosError HostFiles::Close(int handle) {
  OpenFile* file = Lookup(handle);
  if (file == nullptr) return DosError::kInvalidHandle;
  int fd = file->fd;
  file->fd = -1;
  // A replacement closed without its commit goes; the target stays.
  if (!file->temp.empty()) unlink(file->temp.c_str());
  file->replaces.clear();
  file->temp.clear();
  // The descriptor is gone after close(2) whatever it reports (EINTR too).
  if (close(fd) != 0 && errno != EINTR) return DosErrorFromErrno(errno);
  return DosError::kNone;
}

bool HostFiles::IsConsole(int handle) {
  OpenFile* file = Lookup(handle);
  return file != nullptr && isatty(file->fd) == 1;
}

DosError HostFiles::FileIdentity(int handle, uint64_t& device, uint64_t& inode) {
  OpenFile* file = Lookup(handle);
  if (file == nullptr) return DosError::kInvalidHandle;
  struct stat st;
  if (fstat(file->fd, &st) != 0) return DosErrorFromErrno(errno);
  device = static_cast<uint64_t>(st.st_dev);
  inode = static_cast<uint64_t>(st.st_ino);
  return DosError::kNone;
}

DosError HostFiles::Delete(const std::string& host_path) {
  struct stat lst;
  if (lstat(host_path.c_str(), &lst) != 0) return DosErrorForPath(errno, host_path);
  if (S_ISDIR(lst.st_mode) || IsReadOnlyFile(lst)) return DosError::kAccessDenied;
  if (S_ISLNK(lst.st_mode)) {
    // The link shows its target's attributes, so a read-only target makes
    // the link read-only too.
    struct stat st;
    if (stat(host_path.c_str(), &st) == 0 && IsReadOnlyFile(st)) return DosError::kAccessDenied;
  }
  if (unlink(host_path.c_str()) != 0) return DosErrorForPath(errno, host_path);
  return DosError::kNone;
}

DosError HostFiles::Rename(const std::string& host_from, const std::string& host_to) {
  struct stat lst;
  if (lstat(host_from.c_str(), &lst) != 0) return DosErrorForPath(errno, host_from);
  int err = renameat2(AT_FDCWD, host_from.c_str(), AT_FDCWD, host_to.c_str(), RENAME_NOREPLACE) == 0
                ? 0
                : errno;
  if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
    err = RenameWithoutReplacing(host_from, host_to, S_ISDIR(lst.st_mode));
  }
  switch (err) {
    case 0:
      return DosError::kNone;
    case EXDEV:
      return MoveAcrossDevices(host_from, host_to);
    case EINVAL:  // a directory into itself
      return DosError::kAccessDenied;
    default:
      return DosErrorForPath(err, host_to);
  }
}

DosError HostFiles::MakeDirectory(const std::string& host_path) {
  if (mkdir(host_path.c_str(), 0777) != 0) return DosErrorForPath(errno, host_path);
  return DosError::kNone;
}

DosError HostFiles::RemoveDirectory(const std::string& host_path) {
  if (rmdir(host_path.c_str()) != 0) return DosErrorForPath(errno, host_path);
  return DosError::kNone;
}

DosError HostFiles::DiskFree(const std::string& host_dir, DiskFigures& figures) {
  figures = DiskFigures{};
  struct statvfs vfs;
  if (statvfs(host_dir.c_str(), &vfs) != 0) return DosErrorForPath(errno, host_dir);
  uint64_t unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  figures.total_bytes = static_cast<uint64_t>(vfs.f_blocks) * unit;
  figures.free_bytes = static_cast<uint64_t>(vfs.f_bavail) * unit;
  figures.all_free_bytes = static_cast<uint64_t>(vfs.f_bfree) * unit;
  figures.cluster_bytes =
      static_cast<uint32_t>(std::min<uint64_t>(unit, std::numeric_limits<uint32_t>::max()));
  return DosError::kNone;
}

DosError HostFiles::Exec(const std::string& host_program, const std::string& tail,
                         const std::string& host_cwd, int& exit_code) {
  std::vector<std::string> argv{host_program};
  if (!tail.empty()) argv.push_back(tail);
  return RunProgram(argv, host_cwd, /*search_path=*/false, exit_code);
}

DosError HostFiles::RunShell(const std::string& comspec, const std::string& text,
                             const std::string& host_cwd, int& exit_code) {
  bool search_path = comspec.find('/') == std::string::npos;
  return RunProgram(ShellArguments(comspec, text), host_cwd, search_path, exit_code);
}

}  // namespace platform
