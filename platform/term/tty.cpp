/*
 * Opens the terminal, moves it between the modes it was found in and raw mode, and gives it back
 * on destruction, exit or a signal. Signal handlers get no object, so what they need sits in
 * g_state, which Start fills before it sets `active` and the Tty methods update afterwards. The
 * handlers, the atexit hook and the destructor all restore through RestoreNow; clearing `active`
 * after it makes a second run do nothing. Size changes and continues put a byte into a pipe, which
 * TakeWakeups later turns into flags.
 */
#include "platform/term/tty.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

namespace platform {
namespace {

constexpr size_t kSequenceMax = 512;

// Everything the handlers need, set up before they can run. The handlers
// only read it; the byte strings are switched off (length 0) while they are
// rewritten.
struct RestoreState {
  // Set last in Start and cleared after the final restore; while it is 0, RestoreNow does nothing
  // and Open and OpenOn accept a new terminal.
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t child_running = 0;
  int fd = -1;
  // `saved` is read once per Start and is what the terminal goes back to; `raw` is the last set
  // built by EnterRawMode, used again after a stop or a child.
  struct termios saved {};
  struct termios raw {};
  // Tells the stop handler whether `raw` has to be put back after the continue; RestoreMode clears
  // it.
  volatile sig_atomic_t raw_on = 0;
  char undo[kSequenceMax] = {};
  volatile sig_atomic_t undo_len = 0;
  char redo[kSequenceMax] = {};
  volatile sig_atomic_t redo_len = 0;
  int wake_read = -1;
  int wake_write = -1;
};

RestoreState g_state;
bool g_atexit_registered = false;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                  SIGBUS,  SIGFPE, SIGILL, SIGABRT};
constexpr int kOtherSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kSignalCount = std::size(kEndingSignals) + std::size(kOtherSignals);
// Slots 0 to 8 belong to the ending signals and 9 to 11 to the others, so InstallHandlers and
// RemoveHandlers must walk both lists in the same order.
struct sigaction g_previous[kSignalCount];

void WriteRaw(int fd, const char* bytes, size_t len) {
  while (len > 0) {
    const ssize_t n = write(fd, bytes, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    len -= static_cast<size_t>(n);
  }
}

// Async-signal-safe: write(2) and tcsetattr only.
void RestoreNow() {
  if (!g_state.active) return;
  const int len = g_state.undo_len;
  // The bytes go out before the modes change, and TCSADRAIN waits until they have been sent.
  if (len > 0) WriteRaw(g_state.fd, g_state.undo, static_cast<size_t>(len));
  tcsetattr(g_state.fd, TCSADRAIN, &g_state.saved);
}

void Wake(char what) {
  if (g_state.wake_write >= 0) {
    // The pipe does not block, so a handler cannot hang here. When it is full the byte is dropped,
    // but the read end is still readable and poll wakes anyway.
    [[maybe_unused]] ssize_t n = write(g_state.wake_write, &what, 1);
  }
}

void OnEndingSignal(int sig) {
  const int saved_errno = errno;
  if (g_state.child_running && (sig == SIGINT || sig == SIGQUIT)) {
    errno = saved_errno;
    return;  // meant for the child that has the terminal
  }
  RestoreNow();
  g_state.active = 0;
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  // The signal is blocked while its own handler runs, so the raised one stays pending until the
  // return; the process then ends with the true signal as its status.
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // delivered with the default action once this handler returns
  errno = saved_errno;
}

void OnOtherSignal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGWINCH) {
    Wake('w');
  } else if (sig == SIGTSTP) {
    if (g_state.active && !g_state.child_running) {
      RestoreNow();
      // SIGSTOP cannot be caught, so the process halts here and the lines below run only after it
      // is continued.
      kill(getpid(), SIGSTOP);
      // Continued: the program's modes again, and a full redraw.
      if (g_state.raw_on) tcsetattr(g_state.fd, TCSADRAIN, &g_state.raw);
      const int len = g_state.redo_len;
      if (len > 0) WriteRaw(g_state.fd, g_state.redo, static_cast<size_t>(len));
    } else {
      kill(getpid(), SIGSTOP);
    }
    Wake('c');
  } else if (sig == SIGCONT) {
    Wake('c');
  }
  errno = saved_errno;
}

void RestoreAtExit() {
  RestoreNow();
  g_state.active = 0;
}

void InstallHandlers() {
  int i = 0;
  for (int sig : kEndingSignals) {
    struct sigaction sa {};
    sa.sa_handler = OnEndingSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, &g_previous[i++]);
  }
  for (int sig : kOtherSignals) {
    struct sigaction sa {};
    sa.sa_handler = OnOtherSignal;
    sigemptyset(&sa.sa_mask);
    // Reads and writes cut short by these signals resume by themselves; poll(2) still returns with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, &g_previous[i++]);
  }
}

void RemoveHandlers() {
  int i = 0;
  for (int sig : kEndingSignals) sigaction(sig, &g_previous[i++], nullptr);
  for (int sig : kOtherSignals) sigaction(sig, &g_previous[i++], nullptr);
}

void SetSequence(char* buffer, volatile sig_atomic_t& length, std::string_view bytes) {
  length = 0;
  const size_t n = std::min(bytes.size(), kSequenceMax);
  memcpy(buffer, bytes.data(), n);
  length = static_cast<sig_atomic_t>(n);
}

}  // namespace

