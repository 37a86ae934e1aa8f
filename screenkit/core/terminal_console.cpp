#include "screenkit/core/terminal_console.h"

#include <errno.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/term/term_entry.h"
#include "platform/term/term_type.h"

namespace screenkit {
namespace {

static_assert(platform::kTermWideTail == kWideTail, "one mark for a wide character's second cell");

constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr std::string_view kModifyOtherKeysOn = "\x1b[>4;2m";
constexpr std::string_view kModifyOtherKeysOff = "\x1b[>4m";
// Flags 1 + 2 + 8 + 16: disambiguate, event types, all keys as sequences,
// with their text.
constexpr std::string_view kKittyPush = "\x1b[>27u";
constexpr std::string_view kKittyPop = "\x1b[<u";
constexpr std::string_view kKittyQuery = "\x1b[?u\x1b[c";
// What is undone before the terminal library has said how.
constexpr std::string_view kGenericLeave = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr int kQueryWaitMs = 300;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The drawing needs UTF-8; only the character type is touched, so that
// number formats stay as the program expects.
void EnsureUtf8Locale() {
  setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || strcmp(codeset, "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

std::string_view TerminalErrorText(int error) {
  switch (error) {
    case kTerminalOk:
      return "";
    case kNoTerminal:
      return "No terminal: run the program in a terminal.";
    case kUnknownTerminalType:
      return "Unknown terminal type: check the TERM variable.";
    case kTerminalModeFailed:
      return "The terminal cannot be switched to raw mode.";
    case kTerminalCannotPlaceCursor:
      return "The terminal cannot place the cursor: set TERM to a full-screen terminal type.";
    default:
      return "The terminal cannot be used.";
  }
}

bool ParseScreenSize(std::string_view text, ScreenSize& size) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view digits, int& out) {
    if (digits.empty() || digits.size() > 4) return false;
    out = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    return true;
  };
  int cols = 0;
  int rows = 0;
  if (!number(text.substr(0, x), cols) || !number(text.substr(x + 1), rows)) return false;
  size = Screen::Fit(ScreenSize{cols, rows});
  return true;
}

bool TerminalTakesMouse(std::string_view term) {
  return platform::ReadTermEntry(std::string(term).c_str()).mouse;
}

std::unique_ptr<TerminalConsole> OpenTerminalConsole(int& error) {
  std::string message;
  return OpenConsoleOnTty(platform::Tty::Open(message), error);
}

std::unique_ptr<TerminalConsole> OpenTerminalConsoleOn(int fd, int& error) {
  std::string message;
  return OpenConsoleOnTty(platform::Tty::OpenOn(fd, message), error);
}

std::unique_ptr<TerminalConsole> OpenConsoleOnTty(std::unique_ptr<platform::Tty> tty, int& error) {
  if (!tty) {
    error = kNoTerminal;
    return nullptr;
  }
  // A terminal that cannot be drawn on is refused before anything is sent
  // to it or its modes change.
  switch (platform::CheckTermType(getenv("TERM"))) {
    case platform::TermTypeCheck::kUsable:
      break;
    case platform::TermTypeCheck::kUnknown:
      error = kUnknownTerminalType;
      return nullptr;
    case platform::TermTypeCheck::kCannotPlaceCursor:
      error = kTerminalCannotPlaceCursor;
      return nullptr;
  }
  EnsureUtf8Locale();
  const char* term = getenv("TERM");
  platform::TermEntry entry = platform::ReadTermEntry(term);
  std::string message;
  tty->SetUndoSequence(kGenericLeave);
  if (!tty->EnterRawMode()) {
    error = kTerminalModeFailed;
    return nullptr;
  }
  auto output = platform::TermOutput::Open(tty->in_fd(), tty->out_fd(), message,
                                           platform::DatabaseTermType(term));
  if (!output) {
    error = kUnknownTerminalType;
    return nullptr;
  }
  // The library set modes of its own (cbreak, its output flags): raw input
  // on top of its output flags, kept as its program modes.
  if (!tty->EnterRawMode()) {
    error = kTerminalModeFailed;
    return nullptr;
  }
  output->KeepTerminalModes();
  std::unique_ptr<TerminalConsole> console(new TerminalConsole(std::move(tty), std::move(output)));
  // What the entry says: the mouse, the keypad modes, the keys' sequences.
  console->mouse_ = entry.mouse;
  console->keypad_on_ = std::move(entry.keypad_on);
  console->keypad_off_ = std::move(entry.keypad_off);
  console->decoder_.SetTerminalKeys(std::move(entry.keys));
  const char* fixed = getenv("DOS_SCREEN");
  console->fixed_size_ = fixed != nullptr && ParseScreenSize(fixed, console->size_);
  console->UpdateSize();
  console->UpdateRestoreSequences();
  console->output_->Start();  // on the alternate screen before the key modes go on
  console->EnableModes(true);
  error = kTerminalOk;
  return console;
}

TerminalConsole::TerminalConsole(std::unique_ptr<platform::Tty> tty,
                                 std::unique_ptr<platform::TermOutput> output)
    : tty_(std::move(tty)), output_(std::move(output)) {
  frame_.cells = frame_cells_;
}

TerminalConsole::~TerminalConsole() {
  if (!suspended_) DisableModes();
  if (suspended_ && keypad_over_child_) tty_->Write(keypad_off_);
  output_.reset();  // normal screen, cursor shown
  tty_->SetUndoSequence("");
  tty_.reset();  // the modes found at the start
}

std::string TerminalConsole::ModesOn() const {
  // Keypad application mode: the keypad's Enter is Enter then, not a line
  // feed (tmux, screen).
  std::string on = keypad_on_;
  if (mouse_) on += kMouseOn;
  on += kitty_ ? kKittyPush : kModifyOtherKeysOn;
  return on;
}

std::string TerminalConsole::ModesOff() const {
  std::string off(kitty_ ? kKittyPop : kModifyOtherKeysOff);
  if (mouse_) off += kMouseOff;
  off += keypad_off_;
  return off;
}

void TerminalConsole::UpdateRestoreSequences() {
  tty_->SetUndoSequence(ModesOff() + output_->leave_sequence());
  tty_->SetRedoSequence(output_->enter_sequence() + ModesOn());
}

void TerminalConsole::EnableModes(bool ask_kitty) {
  if (ask_kitty) {
    // The kitty answer comes before the DA1 answer, which every terminal
    // gives: no long wait for a protocol that is not there.
    tty_->Write(kKittyQuery);
    const int64_t deadline = NowMs() + kQueryWaitMs;
    while (!decoder_.replies().device_attributes_seen && !hung_up_) {
      const int64_t left = deadline - NowMs();
      if (left <= 0) break;
      WaitForInput(static_cast<int>(left));
    }
    kitty_ = decoder_.replies().kitty_flags_seen;
    decoder_.SetModifiersKnown(kitty_);
  }
  tty_->Write(ModesOn());
  UpdateRestoreSequences();
}

void TerminalConsole::DisableModes() { tty_->Write(ModesOff()); }

bool TerminalConsole::WaitForInput(int timeout_ms) {
  pollfd fds[2] = {{tty_->in_fd(), POLLIN, 0}, {tty_->wake_fd(), POLLIN, 0}};
  const int r = poll(fds, 2, timeout_ms);
  if (r <= 0) return false;  // timeout, or a signal (its wakeup is in the pipe)
  bool got = false;
  if (fds[1].revents & POLLIN) {
    HandleWakeups();
    got = true;
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buffer[4096];
    const ssize_t n = tty_->Read(buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
      last_input_ms_ = NowMs();
      got = true;
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      hung_up_ = true;
    }
  }
  return got;
}

void TerminalConsole::HandleWakeups() {
  const platform::Tty::Wakeups w = tty_->TakeWakeups();
  if (!w.resized && !w.continued) return;
  resize_pending_ = true;
  if (suspended_) return;  // Resume draws everything anyway
  int cols = 0;
  int rows = 0;
  if (tty_->Size(cols, rows)) output_->Resize(cols, rows);
  UpdateSize();
  Redraw();
}

void TerminalConsole::UpdateSize() {
  if (fixed_size_) return;
  int cols = 0;
  int rows = 0;
  if (tty_->Size(cols, rows)) size_ = Screen::Fit(ScreenSize{cols, rows});
}

void TerminalConsole::Redraw() {
  output_->Invalidate();
  if (last_screen_ != nullptr) output_->Draw(frame_);
}

bool TerminalConsole::Poll(platform::InputEvent& event, int timeout_ms) {
  const int64_t start = NowMs();
  bool looked = false;
  for (;;) {
    if (resize_pending_ && !suspended_) {
      resize_pending_ = false;
      event = platform::InputEvent{};
      event.kind = platform::EventKind::kResize;
      return true;
    }
    if (decoder_.Next(event)) {
      // The program cannot be seen behind the notice of a small terminal:
      // a key or a click there would act unseen (an Esc would even end it).
      const bool acts =
          event.kind == platform::EventKind::kKey || event.kind == platform::EventKind::kMouse;
      if (acts && !suspended_ && output_->too_small()) continue;
      return true;
    }
    if (hung_up_) {
      // The terminal is gone: Esc, so that every loop finds its way out.
      usleep(10000);
      event = platform::InputEvent{};
      event.key = 0x011B;
      return true;
    }
    const int64_t now = NowMs();
    int wait = -1;
    if (decoder_.HasPending()) {
      const int pause = decoder_.PendingIsEscape() ? kEscWaitMs : kSequenceWaitMs;
      const int64_t left = last_input_ms_ + pause - now;
      if (left <= 0) {
        decoder_.Flush();
        continue;
      }
      wait = static_cast<int>(left);
    }
    if (timeout_ms >= 0) {
      const int64_t remaining = start + timeout_ms - now;
      if (remaining <= 0) {
        if (looked) return false;
        looked = true;  // a zero timeout still takes in what is waiting
        WaitForInput(0);
        continue;
      }
      wait = wait < 0 ? static_cast<int>(remaining) : std::min(wait, static_cast<int>(remaining));
    }
    WaitForInput(wait);
    looked = true;
  }
}

void TerminalConsole::Present(const Screen& screen) {
  if (suspended_) return;
  if (!force_draw_ && &screen == last_screen_ && screen.generation() == last_generation_) return;
  const auto& cells = screen.cells();
  frame_cells_.resize(cells.size());
  for (size_t i = 0; i < cells.size(); ++i)
    frame_cells_[i] = platform::TermCell{cells[i].ch, cells[i].attr, cells[i].glyph, cells[i].mark};
  frame_.cells = frame_cells_;
  frame_.cols = screen.cols();
  frame_.rows = screen.rows();
  frame_.cursor_col = screen.cursor_col();
  frame_.cursor_row = screen.cursor_row();
  frame_.show_cursor = screen.cursor_visible();
  frame_.blink = screen.blink();
  output_->Draw(frame_);
  last_screen_ = &screen;
  last_generation_ = screen.generation();
  force_draw_ = false;
}

platform::ShiftState TerminalConsole::Shift() {
  if (tty_->is_linux_console()) return tty_->ConsoleShift();
  return decoder_.shift();
}

bool TerminalConsole::HasColour() const {
  return output_->colour_mode() != platform::ColourMode::kMono;
}

void TerminalConsole::Bell() {
  if (!suspended_) tty_->Write("\a");
}

void TerminalConsole::Suspend() {
  if (suspended_) return;
  DisableModes();
  tty_->SetUndoSequence("");
  output_->Suspend();
  // The normal screen still shows what the last child left there (its
  // output and the question written over it); this child starts on a
  // cleared one, as after a mode set on the PC.
  tty_->Write(output_->clear_sequence());
  tty_->RestoreMode();
  tty_->SetChildRunning(true);
  decoder_.Flush();
  suspended_ = true;
}

void TerminalConsole::ShowOverChild(const Screen& screen) {
  if (!suspended_) return;
  // Plain text at its place, in the terminal's own colours: the modes and
  // the colour map belong to the drawing that Resume starts again.
  std::string out;
  for (int row = 1; row <= screen.rows(); ++row) {
    const std::string text = screen.RowText(row);
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const size_t last = text.find_last_not_of(' ');
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(first + 1) + "H";
    out += screen.ShownText(row, static_cast<int>(first) + 1, static_cast<int>(last) + 1);
  }
  // The keys of the question are the program's: the keypad's Enter is Enter
  // there too, and keypad mode goes off again however the program ends.
  out += keypad_on_;
  tty_->Write(out);
  tty_->SetUndoSequence(keypad_off_);
  keypad_over_child_ = true;
  tty_->SetChildRunning(false);
  tty_->ReenterRawMode();
}

void TerminalConsole::Resume() {
  if (!suspended_) return;
  tty_->SetChildRunning(false);
  tty_->ReenterRawMode();
  output_->Resume();
  int cols = 0;
  int rows = 0;
  if (tty_->Size(cols, rows)) output_->Resize(cols, rows);
  UpdateSize();
  output_->Start();
  EnableModes(false);
  suspended_ = false;
  keypad_over_child_ = false;
  force_draw_ = true;
  Redraw();
}

}  // namespace screenkit
