#include "viewer/engine/spool_source.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos/errors.h"

namespace lumapage {

namespace {

// A file in `directory` that no name leads to: O_TMPFILE where the file
// system has it, else a file made and unlinked at once.
int UnnamedFile(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string path = directory + "/lumapage-XXXXXX";
  fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) (void)::unlink(path.c_str());  // the file lives on through fd
  return fd;
}

}  // namespace

ViewerStatus SpoolSource::Start(int fd, const std::string& directory, bool filter,
                                std::unique_ptr<PageSource>& out, uint64_t ahead) {
  const int file = UnnamedFile(directory);
  if (file < 0) return HostError();
  int wake[2];
  // Non-blocking: a wakeup into a full pipe is not needed and must not wait.
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    const ViewerStatus code = HostError();
    ::close(file);
    return code;
  }
  std::unique_ptr<SpoolSource> source(
      new SpoolSource(fd, file, wake[0], wake[1], filter, std::max<uint64_t>(ahead, 1)));
  source->reader_ = std::thread([s = source.get()] { s->Run(); });
  {
    std::unique_lock<std::mutex> lock(source->mutex_);
    source->arrived_.wait(lock, [&] { return source->size_.load() > 0 || source->ended_.load(); });
  }
  out = std::move(source);
  return kOk;
}

SpoolSource::~SpoolSource() {
  (void)::write(wake_write_, &kStop, 1);  // a full pipe already wakes the reader
  reader_.join();
  ::close(wake_read_);
  ::close(wake_write_);
  ::close(file_fd_);
}

bool SpoolSource::Append(const std::string& bytes) {
  size_t done = 0;
  const uint64_t at = size_.load();
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(file_fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    size_.store(at + done);
  }
  arrived_.notify_all();
  return true;
}

void SpoolSource::Run() {
  std::string text;
  char buffer[64 * 1024];
  bool ok = true;
  for (;;) {
    // Far enough ahead: only the wake pipe is watched, the writer waits.
    const bool reading = size_.load() < wanted_.load();
    pollfd fds[2] = {{wake_read_, POLLIN, 0}, {in_fd_, POLLIN, 0}};
    const int r = ::poll(fds, reading ? 2 : 1, kPauseMs);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) break;
    if (fds[0].revents & POLLIN) {
      char wake[64];
      const ssize_t n = ::read(wake_read_, wake, sizeof wake);
      if (n <= 0 || std::memchr(wake, kStop, static_cast<size_t>(n)) != nullptr) break;
      continue;
    }
    text.clear();
    if (r == 0) {
      // A pause: what the filter holds back is let through.
      if (filtering_) filter_.Flush(text);
      if (!text.empty()) ok = Append(text);
      if (!ok) break;
      continue;
    }
    if (!reading) continue;
    const ssize_t n = ::read(in_fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      if (filtering_) filter_.Finish(text);
      if (!text.empty()) (void)Append(text);  // the last of it: nothing follows either way
      break;
    }
    if (filtering_) {
      filter_.Feed(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(n), text);
    } else {
      text.assign(buffer, static_cast<size_t>(n));
    }
    // A file that cannot take more (a full disk) keeps what it has, and the
    // pipe is read no further.
    if (!text.empty()) ok = Append(text);
    if (!ok) break;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_.store(true);
  }
  arrived_.notify_all();
}

ViewerStatus SpoolSource::ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) {
  done = 0;
  const uint64_t size = size_.load();
  if (offset >= size) return kOk;
  if (n > size - offset) n = static_cast<size_t>(size - offset);
  auto* out = static_cast<uint8_t*>(buf);
  while (done < n) {
    const ssize_t got = ::pread(file_fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return HostError();
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return kOk;
}

ViewerStatus SpoolSource::Size(uint64_t& size) {
  size = size_.load();
  // Asked for the size: the browser looks for the end, so the reader may go
  // on that far beyond it.
  const uint64_t wanted = size + ahead_;
  if (wanted > wanted_.load()) {
    wanted_.store(wanted);
    (void)::write(wake_write_, &kFurther, 1);  // a full pipe already wakes the reader
  }
  return kOk;
}

ViewerStatus SpoolSource::Identity(uint64_t& device, uint64_t& inode) {
  return HostFileIdentity(file_fd_, device, inode);
}

}  // namespace lumapage