std::unique_ptr<Tty> Tty::Open(std::string& error) {
  if (g_state.active) {
    error = "the terminal is already in use";
    return nullptr;
  }
  std::unique_ptr<Tty> tty(new Tty);
  // O_NOCTTY keeps the open from changing the controlling terminal, and O_CLOEXEC keeps the
  // descriptor out of executed children.
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    tty->in_fd_ = tty->out_fd_ = fd;
    tty->own_fd_ = true;
  } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    tty->in_fd_ = STDIN_FILENO;
    tty->out_fd_ = STDOUT_FILENO;
  } else {
    error = "no terminal: the program needs a terminal to run in";
    return nullptr;
  }
  if (!tty->Start(error)) return nullptr;
  return tty;
}

std::unique_ptr<Tty> Tty::OpenOn(int fd, std::string& error) {
  if (g_state.active) {
    error = "the terminal is already in use";
    return nullptr;
  }
  if (!isatty(fd)) {
    error = "not a terminal";
    return nullptr;
  }
  std::unique_ptr<Tty> tty(new Tty);
  tty->in_fd_ = tty->out_fd_ = fd;
  if (!tty->Start(error)) return nullptr;
  return tty;
}

bool Tty::Start(std::string& error) {
  int pipe_fds[2];
  if (tcgetattr(in_fd_, &g_state.saved) != 0 || pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot set up the terminal: ") + strerror(errno);
    if (own_fd_) close(in_fd_);
    // With the descriptor at -1 the destructor returns at once, so nothing is closed twice or
    // restored.
    in_fd_ = out_fd_ = -1;
    return false;
  }
  g_state.wake_read = pipe_fds[0];
  g_state.wake_write = pipe_fds[1];
  g_state.fd = in_fd_;
  g_state.raw_on = 0;
  g_state.child_running = 0;
  SetSequence(g_state.undo, g_state.undo_len, "");
  SetSequence(g_state.redo, g_state.redo_len, "");

  int kb_type = 0;
  linux_console_ = ioctl(in_fd_, KDGKBTYPE, &kb_type) == 0;

  InstallHandlers();
  // An atexit entry cannot be withdrawn, so one serves every later Tty and does nothing while none
  // is active.
  if (!g_atexit_registered) {
    atexit(RestoreAtExit);
    g_atexit_registered = true;
  }
  g_state.active = 1;
  return true;
}

Tty::~Tty() {
  if (in_fd_ < 0) return;
  RestoreNow();
  g_state.active = 0;
  // The handlers go before the pipe closes; otherwise a late signal could write to a closed
  // descriptor or to one reused for something else.
  RemoveHandlers();
  close(g_state.wake_read);
  close(g_state.wake_write);
  g_state.wake_read = g_state.wake_write = -1;
  if (own_fd_) close(in_fd_);
}

int Tty::wake_fd() const { return g_state.wake_read; }

Tty::Wakeups Tty::TakeWakeups() {
  Wakeups w;
  char buffer[64];
  // The read end does not block, so the loop ends once the pipe is empty. Repeated signals
  // collapse: `w`, `w`, `c` gives one resize and one continue.
  for (;;) {
    const ssize_t n = read(g_state.wake_read, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == 'w') w.resized = true;
      if (buffer[i] == 'c') w.continued = true;
    }
  }
  return w;
}

bool Tty::EnterRawMode() {
  struct termios raw {};
  if (tcgetattr(in_fd_, &raw) != 0) return false;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_state.raw = raw;
  if (tcsetattr(in_fd_, TCSADRAIN, &raw) != 0) return false;
  g_state.raw_on = 1;
  return true;
}

bool Tty::ReenterRawMode() {
  if (tcsetattr(in_fd_, TCSADRAIN, &g_state.raw) != 0) return false;
  g_state.raw_on = 1;
  return true;
}

void Tty::RestoreMode() {
  g_state.raw_on = 0;
  tcsetattr(in_fd_, TCSADRAIN, &g_state.saved);
}

bool Tty::Write(std::string_view bytes) {
  const char* p = bytes.data();
  size_t len = bytes.size();
  while (len > 0) {
    const ssize_t n = write(out_fd_, p, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

ssize_t Tty::Read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = read(in_fd_, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

void Tty::SetUndoSequence(std::string_view bytes) {
  SetSequence(g_state.undo, g_state.undo_len, bytes);
}

void Tty::SetRedoSequence(std::string_view bytes) {
  SetSequence(g_state.redo, g_state.redo_len, bytes);
}

void Tty::SetChildRunning(bool running) { g_state.child_running = running ? 1 : 0; }

bool Tty::Size(int& cols, int& rows) const {
  struct winsize ws {};
  // A size of 0 counts as unknown, and `cols` and `rows` then keep their values.
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

ShiftState Tty::ConsoleShift() const {
  ShiftState s;
  if (!linux_console_) return s;
  // The same byte carries the subcode in and the modifier bits out, so it must be set anew for
  // each request.
  char arg = 6;  // TIOCLINUX subcode 6: the shift state
  if (ioctl(in_fd_, TIOCLINUX, &arg) != 0) return s;
  s.known = true;
  s.shift = (arg & (1 << KG_SHIFT)) != 0;
  s.ctrl = (arg & (1 << KG_CTRL)) != 0;
  s.alt = (arg & ((1 << KG_ALT) | (1 << KG_ALTGR))) != 0;
  char leds = 0;
  if (ioctl(in_fd_, KDGKBLED, &leds) == 0) s.num_lock = (leds & K_NUMLOCK) != 0;
  return s;
}

}  // namespace platform
