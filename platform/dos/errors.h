// Host errno values turned into the DOS error codes the programs expect.
#pragma once

#include <string>

#include "platform/dos/dos.h"

namespace platform {

namespace dos_error {
// A full disk outside a write (a create, a new directory, a cross-device
// move). The code's message reads "disk full"; a write that meets a full disk
// is not an error but a short count.
inline constexpr int kDiskFull = 4;
}  // namespace dos_error

// The DOS code of an errno value. EEXIST is 80 when the operation had to
// create something new, 5 otherwise; ENOENT is always 2 here.
int DosErrorFromErrno(int err, bool create_new = false);

// As DosErrorFromErrno, but ENOENT becomes 3 when the directory that should
// hold `host_path` does not exist either.
int DosErrorForPath(int err, const std::string& host_path, bool create_new = false);

// True for the errno values that mean the disk (or the user's quota) is full.
bool IsDiskFullErrno(int err);

}  // namespace platform
