#include "viewer/engine/page_source.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos/errors.h"
#include "viewer/engine/engine_codes.h"
#include "viewer/engine/fault_guard.h"

namespace lumapage {

ViewerStatus HostError() { return FromDos(platform::DosErrorFromErrno(errno)); }

ViewerStatus HostFileIdentity(int fd, uint64_t& device, uint64_t& inode) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return HostError();
  device = static_cast<uint64_t>(st.st_dev);
  inode = static_cast<uint64_t>(st.st_ino);
  return kOk;
}

ViewerStatus PageSource::Scan(uint64_t offset, size_t n, uint8_t* scratch, BulkUse use) {
  size_t done = 0;
  const ViewerStatus rc = ReadAt(offset, scratch, n, done);
  if (rc != kOk) return rc;
  if (done < n) return kErrorReadFault;
  use.fn(use.context, scratch, n);
  return kOk;
}

ViewerStatus HostFileSource::Open(const std::string& host_path, std::unique_ptr<PageSource>& out) {
  // Non-blocking, so that a FIFO given by mistake does not hang the open.
  int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return HostError();
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const ViewerStatus code = HostError();
    ::close(fd);
    return code;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return kErrorAccessDenied;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (st.st_size == 0) {
    // The size is all the host knows of a file made as it is read; its
    // bytes are had only by reading, and only once, so they are kept.
    std::unique_ptr<PageSource> held;
    const ViewerStatus code = HeldFileSource::ReadAll(fd, kMaxHeldBytes, held);
    if (code != kOk || held != nullptr) {
      ::close(fd);
      if (code == kOk) out = std::move(held);
      return code;
    }
  }
  out.reset(new HostFileSource(fd));
  return kOk;
}

HostFileSource::~HostFileSource() {
  UnmapWindow();
  ::close(fd_);
}

ViewerStatus HostFileSource::ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) {
  done = 0;
  auto* out = static_cast<uint8_t*>(buf);
  while (done < n) {
    ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return HostError();
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return kOk;
}

ViewerStatus HostFileSource::Size(uint64_t& size) {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return HostError();
  size = static_cast<uint64_t>(st.st_size);
  return kOk;
}

ViewerStatus HostFileSource::Identity(uint64_t& device, uint64_t& inode) {
  return HostFileIdentity(fd_, device, inode);
}

ViewerStatus HeldFileSource::ReadAll(int fd, uint64_t limit, std::unique_ptr<PageSource>& out) {
  std::unique_ptr<HeldFileSource> held(new HeldFileSource());
  struct stat st;
  if (::fstat(fd, &st) != 0) return HostError();
  held->device_ = static_cast<uint64_t>(st.st_dev);
  held->inode_ = static_cast<uint64_t>(st.st_ino);
  while (held->size_ < limit) {
    const size_t at = static_cast<size_t>(held->size_ % kPageSize);
    if (at == 0) held->pages_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kPageSize));
    const size_t room =
        static_cast<size_t>(std::min<uint64_t>(kPageSize - at, limit - held->size_));
    const ssize_t got = ::read(fd, held->pages_.back().get() + at, room);
    if (got < 0) {
      if (errno == EINTR) continue;
      return HostError();
    }
    if (got == 0) break;
    held->size_ += static_cast<uint64_t>(got);
  }
  if (held->size_ != 0) out = std::move(held);
  return kOk;
}

ViewerStatus HeldFileSource::ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) {
  done = 0;
  auto* to = static_cast<uint8_t*>(buf);
  while (done < n && offset + done < size_) {
    const uint64_t p = offset + done;
    const size_t at = static_cast<size_t>(p % kPageSize);
    const size_t k = static_cast<size_t>(std::min<uint64_t>({n - done, kPageSize - at, size_ - p}));
    std::memcpy(to + done, pages_[static_cast<size_t>(p / kPageSize)].get() + at, k);
    done += k;
  }
  return kOk;
}

void HostFileSource::BeginPass() {
  if (passes_++ > 0) return;
  pass_size_known_ = false;
  pass_guard_known_ = false;
}

void HostFileSource::EndPass() {
  if (passes_ > 0) --passes_;
}

ViewerStatus HostFileSource::SizeForWindow(uint64_t& size) {
  if (passes_ > 0 && pass_size_known_) {
    size = pass_size_;
    return kOk;
  }
  const ViewerStatus rc = Size(size);
  if (rc != kOk) return rc;
  pass_size_ = size;
  pass_size_known_ = passes_ > 0;
  return kOk;
}

