// The console on a real terminal: the tty device, ncursesw output and the
// input decoder together.
//
// Poll waits with poll(2) on the terminal and on the wake pipe of the signal
// handlers, so it never spins; it resolves a lone ESC after a short wait and
// reports a resize after redrawing. Present draws only when the screen moved
// on (its generation) or the terminal needs a full redraw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/term/decoder.h"
#include "platform/term/output.h"
#include "platform/term/tty.h"
#include "screenkit/core/console.h"

namespace screenkit {

// Why OpenTerminalConsole failed.
inline constexpr int kTerminalOk = 0;
inline constexpr int kNoTerminal = 1;           // no tty to run in
inline constexpr int kUnknownTerminalType = 2;  // TERM names no known terminal
inline constexpr int kTerminalModeFailed = 3;   // the tty refused raw mode
// TERM names a terminal that cannot place the cursor.
inline constexpr int kTerminalCannotPlaceCursor = 4;

// A line the program can print for an error of OpenTerminalConsole.
std::string_view TerminalErrorText(int error);

class TerminalConsole final : public Console {
 public:
  ~TerminalConsole() override;  // the terminal is given back as it was found

  void Present(const Screen& screen) override;
  bool Poll(platform::InputEvent& event, int timeout_ms) override;
  ScreenSize Size() const override { return size_; }
  platform::ShiftState Shift() override;
  bool HasMouse() const override { return mouse_; }
  bool HasColour() const override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;
  void ShowOverChild(const Screen& screen) override;

  // The kitty keyboard protocol answered and is on.
  bool kitty_keyboard() const { return kitty_; }
  platform::ColourMode colour_mode() const { return output_->colour_mode(); }

  // Waits after a lone ESC, and after an unfinished longer sequence.
  static constexpr int kEscWaitMs = 25;
  static constexpr int kSequenceWaitMs = 200;

 private:
  friend std::unique_ptr<TerminalConsole> OpenConsoleOnTty(std::unique_ptr<platform::Tty> tty,
                                                           int& error);
  TerminalConsole(std::unique_ptr<platform::Tty> tty, std::unique_ptr<platform::TermOutput> output);

  // Turns on mouse reports and the key protocols (asking for kitty's), and
  // sets what the signal handlers undo and redo.
  void EnableModes(bool ask_kitty);
  void DisableModes();
  std::string ModesOn() const;
  std::string ModesOff() const;
  void UpdateRestoreSequences();
  // Waits up to `timeout_ms` for bytes or a wakeup and takes them in;
  // false when nothing came.
  bool WaitForInput(int timeout_ms);
  void HandleWakeups();
  void Redraw();
  // The screen size for the terminal's size now (or the one DOS_SCREEN fixes).
  void UpdateSize();

  std::unique_ptr<platform::Tty> tty_;
  std::unique_ptr<platform::TermOutput> output_;
  platform::InputDecoder decoder_;
  bool mouse_ = false;
  std::string keypad_on_;  // smkx and rmkx of the terminal's entry
  std::string keypad_off_;
  bool keypad_over_child_ = false;  // ShowOverChild turned keypad mode on
  bool kitty_ = false;
  bool suspended_ = false;
  bool hung_up_ = false;
  bool resize_pending_ = false;
  bool force_draw_ = true;
  int64_t last_input_ms_ = 0;
  const Screen* last_screen_ = nullptr;
  uint64_t last_generation_ = 0;
  ScreenSize size_{};
  bool fixed_size_ = false;  // DOS_SCREEN names the size
  std::vector<platform::TermCell> frame_cells_;
  platform::TermFrame frame_{};
};

// Opens the console on the terminal this program runs in: null and an error
// code (see TerminalErrorText) when there is none or it cannot be used.
std::unique_ptr<TerminalConsole> OpenTerminalConsole(int& error);
// The same on a terminal already open (a pty); the descriptor stays the
// caller's and must outlive the console.
std::unique_ptr<TerminalConsole> OpenTerminalConsoleOn(int fd, int& error);
// The console on an opened Tty (the work of both).
std::unique_ptr<TerminalConsole> OpenConsoleOnTty(std::unique_ptr<platform::Tty> tty, int& error);

// The screen size a DOS_SCREEN value names ("80x25": the design's screen in
// any terminal); false for an empty or unreadable value, which leaves the
// size to the terminal. A size below 80 x 25 is taken as 80 x 25.
bool ParseScreenSize(std::string_view text, ScreenSize& size);

// Whether a terminal of this type reports the mouse, as its database entry
// says (kmous or XM).
bool TerminalTakesMouse(std::string_view term);

}  // namespace screenkit
