/*
 * Defines six host calls in the test program itself, so that calls bound to these names run a
 * test's fault before the C library's function. Each wrapper looks up the real function once,
 * gives Fire the path and forwards its arguments. A fault cannot set the result; it can only
 * change the host's state before the real call.
 */
#include "host_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/types.h>
#include <unistd.h>

namespace shelfwise::testing {

Fault on_copy_range, on_rename, on_unlink, on_openat, on_open;

namespace {

void Fire(Fault& fault, const char* path) {
  if (!fault) return;
  Fault armed = std::exchange(fault, nullptr);  // its own host calls pass through
  // A fault that returns false goes back into its slot for the next call, replacing any it armed
  // there meanwhile.
  if (!armed(path)) fault = std::move(armed);
}

template <typename F>
F Real(const char* name) {
  // RTLD_NEXT searches past this object; finding the wrapper itself would recurse without end.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace
}  // namespace shelfwise::testing

using shelfwise::testing::Fire;
using shelfwise::testing::Real;

extern "C" ssize_t copy_file_range(int in, off64_t* in_off, int out, off64_t* out_off, size_t n,
                                   unsigned flags) {
  using F = ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned);
  static const F real = Real<F>("copy_file_range");
  Fire(shelfwise::testing::on_copy_range, nullptr);
  return real(in, in_off, out, out_off, n, flags);
}

extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to,
                         unsigned flags) noexcept {
  using F = int (*)(int, const char*, int, const char*, unsigned);
  static const F real = Real<F>("renameat2");
  Fire(shelfwise::testing::on_rename, from);
  return real(from_dir, from, to_dir, to, flags);
}

extern "C" int unlink(const char* path) noexcept {
  using F = int (*)(const char*);
  static const F real = Real<F>("unlink");
  Fire(shelfwise::testing::on_unlink, path);
  return real(path);
}

extern "C" int unlinkat(int dir, const char* name, int flags) noexcept {
  using F = int (*)(int, const char*, int);
  static const F real = Real<F>("unlinkat");
  Fire(shelfwise::testing::on_unlink, name);
  return real(dir, name, flags);
}

extern "C" int openat(int dir, const char* name, int flags, ...) {
  using F = int (*)(int, const char*, int, ...);
  static const F real = Real<F>("openat");
  mode_t mode = 0;
  // The caller passes a mode only with these flags. O_TMPFILE includes the O_DIRECTORY bit, so the
  // whole mask is compared, or a plain directory open would read an absent argument.
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  Fire(shelfwise::testing::on_openat, name);
  return real(dir, name, flags, mode);
}

extern "C" int open(const char* path, int flags, ...) {
  using F = int (*)(const char*, int, ...);
  static const F real = Real<F>("open");
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  Fire(shelfwise::testing::on_open, path);
  // Without a creating flag mode is 0 here, and the real call ignores it.
  return real(path, flags, mode);
}
