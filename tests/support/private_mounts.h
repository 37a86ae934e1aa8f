// File systems a test mounts inside its scratch directories, seen by the
// test's own process only: the process is given a mount namespace of its
// own the first time (which needs root), so other tests and programs never
// see the mounts. Each mount is undone when the guard goes, which must be
// before the scratch directory holding it is removed. A directory opened
// before the first mount still looks at the namespace it was opened in, and
// sees none of them.
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace test_support {

class PrivateMounts {
 public:
  PrivateMounts() = default;
  PrivateMounts(const PrivateMounts&) = delete;
  PrivateMounts& operator=(const PrivateMounts&) = delete;
  ~PrivateMounts() {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
  }

  // Mounts `source` of `type` (nullptr with MS_BIND for a bind mount) on
  // `target`; false, with the reason in why(), where it cannot be done.
  bool Mount(const std::string& source, const std::string& target, const char* type,
             unsigned long flags = 0, const char* data = nullptr) {
    if (!OwnNamespace()) return false;
    if (mount(source.c_str(), target.c_str(), type, flags, data) != 0) {
      why_ = "cannot mount " + std::string(type != nullptr ? type : "a bind mount") + " on " +
             target + ": " + std::strerror(errno);
      return false;
    }
    targets_.push_back(target);
    return true;
  }

  const std::string& why() const { return why_; }

 private:
  bool OwnNamespace() {
    static const int err = [] {
      if (unshare(CLONE_NEWNS) != 0) return errno;
      // Nothing mounted here travels back to the namespace this one came from.
      return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ? errno : 0;
    }();
    if (err != 0) why_ = std::string("no mount namespace of its own: ") + std::strerror(err);
    return err == 0;
  }

  std::vector<std::string> targets_;
  std::string why_;
};

}  // namespace test_support
