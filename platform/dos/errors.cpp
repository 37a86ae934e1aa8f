/*
 * Turns host errno values into DOS error codes: a switch decides from the number alone, and the
 * path-aware variant looks at the file system only for ENOENT, leaving every other value to that
 * switch.
 */
#include "platform/dos/errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/path.h"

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
    // Any value not listed, such as EIO or EINVAL, becomes 31.
    default:
      return DosError::kGeneralFailure;
  }
}

DosError DosErrorForPath(int err, const std::string& host_path, bool create_new) {
  if (err == ENOENT) {
    struct stat st;
    // stat follows links, so a link to a directory counts as one; a stat that fails for whatever
    // reason gives 3 as well.
    if (stat(HostDirectoryOf(host_path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return DosError::kPathNotFound;
    }
    return DosError::kFileNotFound;
  }
  return DosErrorFromErrno(err, create_new);
}

}  // namespace platform
