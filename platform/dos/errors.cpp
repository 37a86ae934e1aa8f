/*
 * Maps host errno values to DOS error codes by a fixed table, with the general failure for
 * whatever the table does not name. DosErrorForPath adds the one distinction errno cannot make, a
 * missing file against a missing directory, by looking at the file system.
 */
#include "platform/dos/errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

bool IsDiskFullErrno(int err) { return err == ENOSPC || err == EDQUOT; }

DosError DosErrorFromErrno(int err, bool create_new) {
  switch (err) {
    case 0:
      return DosError::kNone;
    case ENOENT:
      return DosError::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosError::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EBUSY:
    case ENOTEMPTY:
    case ETXTBSY:
      return DosError::kAccessDenied;
    case EEXIST:
      return create_new ? DosError::kFileExists : DosError::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EMFILE:
    case ENFILE:
      return DosError::kDiskFull;
    case EXDEV:
      return DosError::kNotSameDevice;
    case EBADF:
      return DosError::kInvalidHandle;
    default:
      return DosError::kGeneralFailure;
  }
}

namespace {

// The directory part of a host path: "/a/b" -> "/a", "/a" -> "/", "b" -> ".".
std::string ParentOf(const std::string& host_path) {
  // Trailing slashes go first, so that "/a/b/" gives "/a" and not "/a/b".
  std::string path = host_path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

DosError DosErrorForPath(int err, const std::string& host_path, bool create_new) {
  if (err == ENOENT) {
    struct stat st;
    // For "/a/b/c" this asks whether "/a/b" is a directory: if so only the name is missing (2),
    // otherwise the path is (3). The answer describes the moment of this call, not that of the
    // failed operation.
    if (stat(ParentOf(host_path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return DosError::kPathNotFound;
    }
    return DosError::kFileNotFound;
  }
  return DosErrorFromErrno(err, create_new);
}

}  // namespace platform
