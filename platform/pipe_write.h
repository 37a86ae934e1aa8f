// Writing to a pipe or socket whose reader may have gone away.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

// One write(2) of up to `n` bytes (EINTR retried) with SIGPIPE held back, so
// that a vanished reader gives -1 with errno EPIPE instead of ending the
// program. A SIGPIPE that was already pending before the call stays pending.
ssize_t WriteNoSigpipe(int fd, const void* data, size_t n);

}  // namespace platform
