// Tests that need root (a mount, a full tmpfs, a bind mount) and tests that
// need a user without privileges (a file that cannot be read) mean the same
// whoever runs the test program: the body of such a test runs in a forked
// child that is what the test needs.
//
//   test_support::AsRoot([&] {
//     ScratchDir dir;                        // made inside the child
//     ASSERT_EQ(mount("tmpfs", ...), 0);     // a mount of the child's own
//     ...                                    // EXPECT_* / ASSERT_* as usual
//   });
//
//   test_support::AsUser([&] {
//     ProgramFixture f;                      // owned by the user
//     chmod(f.Put("SECRET.TXT", "x").c_str(), 0);
//     ...
//   });
//
// AsRoot: the child has a mount namespace of its own, so whatever it mounts
// is gone when it ends and nobody else sees it. As root that is all; as any
// other user the child is root of a new user namespace (what `unshare -Urm`
// makes): the caller's uid and gid are mapped to 0, so files it makes are
// the caller's, and it may mount a tmpfs or bind a directory.
//
// AsUser: as root the child becomes `nobody` (no supplementary groups, no
// capabilities); where that user is missing or cannot be had (root of a user
// namespace that maps no other uid) it stays uid 0 and gives up every
// capability for good (a program it runs gets none back), so file modes hold
// for it as for anyone. As any other user the child is the caller as it is.
//
// Every failure, fatal or not, and a GTEST_SKIP inside the body are reported
// in the test at the file and line where they happened. A child that dies
// (a signal, a sanitizer report, an exit of its own) or outlives `limit`
// fails the test. The test is skipped, with the reason, only when the child
// cannot be made what the test needs (no user namespaces on this host, say).
//
// What the body makes in the parent's memory stays in the child: the body
// checks what it needs itself. Objects made before the call (a ScratchDir of
// the fixture) are the parent's: as `nobody` the child cannot enter a
// directory that root made, so a body for AsUser makes its own files.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

namespace test_support {
namespace run_as_detail {

// What the child tells the parent: one record per result of the body, or a
// record of kind 'S' (skip) with the reason when it could not become what
// the body needs.
inline void Put(std::string& out, const std::string& text) {
  const uint32_t n = static_cast<uint32_t>(text.size());
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out += text;
}

inline bool Take(const std::string& in, size_t& at, std::string& text) {
  uint32_t n = 0;
  if (in.size() - at < sizeof n) return false;
  std::memcpy(&n, in.data() + at, sizeof n);
  at += sizeof n;
  if (in.size() - at < n) return false;
  text = in.substr(at, n);
  at += n;
  return true;
}

inline std::string Record(char kind, const std::string& file, int line, const std::string& text) {
  std::string out(1, kind);
  Put(out, file);
  Put(out, std::to_string(line));
  Put(out, text);
  return out;
}

inline void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

inline bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

inline std::string Errno(const char* what) { return std::string(what) + ": " + strerror(errno); }

// In the child: a mount namespace of its own, root in it. "" when done,
// else why not.
inline std::string BecomeRoot() {
  std::string why;
  if (geteuid() == 0) {
    if (unshare(CLONE_NEWNS) == 0) {
      if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return "";
      return Errno("making the mounts private");
    }
    why = Errno("unshare(CLONE_NEWNS) as root") + "; ";
  }
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
    return why + Errno("no user namespace, unshare(CLONE_NEWUSER | CLONE_NEWNS)");
  if (!WriteProcFile("/proc/self/setgroups", "deny") ||
      !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
    return why + Errno("mapping the user namespace's root");
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return why + Errno("making the mounts private in the user namespace");
  return "";
}

// In the child: a user whom file modes bind. "" when done, else why not.
inline std::string BecomeUser() {
  if (geteuid() != 0) return "";
  if (const passwd* pw = getpwnam("nobody")) {
    const uid_t uid = pw->pw_uid;
    const gid_t gid = pw->pw_gid;
    if (setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0) {
      if (geteuid() != 0) return "";
    }
  }
  // Root that cannot change its uid: give up every capability instead, for
  // good (a program it runs gets none back).
  if (prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED) != 0)
    return Errno("neither nobody nor a root without capabilities, PR_SET_SECUREBITS");
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capset, &header, data) != 0)
    return Errno("neither nobody nor a root without capabilities, capset");
  return "";
}

