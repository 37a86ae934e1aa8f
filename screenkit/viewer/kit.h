// The viewer's text-window kit, its screen unit: writes on the cell screen
// (80 x 25, or the terminal's size), the program's standard output shown on that screen, the key
// reader with the mouse layer that posts mouse buttons as key words, the error beep and the stack
// of shown windows. Columns and rows count from 1.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "screenkit/core/console.h"
#include "screenkit/core/screen.h"
#include "screenkit/viewer/colour_set.h"

namespace screenkit {

class KitWindow;

class ViewerKit {
 public:
  // How long the key reader waits for the terminal in one go.
  static constexpr int kPollMs = 25;
  // A held left button repeats after this long, then at every tick.
  static constexpr int kRepeatDelayMs = 300;
  static constexpr int kRepeatTickMs = 55;
  // The attribute of the standard output.
  static constexpr uint8_t kOutputAttr = 0x07;

  ViewerKit(Console& console, platform::Clock& clock, platform::Speaker& speaker);
  ViewerKit(const ViewerKit&) = delete;
  ViewerKit& operator=(const ViewerKit&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Console& console() { return console_; }
  platform::Clock& clock() { return clock_; }

  // `PickByDisplay`: the colour value on a colour display, else the mono one.
  bool ColourDisplay() const { return console_.HasColour(); }
  uint8_t PickByDisplay(uint8_t colour, uint8_t mono) const {
    return ColourDisplay() ? colour : mono;
  }
  uint8_t Pick(ColourPair pair) const { return PickByDisplay(pair.colour, pair.mono); }

  // Called after the screen took the console's new size (every cell blank):
  // the program lays its windows out again and draws them.
  using ResizeHook = std::function<void()>;
  void SetResizeHook(ResizeHook hook) { resize_hook_ = std::move(hook); }

  // Screen writes; whatever passes the last column is cut.
  void WriteText(int col, int row, std::string_view text, uint8_t attr);
  // Writes the characters, keeping the attributes on the screen.
  void WritePlain(int col, int row, std::string_view text);
  void FillCells(int col, int row, int count, uint8_t ch, uint8_t attr);
  // Each byte 01h switches between the two attributes (starting with the
  // first) and takes no cell.
  void FlexWrite(int col, int row, std::string_view text, uint8_t first_attr, uint8_t second_attr);
  void ClearScreen(uint8_t attr = kOutputAttr);
  void HideCursor() { screen_.ShowCursor(false); }
  void ShowCursor() { screen_.ShowCursor(true); }
  void SetCursor(int col, int row) { screen_.SetCursor(col, row); }
  // Moves a rectangle's rows one up (the bottom row freed) or one down (the
  // top row freed); the freed row takes blanks in `attr`.
  void ScrollUp(int x1, int y1, int x2, int y2, uint8_t attr);
  void ScrollDown(int x1, int y1, int x2, int y2, uint8_t attr);

  // The program's standard output, written at the cursor in kOutputAttr: a
  // '\n' ends a line, the screen scrolls up from the bottom row.
  void OutputText(std::string_view text);
  // The text, the rest of the row blanked, and a line end.
  void OutputLine(std::string_view text);
  // Reads a line typed at the cursor, echoed, of at most `max_length`
  // characters: Enter ends it, Backspace takes one back, Esc clears what was
  // typed (on an empty line it ends with nothing), Ctrl+C and Ctrl+Break end
  // with nothing.
  std::string InputLine(size_t max_length);

  // Reads one key word, waiting for it: keys as the BIOS gives them, mouse
  // buttons as kKeyMouse* words, the wheel as Up and Down.
  uint16_t ReadKeyWord();
  // Whether a key word is waiting (without waiting for one).
  bool KeyPressed();
  // Waits at most `timeout_ms` for a key word (a mouse button counts);
  // whether one is waiting.
  bool WaitForKey(int timeout_ms);
  // Takes an Esc or Ctrl+Break typed ahead, leaving every other key waiting;
  // true when there was one. Long walks ask it to know when to stop.
  bool TakeStopKey();
  // While on, a left press reads as kKeyMouseTrackPress and a held left
  // button as kKeyMouseTrackMove (on moves and on the timer).
  void SetMouseTracking(bool on);
  bool MousePresent() const { return console_.HasMouse(); }
  int mouse_col() const { return mouse_col_; }
  int mouse_row() const { return mouse_row_; }
  uint8_t mouse_buttons() const { return buttons_; }

  // The error beep: 700 Hz for 100 ms.
  void ErrorBeep();
  // Shows the screen on the console.
  void Present() { console_.Present(screen_); }

  // The shown windows, the current one on top.
  void PushWindow(KitWindow* window);
  void RemoveWindow(KitWindow* window);
  KitWindow* CurrentWindow() const { return windows_.empty() ? nullptr : windows_.back(); }
  // Every shown window, the bottom one first.
  const std::vector<KitWindow*>& windows() const { return windows_; }

 private:
  // Waits at most `timeout_ms` for one event and turns it into key words;
  // false when none came.
  bool Pump(int timeout_ms);
  void OnMouse(const platform::InputEvent& event);
  // Queues a repeat of a held, tracked left button when its time has come.
  bool RepeatDue();
  void OutputChar(uint8_t ch);
  void OutputNewLine();

  Console& console_;
  platform::Clock& clock_;
  platform::Speaker& speaker_;
  Screen screen_;
  std::deque<uint16_t> keys_;
  std::vector<KitWindow*> windows_;
  bool tracking_ = false;
  uint8_t buttons_ = 0;
  int mouse_col_ = 1;
  int mouse_row_ = 1;
  int64_t next_repeat_ms_ = 0;
  ResizeHook resize_hook_;
};

}  // namespace screenkit
