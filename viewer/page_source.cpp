/*
 * Supplies file bytes by offset from a host descriptor, a string in memory or a formula. In each,
 * reading at or past the end succeeds with a count of 0, so callers must check the count as well
 * as the code.
 */
#include "viewer/page_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos/errors.h"
#include "viewer/engine_codes.h"

namespace lumapage {

namespace {

// The code of the host error in errno: the number of its DOS error.
int HostErrorCode() { return platform::Code(platform::DosErrorFromErrno(errno)); }

}  // namespace

int HostFileSource::Open(const std::string& host_path, std::unique_ptr<PageSource>& out) {
  // Non-blocking, so that a FIFO given by mistake does not hang the open.
  int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return HostErrorCode();
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // Taken before close, which may change errno.
    int code = HostErrorCode();
    ::close(fd);
    return code;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return 5;
  }
  // The flag was needed only for the open, so reads go back to blocking mode.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  out.reset(new HostFileSource(fd));
  return kOk;
}

HostFileSource::~HostFileSource() { ::close(fd_); }

int HostFileSource::ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) {
  done = 0;
  auto* out = static_cast<uint8_t*>(buf);
  while (done < n) {
    // Reads at an explicit offset without moving the descriptor's position, and repeats because
    // one call may return fewer bytes than asked for.
    ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return HostErrorCode();
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return kOk;
}

int HostFileSource::Size(uint64_t& size) {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return HostErrorCode();
  size = static_cast<uint64_t>(st.st_size);
  return kOk;
}

int HostFileSource::Identity(uint64_t& device, uint64_t& inode) {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return HostErrorCode();
  // An inode number is unique only within its device, so both are needed to compare files.
  device = static_cast<uint64_t>(st.st_dev);
  inode = static_cast<uint64_t>(st.st_ino);
  return kOk;
}

int MemorySource::ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) {
  // Logged before the failure test, so failed reads are listed too.
  reads_.push_back({offset, n});
  done = 0;
  // Tests the range asked for, even beyond the content: with failures from 100, 4 bytes at 96 pass
  // and 5 fail.
  if (fail_code_ != 0 && offset + n > fail_from_) return fail_code_;
  if (offset >= content_.size()) return kOk;
  // The test above keeps this subtraction from wrapping; 4 bytes asked at 8 of 10 give 2.
  done = std::min<uint64_t>(n, content_.size() - offset);
  std::memcpy(buf, content_.data() + offset, done);
  return kOk;
}

int MemorySource::Size(uint64_t& size) {
  if (size_code_ != 0) return size_code_;
  size = content_.size();
  return kOk;
}

int FormulaSource::ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) {
  done = 0;
  if (offset >= size_) return kOk;
  done = std::min<uint64_t>(n, size_ - offset);
  auto* out = static_cast<uint8_t*>(buf);
  for (size_t i = 0; i < done; ++i) out[i] = byte_at_(offset + i);
  // Counts bytes delivered, not bytes asked for.
  bytes_read_ += done;
  return kOk;
}

int FormulaSource::Size(uint64_t& size) {
  size = size_;
  return kOk;
}

}  // namespace lumapage