bool HostFileSource::GuardReady() {
  // Nothing a pass runs puts another handler over the guard (the terminal
  // sets its own when it is opened, never during a walk): once is enough.
  if (passes_ > 0 && pass_guard_known_) return pass_guard_;
  const bool ready = FaultGuardReady();
  pass_guard_ = ready;
  pass_guard_known_ = passes_ > 0;
  return ready;
}

ViewerStatus HostFileSource::Scan(uint64_t offset, size_t n, uint8_t* scratch, BulkUse use) {
  const bool mapped =
      window_ != nullptr && offset >= window_base_ && offset + n <= window_base_ + window_size_;
  if (!mapped) {
    // A file that shrank before the pass is found here; one that shrinks
    // under a mapped window, or later in the pass, by the fault guard.
    uint64_t size = 0;
    const ViewerStatus rc = SizeForWindow(size);
    if (rc != kOk) return rc;
    if (offset + n > size) return kErrorReadFault;
    if (!MapWindow(offset, n, size)) return PageSource::Scan(offset, n, scratch, use);
  }
  if (!GuardReady()) {
    // Without the guard a page beyond a moved end would end the process:
    // the bytes are read instead.
    UnmapWindow();
    return PageSource::Scan(offset, n, scratch, use);
  }
  if (!RunOverMapped(window_ + (offset - window_base_), n, use)) {
    UnmapWindow();
    return kErrorReadFault;
  }
  return kOk;
}

ViewerStatus HeldFileSource::Size(uint64_t& size) {
  size = size_;
  return kOk;
}

ViewerStatus HeldFileSource::Identity(uint64_t& device, uint64_t& inode) {
  device = device_;
  inode = inode_;
  return kOk;
}

bool HostFileSource::MapWindow(uint64_t offset, size_t n, uint64_t size) {
  const uint64_t last_base = window_base_;
  const uint64_t last_end = window_base_ + window_size_;
  const bool had_window = window_ != nullptr;
  UnmapWindow();
  if (n == 0 || n > kWindowSize - kWindowAlign) return false;
  // A pass that goes on from the window before (upwards or downwards, its
  // chunks maybe across the window's edge) gets the window that starts (or
  // ends) at its chunk, so that no byte it passes is mapped twice; any other
  // run gets the window at a multiple of the window's size about it.
  uint64_t base = offset / kWindowSize * kWindowSize;
  if (had_window && offset >= last_base && offset <= last_end) {
    base = offset / kWindowAlign * kWindowAlign;
  } else if (had_window && offset + n >= last_base && offset + n <= last_end) {
    const uint64_t top = (offset + n + kWindowAlign - 1) / kWindowAlign * kWindowAlign;
    base = top > kWindowSize ? top - kWindowSize : 0;
  }
  const uint64_t end = std::min(size, std::max(base + kWindowSize, offset + n));
  const size_t length = static_cast<size_t>(end - base);
  void* view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd_, static_cast<off_t>(base));
  if (view == MAP_FAILED) return false;
  (void)::madvise(view, length, MADV_SEQUENTIAL);  // advice only: the bytes are there without it
  window_ = static_cast<uint8_t*>(view);
  window_base_ = base;
  window_size_ = length;
  return true;
}

void HostFileSource::UnmapWindow() {
  if (window_ == nullptr) return;
  (void)::munmap(window_, window_size_);  // fails only for a range that is not mapped
  window_ = nullptr;
  window_size_ = 0;
}

ViewerStatus MemorySource::ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) {
  reads_.push_back({offset, n});
  done = 0;
  if (fail_code_ != kOk && offset + n > fail_from_) return fail_code_;
  if (offset >= content_.size()) return kOk;
  done = std::min<uint64_t>(n, content_.size() - offset);
  std::memcpy(buf, content_.data() + offset, done);
  return kOk;
}

ViewerStatus MemorySource::Size(uint64_t& size) {
  if (size_code_ != kOk) return size_code_;
  size = content_.size();
  return kOk;
}

ViewerStatus FormulaSource::ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) {
  done = 0;
  if (offset >= size_) return kOk;
  done = std::min<uint64_t>(n, size_ - offset);
  auto* out = static_cast<uint8_t*>(buf);
  for (size_t i = 0; i < done; ++i) out[i] = byte_at_(offset + i);
  bytes_read_ += done;
  return kOk;
}

ViewerStatus FormulaSource::Size(uint64_t& size) {
  size = size_;
  return kOk;
}

}  // namespace lumapage
