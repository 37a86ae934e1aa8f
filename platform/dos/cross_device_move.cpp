#include "platform/dos/cross_device_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/errors.h"
#include "platform/dos/fd.h"

namespace platform {
namespace {

// The user attributes (the DOS attribute bits among them) go with the file;
// a target file system that takes none simply does without.
void CopyUserAttributes(int from_fd, int to_fd) {
  ssize_t size = flistxattr(from_fd, nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<size_t>(size));
  size = flistxattr(from_fd, names.data(), names.size());
  if (size <= 0) return;
  std::vector<char> value;
  for (size_t at = 0; at < static_cast<size_t>(size); at += std::strlen(&names[at]) + 1) {
    const char* name = &names[at];
    if (std::strncmp(name, "user.", 5) != 0) continue;
    ssize_t length = fgetxattr(from_fd, name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<size_t>(length) + 1);
    length = fgetxattr(from_fd, name, value.data(), value.size());
    if (length < 0) continue;
    fsetxattr(to_fd, name, value.data(), static_cast<size_t>(length), 0);
  }
}

// Copies every byte; returns 0 or an errno value.
int CopyBytes(int from_fd, int to_fd, uint64_t& copied) {
  std::vector<char> buffer(1 << 17);
  copied = 0;
  for (;;) {
    ssize_t got = read(from_fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    size_t put_total = 0;
    while (put_total < static_cast<size_t>(got)) {
      ssize_t put = write(to_fd, buffer.data() + put_total, static_cast<size_t>(got) - put_total);
      if (put < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (put == 0) return ENOSPC;
      put_total += static_cast<size_t>(put);
    }
    copied += static_cast<uint64_t>(got);
  }
}

// Copies the regular file `from` (whose lstat is `st`) to the new file `to`;
// returns 0 or an errno value, with `to` removed again on failure.
int CopyRegularFile(const std::string& from, const std::string& to, const struct stat& st) {
  Fd src(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
  if (src.get() < 0) return errno;
  struct stat src_st;
  if (fstat(src.get(), &src_st) != 0) return errno;
  if (src_st.st_dev != st.st_dev || src_st.st_ino != st.st_ino) return ENOENT;

  Fd dst(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
  if (dst.get() < 0) return errno;
  auto fail = [&](int err) {
    unlink(to.c_str());
    return err;
  };

  uint64_t copied = 0;
  if (int err = CopyBytes(src.get(), dst.get(), copied); err != 0) return fail(err);
  CopyUserAttributes(src.get(), dst.get());
  // The owner first: a change of owner clears the set-id bits the mode gives back.
  if (fchown(dst.get(), src_st.st_uid, src_st.st_gid) != 0) {
    // Not being root, the file stays the mover's own.
  }
  if (fchmod(dst.get(), src_st.st_mode & 07777) != 0) return fail(errno);
  struct timespec times[2] = {src_st.st_atim, src_st.st_mtim};
  if (futimens(dst.get(), times) != 0) return fail(errno);
  if (fsync(dst.get()) != 0) return fail(errno);

  struct stat dst_st;
  if (fstat(dst.get(), &dst_st) != 0) return fail(errno);
  if (copied != static_cast<uint64_t>(src_st.st_size) || dst_st.st_size != src_st.st_size) {
    return fail(EIO);
  }
  if (int err = dst.Release(); err != 0) return fail(err);
  return 0;
}

int CopySymlink(const std::string& from, const std::string& to, const struct stat& st) {
  std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
  ssize_t length = readlink(from.c_str(), target.data(), target.size());
  if (length < 0) return errno;
  if (static_cast<size_t>(length) >= target.size()) return EIO;  // changed under us
  target[static_cast<size_t>(length)] = '\0';
  if (symlink(target.data(), to.c_str()) != 0) return errno;
  return 0;
}

}  // namespace

DosError MoveAcrossDevices(const std::string& host_from, const std::string& host_to) {
  struct stat st;
  if (lstat(host_from.c_str(), &st) != 0) return DosErrorForPath(errno, host_from);
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return DosError::kNotSameDevice;

  int err = S_ISREG(st.st_mode) ? CopyRegularFile(host_from, host_to, st)
                                : CopySymlink(host_from, host_to, st);
  if (err != 0) return DosErrorForPath(err, host_to);
  if (unlink(host_from.c_str()) != 0) {
    err = errno;
    unlink(host_to.c_str());
    return DosErrorForPath(err, host_from);
  }
  return DosError::kNone;
}

}  // namespace platform
