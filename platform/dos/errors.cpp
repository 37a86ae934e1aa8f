#include "platform/dos/errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

bool IsDiskFullErrno(int err) { return err == ENOSPC || err == EDQUOT; }

int DosErrorFromErrno(int err, bool create_new) {
  switch (err) {
    case 0:
      return dos_error::kNone;
    case ENOENT:
      return dos_error::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EBUSY:
    case ENOTEMPTY:
    case ETXTBSY:
      return dos_error::kAccessDenied;
    case EEXIST:
      return create_new ? dos_error::kFileExists : dos_error::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return dos_error::kDiskFull;
    case EXDEV:
      return dos_error::kNotSameDevice;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    case EBADF:
      return dos_error::kInvalidHandle;
    default:
      return dos_error::kGeneralFailure;
  }
}

namespace {

// The directory part of a host path: "/a/b" -> "/a", "/a" -> "/", "b" -> ".".
std::string ParentOf(const std::string& host_path) {
  std::string path = host_path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

int DosErrorForPath(int err, const std::string& host_path, bool create_new) {
  if (err == ENOENT) {
    struct stat st;
    if (stat(ParentOf(host_path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return dos_error::kPathNotFound;
    }
    return dos_error::kFileNotFound;
  }
  return DosErrorFromErrno(err, create_new);
}

}  // namespace platform
