// A host file descriptor that closes itself when it goes out of scope.
#pragma once

#include <unistd.h>

#include <cerrno>

namespace platform {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports close(2)'s errno (0 when it succeeded).
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0 || errno == EINTR ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace platform
