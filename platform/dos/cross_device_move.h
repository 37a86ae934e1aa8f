// Moving a file to another host file system, where rename(2) cannot.
#pragma once

#include <string>

#include "platform/dos/errors.h"

namespace platform {

// Moves `host_from` to `host_to` on another file system without replacing
// an existing target (5). A regular file is copied with its mode, owner,
// times and user attributes, synced and checked for its full size, and only
// then is the source removed; on any failure the copy is removed and the
// source stays. A symbolic link is made anew at the target. A directory or
// any other kind of file gives 17. A full target disk gives 4.
DosError MoveAcrossDevices(const std::string& host_from, const std::string& host_to);

}  // namespace platform
