// What a host tree holds, for a test to tell whether a file operation left
// it whole: by relative path, each entry's kind and mode, modification time,
// DOS attributes, and its bytes or link target. And an entry the host will
// not let go, for the failures that come only after a copy is made.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace test_support {

using TreeSnapshot = std::map<std::string, std::string>;

// `root` itself is "", what lies below it "NAME" and "DIR/NAME"; an absent
// root gives an empty snapshot. Links are not followed.
inline void AddToSnapshot(const std::string& root, const std::string& rel, TreeSnapshot& out) {
  const std::string path = rel.empty() ? root : root + "/" + rel;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return;
  std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                     std::to_string(st.st_mtim.tv_nsec) + " ";
  char attr[64];
  const ssize_t n = lgetxattr(path.c_str(), "user.DOSATTRIB", attr, sizeof attr);
  if (n > 0) what += std::string(attr, static_cast<size_t>(n)) + " ";
  if (S_ISLNK(st.st_mode)) {
    char target[256];
    const ssize_t len = readlink(path.c_str(), target, sizeof target);
    what += "-> " + std::string(target, static_cast<size_t>(std::max<ssize_t>(len, 0)));
  } else if (S_ISREG(st.st_mode)) {
    what += ReadFile(path);
  }
  out[rel] = what;
  if (!S_ISDIR(st.st_mode)) return;
  DIR* d = opendir(path.c_str());
  if (d == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  for (const std::string& name : names)
    AddToSnapshot(root, rel.empty() ? name : rel + "/" + name, out);
}

inline TreeSnapshot Snapshot(const std::string& root) {
  TreeSnapshot out;
  AddToSnapshot(root, "", out);
  return out;
}

// Sets or clears the immutable flag of a file or directory: while it is set,
// not even root can remove or rename the entry. False when the host file
// system has no such flag.
inline bool SetImmutable(const std::string& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return ok;
}

// Makes a file or directory one that cannot be removed or renamed, by
// binding it onto itself (unlink and rename then give EBUSY), or lets it go
// again. Unlike the immutable flag this needs no more than a mount
// namespace of one's own, so it holds in a body of AsRoot (support/run_as.h)
// as root and as any user alike; what the entry holds and its metadata stay
// as they are. False when the bind mount cannot be made or undone.
inline bool Pin(const std::string& path) {
  return mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
}
inline bool Unpin(const std::string& path) { return umount2(path.c_str(), MNT_DETACH) == 0; }

}  // namespace test_support
