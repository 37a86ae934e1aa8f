// The terminal device: opening it, raw mode and its exact undoing, and the
// signal handlers that give the terminal back on every way out.
//
// Only one Tty is open at a time. While it is, the handlers of SIGTERM,
// SIGHUP, SIGINT, SIGQUIT and of the crash signals (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) write the undo bytes with write(2), put the saved
// terminal modes back with tcsetattr and re-raise the signal with its
// default action; exit() does the same through atexit. SIGWINCH and a
// continue after a stop are reported through a pipe (wake_fd()), so that a
// poll(2) on the terminal and the pipe wakes for both. The handlers are
// installed when the Tty opens, before the terminal library starts, so that
// it installs none of its own.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/term/input_event.h"

namespace platform {

class Tty {
 public:
  // Opens /dev/tty, else standard input and output when both are a
  // terminal. On failure returns null and says why in `error`.
  static std::unique_ptr<Tty> Open(std::string& error);
  // The same on a terminal already open (a pty, for tests); the descriptor
  // stays the caller's.
  static std::unique_ptr<Tty> OpenOn(int fd, std::string& error);
  ~Tty();  // undoes what is on, puts the modes back, removes the handlers

  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  int in_fd() const { return in_fd_; }
  int out_fd() const { return out_fd_; }
  // Readable after SIGWINCH or a continue; see TakeWakeups.
  int wake_fd() const;

  struct Wakeups {
    bool resized = false;
    bool continued = false;
  };
  Wakeups TakeWakeups();

  // Raw input (no echo, no line editing, no signal keys, 8 bits), made from
  // the modes in force now (the output flags are left as the terminal
  // library set them), and back to the modes found at Open.
  bool EnterRawMode();
  // The raw modes of the last EnterRawMode again (after a child).
  bool ReenterRawMode();
  void RestoreMode();

  // Writes all bytes (retrying short writes); false when the terminal is gone.
  bool Write(std::string_view bytes);
  // One read of what is waiting: bytes read, 0 at end of file, -1 on error.
  ssize_t Read(char* buffer, size_t size);

  // The bytes that turn off what the program turned on (modes, alternate
  // screen, hidden cursor): written by the handlers and at exit. Empty while
  // the terminal is handed to a child.
  void SetUndoSequence(std::string_view bytes);
  // The bytes that turn it all on again when the program continues after a
  // stop (SIGTSTP).
  void SetRedoSequence(std::string_view bytes);
  // While a child has the terminal, SIGINT and SIGQUIT (the child's keys) do
  // not end this program, and a stop does not touch the terminal.
  void SetChildRunning(bool running);

  // The terminal size in cells; false when it cannot be told.
  bool Size(int& cols, int& rows) const;

  // The Linux console: the held modifiers come from TIOCLINUX subcode 6 and
  // the NumLock flag from the keyboard LEDs.
  bool is_linux_console() const { return linux_console_; }
  ShiftState ConsoleShift() const;

 private:
  Tty() = default;
  // Saves the modes, makes the wake pipe, installs the handlers.
  bool Start(std::string& error);

  int in_fd_ = -1;
  int out_fd_ = -1;
  bool own_fd_ = false;
  bool linux_console_ = false;
};

}  // namespace platform
