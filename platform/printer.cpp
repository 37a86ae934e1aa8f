#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/errors.h"
#include "platform/dos/exec.h"
#include "platform/pipe_write.h"
#include "platform/settings.h"

namespace platform {
namespace {

constexpr char kShell[] = "/bin/sh";
constexpr char kNullDevice[] = "/dev/null";

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program a shell command starts with: its first word, up to a blank or
// an operator.
std::string FirstWord(const std::string& command) {
  size_t begin = command.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  size_t end = command.find_first_of(" \t;&|<>()", begin);
  return command.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

bool CommandExists(const std::string& command) {
  std::string program = FirstWord(command);
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return IsExecutableFile(program);
  const char* path_env = std::getenv("PATH");
  return IsOnPath(program, path_env != nullptr ? path_env : "/usr/bin:/bin");
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// True when the file can be opened for appending, or created in its
// directory. Nothing is created by the test.
bool CanAppendTo(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    return errno == ENOENT && access(ParentOf(path).c_str(), W_OK | X_OK) == 0;
  }
  if (S_ISDIR(st.st_mode)) return false;
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) return path;
  std::string absolute = std::string(cwd) + "/" + path;
  std::free(cwd);
  return absolute;
}

// Only async-signal-safe calls from here to exec.
[[noreturn]] void RunPrintCommand(const char* command, int input_fd) {
  setpgid(0, 0);
  ResetSignalsForChild();
  dup2(input_fd, STDIN_FILENO);
  // The command's messages would land on the program's screen.
  int null_fd = open(kNullDevice, O_WRONLY);
  if (null_fd >= 0) {
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
  }
  execl(kShell, "sh", "-c", command, static_cast<char*>(nullptr));
  _exit(127);
}

// How long the printer may take no data before the stop check is asked.
constexpr int kStallPollMs = 50;
constexpr int kPauseMs = 10;

void Pause() {
  struct timespec pause = {0, kPauseMs * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

// Waits for the job's command while `keep_going` (if any) says so; when
// aborting or stopped, ends its process group, first asking, then after a
// second forcing. True when the command ran to its end with success.
bool EndCommand(pid_t pid, bool abort, const PrinterStopCheck& keep_going) {
  int status = 0;
  const auto succeeded = [&status] { return WIFEXITED(status) && WEXITSTATUS(status) == 0; };
  if (!abort && !keep_going) {
    pid_t got;
    while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
    return got == pid && succeeded();
  }
  for (int busy_ms = 0; !abort; busy_ms += kPauseMs) {
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) return succeeded();
    if (got < 0 && errno != EINTR) return false;
    if (busy_ms >= kStallPollMs) {
      busy_ms = 0;
      abort = !keep_going();
    }
    if (!abort) Pause();
  }
  kill(-pid, SIGTERM);
  for (int waited_ms = 0;; waited_ms += kPauseMs) {
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno != EINTR)) break;
    if (got == 0) {
      if (waited_ms == 1000) kill(-pid, SIGKILL);
      Pause();
    }
  }
  return false;
}

// Makes writes to `fd` give EAGAIN instead of waiting for the printer.
void NoWaiting(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

HostPrinter::HostPrinter(std::string destination) {
  if (!destination.empty() && destination[0] == '|') {
    command_ = destination.substr(1);
  } else {
    // Kept absolute: the working directory follows the DOS current directory.
    path_ = AbsolutePath(destination);
  }
}

// A job still open when the printer goes is printed whole.
HostPrinter::~HostPrinter() { (void)FinishJob(/*abort=*/false, nullptr); }  // nobody to tell

uint8_t HostPrinter::StatusByte() {
  if (job_fd_ >= 0) return job_failed_ ? kPrinterFailedStatus : kPrinterReadyStatus;
  bool ready = !path_.empty() ? CanAppendTo(path_) : CommandExists(command_);
  return ready ? kPrinterReadyStatus : kPrinterOffLineStatus;
}

DosError HostPrinter::StartJob() {
  job_failed_ = false;
  if (!path_.empty()) {
    int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                  0666);
    if (fd < 0) return DosErrorFromErrno(errno);
    // Kept: a FIFO as the printer file may stop taking data too.
    job_fd_ = fd;
    return DosError::kNone;
  }
  if (!CommandExists(command_)) return DosError::kGeneralFailure;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return DosErrorFromErrno(errno);
  pid_t pid = fork();
  if (pid < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return DosError::kNotEnoughMemory;
  }
  if (pid == 0) {
    close(pipe_fds[1]);
    RunPrintCommand(command_.c_str(), pipe_fds[0]);
  }
  setpgid(pid, pid);  // also done by the child; whichever comes first
  close(pipe_fds[0]);
  NoWaiting(pipe_fds[1]);  // the command's end stays blocking
  job_fd_ = pipe_fds[1];
  job_pid_ = pid;
  return DosError::kNone;
}

DosError HostPrinter::Write(const void* data, size_t n, const PrinterStopCheck& keep_going) {
  if (job_fd_ < 0) {
    if (DosError err = StartJob(); Failed(err)) return err;
  }
  if (job_failed_) return DosError::kGeneralFailure;
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < n) {
    ssize_t put = WriteNoSigpipe(job_fd_, bytes + done, n - done);
    if (put < 0 && errno == EAGAIN) {
      // The printer takes nothing for now: wait a little for room, then let
      // the caller decide whether to go on waiting.
      struct pollfd room = {job_fd_, POLLOUT, 0};
      if (poll(&room, 1, kStallPollMs) == 0 && !keep_going()) {
        Reset();
        return DosError::kGeneralFailure;
      }
      continue;
    }
    if (put <= 0) {
      int err = put < 0 ? errno : ENOSPC;
      job_failed_ = true;
      return err == EPIPE ? DosError::kGeneralFailure : DosErrorFromErrno(err);
    }
    done += static_cast<size_t>(put);
  }
  return DosError::kNone;
}

DosError HostPrinter::FinishJob(bool abort, const PrinterStopCheck& keep_going) {
  bool whole = !job_failed_;
  if (job_fd_ >= 0 && close(job_fd_) != 0 && errno != EINTR) whole = false;
  job_fd_ = -1;
  if (job_pid_ > 0 && !EndCommand(job_pid_, abort, keep_going)) whole = false;
  job_pid_ = -1;
  job_failed_ = false;
  return whole && !abort ? DosError::kNone : DosError::kGeneralFailure;
}

DosError HostPrinter::EndJob(const PrinterStopCheck& keep_going) {
  return FinishJob(/*abort=*/false, keep_going);
}

// What a reset throws away is no failure of the printer.
void HostPrinter::Reset() { (void)FinishJob(/*abort=*/true, nullptr); }

std::unique_ptr<Printer> MakeHostPrinter(const Settings& settings) {
  return std::make_unique<HostPrinter>(settings.printer);
}

}  // namespace platform
