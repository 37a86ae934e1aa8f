// A directory tree under /tmp made for one test and removed after it.
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace platform::test {

class TempTree {
 public:
  TempTree() {
    std::string pattern = "/tmp/a1-dos-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
      // Resolves symbolic links in the path, so root() can be compared with paths that were
      // themselves resolved. realpath allocates the result, hence the free; if it fails, the
      // unresolved name is kept and free gets a null pointer, which does nothing.
      char* real = realpath(pattern.c_str(), nullptr);
      root_ = real != nullptr ? real : pattern;
      free(real);
    }
  }
  ~TempTree() {
    if (root_.empty()) return;
    // Contents are removed before their directory, and links are removed without being followed.
    nftw(
        root_.c_str(),
        [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  // An empty rel names the root itself, without a trailing slash.
  std::string Path(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

  void Dir(const std::string& rel) const { mkdir(Path(rel).c_str(), 0755); }
  void File(const std::string& rel, const std::string& bytes = "") const {
    std::ofstream out(Path(rel), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  void Link(const std::string& target, const std::string& rel) const {
    if (symlink(target.c_str(), Path(rel).c_str()) != 0) std::perror("symlink");
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(Path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& rel) const {
    struct stat st;
    return lstat(Path(rel).c_str(), &st) == 0;
  }
  mode_t Mode(const std::string& rel) const {
    // Zeroed so that a failed stat gives mode 0. Unlike Exists, stat follows a link and reports
    // its target's mode.
    struct stat st {};
    stat(Path(rel).c_str(), &st);
    return st.st_mode & 07777;
  }
  // The raw user.DOSATTRIB value, or "<none>".
  std::string Xattr(const std::string& rel) const {
    char buf[256];
    ssize_t n = getxattr(Path(rel).c_str(), "user.DOSATTRIB", buf, sizeof buf);
    return n < 0 ? "<none>" : std::string(buf, static_cast<size_t>(n));
  }
  bool SetXattr(const std::string& rel, const std::string& value) const {
    return setxattr(Path(rel).c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0;
  }
  // True when the tree's file system takes user xattrs.
  bool TakesXattrs() const {
    std::string probe = Path(".xattr-probe");
    File(".xattr-probe");
    // Support depends on the file system, so a real attribute is set on a throwaway file, which is
    // removed whatever the outcome.
    bool ok = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    unlink(probe.c_str());
    return ok;
  }

 private:
  std::string root_;
};

// Keeps the process's working directory across a test that changes it.
class KeepWorkingDirectory {
 public:
  // Holds the directory open instead of keeping its name, so fchdir finds it again even if it was
  // renamed. A failed open leaves fd_ negative and the destructor does nothing.
  KeepWorkingDirectory() : fd_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~KeepWorkingDirectory() {
    if (fd_ >= 0) {
      if (fchdir(fd_) != 0) std::perror("fchdir");
      close(fd_);
    }
  }
  KeepWorkingDirectory(const KeepWorkingDirectory&) = delete;
  KeepWorkingDirectory& operator=(const KeepWorkingDirectory&) = delete;

 private:
  int fd_;
};

}  // namespace platform::test
