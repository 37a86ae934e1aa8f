/*
 * Runs a host program and waits for it, telling a program that could not be started from one that
 * ran and failed. RunProgram forks with a close-on-exec pipe between the two processes: a
 * successful exec closes it empty, while a failed chdir or exec sends a StartFailure through it.
 * ParentSignals covers the time from before the fork until after the wait, and the child undoes
 * its effect before exec. ShellArguments and ShellQuote build the arguments and words for a run
 * through a shell.
 */
#include "platform/dos/exec.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/errors.h"

namespace platform {

// Ignored signals and the blocked mask pass through both fork and exec, so without this the
// program would start deaf to the interrupt keys and with SIGCHLD blocked.
void ResetSignalsForChild() {
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGINT, &dfl, nullptr);
  sigaction(SIGQUIT, &dfl, nullptr);
  sigaction(SIGPIPE, &dfl, nullptr);
  sigset_t empty;
  sigemptyset(&empty);
  sigprocmask(SIG_SETMASK, &empty, nullptr);
}
namespace {

// What the child sends back through the close-on-exec pipe when it cannot
// start the program: the step that failed and its errno.
struct StartFailure {
  int step;  // kStepChdir or kStepExec
  int err;
};
constexpr int kStepChdir = 1;
constexpr int kStepExec = 2;

DosError DosErrorOfStart(const StartFailure& failure) {
  if (failure.step == kStepChdir) {
    // A missing working directory is a missing path, not a missing program.
    if (failure.err == ENOENT) return DosError::kPathNotFound;
    return DosErrorFromErrno(failure.err);
  }
  // These are spelled out because the general table would give 31 for a file of no executable
  // format, too long an argument list or a lack of memory.
  switch (failure.err) {
    case ENOENT:
      return DosError::kFileNotFound;
    case EACCES:
    case EPERM:
    case ENOEXEC:
    case EISDIR:
    case ETXTBSY:
      return DosError::kAccessDenied;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return DosError::kNotEnoughMemory;
    default:
      return DosErrorFromErrno(failure.err);
  }
}

// Only async-signal-safe calls from here to exec: the parent may have threads.
[[noreturn]] void RunChild(char* const* argv, const char* cwd, bool search_path, int report_fd) {
  ResetSignalsForChild();

  StartFailure failure{kStepExec, 0};
  if (cwd != nullptr && chdir(cwd) != 0) {
    failure = {kStepChdir, errno};
  } else {
    if (search_path) {
      execvp(argv[0], argv);
    } else {
      execv(argv[0], argv);
    }
    // Reached only when exec failed, since a successful one does not return.
    failure.err = errno;
  }
  ssize_t ignored = write(report_fd, &failure, sizeof failure);
  (void)ignored;
  // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
  // otherwise be run and written twice.
  _exit(127);
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // The shell's convention: a child ended by signal 9 gives 137, which a program exiting with 137
  // itself gives too.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Ignores SIGINT and SIGQUIT and holds SIGCHLD back for as long as it lives,
// so that the terminal's interrupt keys reach only the child and no handler
// reaps the child before it is waited for.
class ParentSignals {
 public:
  ParentSignals() {
    struct sigaction ign;
    std::memset(&ign, 0, sizeof ign);
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &old_int_);
    sigaction(SIGQUIT, &ign, &old_quit_);
    sigset_t chld;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    sigprocmask(SIG_BLOCK, &chld, &old_mask_);
  }
  ~ParentSignals() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
    sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
  }
  ParentSignals(const ParentSignals&) = delete;
  ParentSignals& operator=(const ParentSignals&) = delete;

 private:
  struct sigaction old_int_;
  struct sigaction old_quit_;
  sigset_t old_mask_;
};

std::string BaseNameLower(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  std::string base = cut == std::string::npos ? path : path.substr(cut + 1);
  for (char& c : base) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return base;
}

}  // namespace

DosError RunProgram(const std::vector<std::string>& argv, const std::string& host_cwd,
                    bool search_path, int& exit_code) {
  exit_code = 0;
  if (argv.empty() || argv[0].empty()) return DosError::kFileNotFound;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers lead into the strings of argv, which must stay unchanged until the child has
  // called exec; the cast only suits the signature of exec.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const char* cwd = host_cwd.empty() ? nullptr : host_cwd.c_str();

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return DosErrorFromErrno(errno);

  // Must come before the fork: a child that ends at once could otherwise be reaped by a SIGCHLD
  // handler, and WaitFor would find nothing.
  ParentSignals signals;
  pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    return DosError::kNotEnoughMemory;
  }
  if (pid == 0) {
    close(report[0]);
    RunChild(args.data(), cwd, search_path, report[1]);
  }
  // While the parent held its own write end, the read below would never see the end of the pipe.
  close(report[1]);

  // The pipe closes without a word when exec succeeds.
  StartFailure failure{0, 0};
  ssize_t got;
  do {
    // Waits until the child has either started its program (0 bytes) or reported a failure (the
    // whole structure).
    got = read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(report[0]);

  // The child is waited for even after a failed start, so that no zombie remains; the report then
  // takes precedence over its exit code 127.
  int code = WaitFor(pid);
  if (got == static_cast<ssize_t>(sizeof failure)) return DosErrorOfStart(failure);
  if (code < 0) return DosError::kGeneralFailure;
  exit_code = code;
  return DosError::kNone;
}

std::vector<std::string> ShellArguments(const std::string& comspec, const std::string& text) {
  // Only the last part of the path counts, after either kind of slash and in any case:
  // "C:\DOS\COMMAND.COM" gets "/C", "/bin/sh" gets "-c".
  std::string base = BaseNameLower(comspec);
  bool dos_shell = base == "cmd" || base == "cmd.exe" || base == "command" || base == "command.com";
  return {comspec, dos_shell ? "/C" : "-c", text};
}

std::string ShellQuote(const std::string& host_name) {
  // An empty name is quoted as '', since unquoted it would vanish from the command line.
  bool plain = !host_name.empty();
  for (unsigned char c : host_name) {
    bool literal = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   (c != 0 && std::strchr("_-.,/:@%+", c) != nullptr);
    if (!literal) {
      plain = false;
      break;
    }
  }
  if (plain) return host_name;
  std::string quoted = "'";
  for (char c : host_name) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quotation is closed, an escaped quote
      // added and a new one opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  return quoted;
}

}  // namespace platform
