// A fresh directory for one test, filled as the test needs and removed with
// everything in it afterwards; the one scratch directory of every test program.
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

// Host files by their full paths, wherever they lie.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// True for anything at `path`, a dangling link included.
inline bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

class ScratchDir {
 public:
  // `base` is another file system when a test needs a second one. The path
  // is canonical, so it equals what getcwd and the DOS layer's roots give.
  explicit ScratchDir(const std::string& base = "/tmp") {
    std::string pattern = base + "/sw-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    char* real = realpath(pattern.c_str(), nullptr);
    path_ = real != nullptr ? real : pattern;
    free(real);
  }
  ~ScratchDir() {
    if (path_.empty()) return;
    nftw(
        path_.c_str(),
        [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // The host path of `rel` inside; "" is the directory itself.
  std::string Path(const std::string& rel) const { return rel.empty() ? path_ : path_ + "/" + rel; }

  void Dir(const std::string& rel) const { mkdir(Path(rel).c_str(), 0755); }
  void File(const std::string& rel, const std::string& bytes = "") const {
    WriteFile(Path(rel), bytes);
  }
  // A symbolic link at `rel` holding `target` as given.
  void Link(const std::string& target, const std::string& rel) const {
    if (symlink(target.c_str(), Path(rel).c_str()) != 0) std::perror("symlink");
  }
  std::string Read(const std::string& rel) const { return ReadFile(Path(rel)); }
  bool Exists(const std::string& rel) const { return test_support::Exists(Path(rel)); }
  mode_t Mode(const std::string& rel) const {
    struct stat st {};
    stat(Path(rel).c_str(), &st);
    return st.st_mode & 07777;
  }

  // The DOS attributes the host keeps in user.DOSATTRIB: the raw value, or
  // "<none>".
  std::string Xattr(const std::string& rel) const {
    char buf[256];
    ssize_t n = getxattr(Path(rel).c_str(), "user.DOSATTRIB", buf, sizeof buf);
    return n < 0 ? "<none>" : std::string(buf, static_cast<size_t>(n));
  }
  bool SetXattr(const std::string& rel, const std::string& value) const {
    return setxattr(Path(rel).c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0;
  }
  // True when the directory's file system takes user xattrs.
  bool TakesXattrs() const {
    std::string probe = Path(".xattr-probe");
    File(".xattr-probe");
    bool ok = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    unlink(probe.c_str());
    return ok;
  }

 private:
  std::string path_;
};

// Keeps the process's working directory across a test that changes it (the
// host DOS layer makes the host's follow the DOS current directory).
class KeepWorkingDirectory {
 public:
  KeepWorkingDirectory() : fd_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) ADD_FAILURE() << "cannot hold the working directory: " << std::strerror(errno);
  }
  ~KeepWorkingDirectory() {
    if (fd_ < 0) return;
    if (fchdir(fd_) != 0)
      ADD_FAILURE() << "working directory not put back: " << std::strerror(errno);
    close(fd_);
  }
  KeepWorkingDirectory(const KeepWorkingDirectory&) = delete;
  KeepWorkingDirectory& operator=(const KeepWorkingDirectory&) = delete;

 private:
  int fd_;
};

}  // namespace test_support