inline void RunInChild(const std::function<std::string()>& become,
                       const std::function<void()>& body, std::chrono::seconds limit) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0) << strerror(errno);
  fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0) << strerror(errno);
  if (pid == 0) {
    close(fds[0]);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(3);
    const std::string why = become();
    if (!why.empty()) {
      WriteAll(fds[1], Record('S', "", 0, why));
      _exit(0);
    }
    std::string out;
    {
      ::testing::TestPartResultArray results;
      {
        // Threads the body starts report to the first, its own thread (even
        // inside a test that intercepts results itself) to the second.
        ::testing::ScopedFakeTestPartResultReporter all_threads(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        ::testing::ScopedFakeTestPartResultReporter this_thread(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        try {
          body();
        } catch (const std::exception& e) {
          ADD_FAILURE() << "the body threw: " << e.what();
        } catch (...) {
          ADD_FAILURE() << "the body threw something that is not an exception";
        }
      }
      for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& r = results.GetTestPartResult(i);
        char kind = 'N';
        if (r.type() == ::testing::TestPartResult::kSuccess) continue;
        if (r.type() == ::testing::TestPartResult::kFatalFailure) kind = 'F';
        if (r.type() == ::testing::TestPartResult::kSkip) kind = 's';
        out += Record(kind, r.file_name() != nullptr ? r.file_name() : "", r.line_number(),
                      r.message());
      }
    }
    WriteAll(fds[1], out + "E");
    fflush(nullptr);
    _exit(0);
  }
  close(fds[1]);
  std::string in;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool timed_out = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    in.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (timed_out) {
    ADD_FAILURE() << "the test body was still running after " << limit.count() << " s";
    return;
  }
  size_t at = 0;
  bool ended = false;
  while (at < in.size()) {
    const char kind = in[at++];
    if (kind == 'E') {
      ended = true;
      break;
    }
    std::string file, line, text;
    if (!Take(in, at, file) || !Take(in, at, line) || !Take(in, at, text)) break;
    if (kind == 'S') GTEST_SKIP() << text;
    if (kind == 's') {
      GTEST_SKIP() << file << ":" << line << ": " << text;
    }
    ADD_FAILURE_AT(file.c_str(), std::stoi(line)) << (kind == 'F' ? "(fatal) " : "") << text;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the child running the test body "
                  << (WIFSIGNALED(status)
                          ? "was killed by signal " + std::to_string(WTERMSIG(status))
                          : "exited with " + std::to_string(WEXITSTATUS(status)));
  } else if (!ended) {
    ADD_FAILURE() << "the child running the test body ended without reporting";
  }
}

}  // namespace run_as_detail

// In a body of AsRoot: a proc file system on `target`, 0 or the errno. Root
// of a user namespace may not mount a proc of its own (that takes a pid
// namespace it owns), so there the host's /proc is bound on `target`, with
// what is mounted below it: a proc all the same, to whatever looks at it.
inline int MountProc(const std::string& target) {
  if (mount("proc", target.c_str(), "proc", 0, nullptr) == 0) return 0;
  if (errno != EPERM && errno != EACCES) return errno;
  return mount("/proc", target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 ? 0 : errno;
}

// Runs `body` as root with a mount namespace of its own (see above).
inline void AsRoot(const std::function<void()>& body,
                   std::chrono::seconds limit = std::chrono::seconds(120)) {
  run_as_detail::RunInChild(run_as_detail::BecomeRoot, body, limit);
}

// Runs `body` as a user without privileges (see above).
inline void AsUser(const std::function<void()>& body,
                   std::chrono::seconds limit = std::chrono::seconds(120)) {
  run_as_detail::RunInChild(run_as_detail::BecomeUser, body, limit);
}

}  // namespace test_support
