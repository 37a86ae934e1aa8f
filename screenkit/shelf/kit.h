// The file manager's text-window kit: screen writes, boxes, saved windows,
// screen slots, option bars, line input and the key reader with its idle
// and key hooks. Columns and rows count from 1; colours are PC colour
// numbers, an attribute being background x 16 + foreground.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "screenkit/core/console.h"
#include "screenkit/core/screen.h"

namespace screenkit {

// Key codes of the kit's key reader: a key's character, or 128 + scan code.
namespace key {
inline constexpr uint8_t kCtrlEnter = 10;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEsc = 27;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kSpace = 32;
inline constexpr uint8_t kShiftTab = 143;
inline constexpr uint8_t kF1 = 187;
inline constexpr uint8_t kF2 = 188;
inline constexpr uint8_t kF3 = 189;
inline constexpr uint8_t kF4 = 190;
inline constexpr uint8_t kF5 = 191;
inline constexpr uint8_t kF6 = 192;
inline constexpr uint8_t kF7 = 193;
inline constexpr uint8_t kF8 = 194;
inline constexpr uint8_t kF9 = 195;
inline constexpr uint8_t kF10 = 196;
inline constexpr uint8_t kHome = 199;
inline constexpr uint8_t kUp = 200;
inline constexpr uint8_t kPgUp = 201;
inline constexpr uint8_t kLeft = 203;
inline constexpr uint8_t kRight = 205;
inline constexpr uint8_t kEnd = 207;
inline constexpr uint8_t kDown = 208;
inline constexpr uint8_t kPgDn = 209;
inline constexpr uint8_t kIns = 210;
inline constexpr uint8_t kDel = 211;
inline constexpr uint8_t kKeypadCentre = 204;  // the keypad's 5 with NumLock off
inline constexpr uint8_t kAltF2 = 233;
inline constexpr uint8_t kAltF3 = 234;
// Mouse actions.
inline constexpr uint8_t kMouseUp = 128;
inline constexpr uint8_t kMouseDown = 129;
inline constexpr uint8_t kMouseLeft = 130;
inline constexpr uint8_t kMouseRight = 131;
inline constexpr uint8_t kMouseRightButton = 132;
inline constexpr uint8_t kMouseLeftButton = 133;
inline constexpr uint8_t kMouseMiddleButton = 28;
inline constexpr uint8_t kMouseLeftRight = 29;
inline constexpr uint8_t kMouseLeftMiddle = 30;
inline constexpr uint8_t kMouseRightMiddle = 31;
}  // namespace key

// The kit's code of a BIOS key word; nullopt for keys the reader skips.
std::optional<uint8_t> KeyCodeOf(uint16_t key_word);
// True for the codes of mouse buttons (not of pointer moves).
bool IsMouseButton(uint8_t code);
// A key code as a capital: the letters a to z only. Every other code stays,
// because the mouse codes (128 on) share their numbers with the small
// accented letters of CP437, which a capitals table would change.
uint8_t CapitalKey(uint8_t code);

// Frame styles: 0 none, 1 single, 2 double, 3 double vertical with single
// horizontal, 4 single vertical with double horizontal; OpenWindow takes 5
// to 9 for the same frames with a shadow.
class ShelfKit {
 public:
  using IdleHook = std::function<void()>;
  using KeyHook = std::function<void(uint8_t& key)>;

  static constexpr int kMaxSavedWindows = 5;
  static constexpr int kSlots = 4;

  ShelfKit(Console& console, platform::Clock& clock, platform::Speaker& speaker);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Console& console() { return console_; }
  platform::Clock& clock() { return clock_; }

  // Screen writes.
  void PutText(int col, int row, int fg, int bg, std::string_view text);
  void PutCentred(int row, int fg, int bg, std::string_view text);
  void PutBetween(int col1, int col2, int row, int fg, int bg, std::string_view text);
  void PutPlain(int col, int row, std::string_view text);
  void ClearArea(int x1, int y1, int x2, int y2, int fg, int bg);
  // The whole row; at an origin that centres the design's columns, those 80.
  void ClearRow(int row, int fg, int bg) {
    ClearArea(1, row, origin_.col == 0 ? screen_.cols() : Screen::kCols, row, fg, bg);
  }
  void FillArea(int x1, int y1, int x2, int y2, uint8_t ch, int fg, int bg);
  void PutHotKeyText(int col, int row, int hot_fg, int hot_bg, int fg, int bg,
                     std::string_view text);

  // Where the design's places stand: every column and row given to the
  // writes, boxes, windows, scrolls, option bars, line input and timed
  // messages below is moved by the origin before it reaches the screen;
  // (0, 0) leaves them as given. A window opened with OpenWindowAt draws
  // everything at its origin until it closes, when the origin it opened
  // over comes back. The resize hook runs at (0, 0); the key and idle hooks
  // at the origin of the reader they run under.
  struct Origin {
    int col = 0;
    int row = 0;
    bool operator==(const Origin&) const = default;
  };
  Origin origin() const { return origin_; }
  void SetOrigin(Origin origin) { origin_ = origin; }
  // The screen's column and row of a place given at the origin.
  int ScreenCol(int col) const { return col + origin_.col; }
  int ScreenRow(int row) const { return row + origin_.row; }

  // Boxes and windows.
  void DrawBox(int x1, int y1, int x2, int y2, int fg, int bg, int style);
  void DrawFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style);
  void OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style);
  void OpenWindowAt(Origin origin, int x1, int y1, int x2, int y2, int fg, int bg, int style);
  void CloseWindow();
  void CloseWindowsTo(int count);
  int WindowCount() const { return static_cast<int>(windows_.size()); }

  // Whole-screen slots 1 to kSlots.
  void SaveScreen(int slot);
  void RestoreScreen(int slot);
  void FreeScreen(int slot);
  bool SlotUsed(int slot) const;

  enum class Direction { kUp, kDown, kLeft, kRight };
  // Moves the rectangle's contents one cell; the freed line takes blanks in fg on bg.
  void ScrollArea(int x1, int y1, int x2, int y2, Direction direction, int fg, int bg);

  // A window round the text, closed after 3 seconds or at a key (the key stays).
  void TimedMessage(int col, int row, int fg, int bg, std::string_view text);

  // Option bars: options separated by blanks, underscores shown as blanks.
  // The highlight colours go through HighlightFg and HighlightBg.
  void SetOptionBarColours(int fg, int bg, int high_fg, int high_bg);
  void SetOptionBarEndKeys(std::vector<uint8_t> keys) { option_end_keys_ = std::move(keys); }
  // Draws the title and the options with `position` (1-based) highlighted;
  // with `wait`, Left and Right move (wrapping) until Enter, Esc, a mouse
  // button or an end key, which is returned. Without wait returns 0.
  uint8_t OptionBar(int col, int row, std::string_view title, std::string_view options,
                    int& position, bool wait);
  static int OptionCount(std::string_view options);

  // Line input: prompt, then a field of `length` pre-filled with `text`.
  // Ends on Enter, Esc, a mouse button or an end key; stores the text unless Esc.
  void SetReadLineEndKeys(std::vector<uint8_t> keys) { line_end_keys_ = std::move(keys); }
  uint8_t ReadLine(int col, int row, int length, std::string_view prompt, std::string& text,
                   bool capitals);
  // The same for a text of the host (UTF-8), such as a command line that
  // holds host names: each character takes one cell, shown as its CP437
  // glyph (kNoGlyph where CP437 has none), the keys move over and delete
  // whole characters, and `length` counts characters. What is not shown is
  // kept: the text comes back with the host's bytes.
  uint8_t ReadHostLine(int col, int row, int length, std::string_view prompt, std::string& text);
  static constexpr char kNoGlyph = '?';

  // Key reader.
  uint8_t ReadKey();
  bool KeyPressed();
  // Drops the keys that arrived while the key last read was being handled,
  // when that took longer than kSlowKeyMs (a held key's repeats during a
  // slow redraw). Keys already waiting when it was read (a paste, a burst
  // over a slow link) are kept, in their order.
  void FlushKeyboard();
  static constexpr int64_t kSlowKeyMs = 100;
  // Waits at most timeout_ms for input without reading a key: keys queue up
  // for ReadKey, mouse and modifier reports update the state.
  void WaitInput(int timeout_ms) { Pump(timeout_ms); }
  // The monotonic clock when ReadKey last handed out a key, whoever read it.
  int64_t last_key_ms() const { return key_taken_ms_; }
  void SetIdleHook(IdleHook hook) { idle_hook_ = std::move(hook); }
  // Called when the screen took the console's new size (every cell blank):
  // the program draws its screen anew. A resize waits while a window or a
  // screen slot is in use (what they keep belongs to the old size) and
  // comes at the key reader's next wait after they are gone.
  using ResizeHook = std::function<void()>;
  void SetResizeHook(ResizeHook hook) { resize_hook_ = std::move(hook); }
  void SetKeyHook(KeyHook hook) { key_hook_ = std::move(hook); }
  const KeyHook& key_hook() const { return key_hook_; }
  const IdleHook& idle_hook() const { return idle_hook_; }
  bool key_click() const { return key_click_; }
  void SetKeyClick(bool on) { key_click_ = on; }

  // Mouse, as the idle routine checks it.
  bool MousePresent() const { return console_.HasMouse(); }
  int mouse_col() const { return mouse_col_; }
  int mouse_row() const { return mouse_row_; }
  // The pointer's cell in the places of the origin (a hit area's).
  int mouse_col_at_origin() const { return mouse_col_ - origin_.col; }
  int mouse_row_at_origin() const { return mouse_row_ - origin_.row; }
  // Releases of the right and middle buttons so far.
  int right_releases() const { return right_releases_; }
  int middle_releases() const { return middle_releases_; }
  // A button went down and its click code is not queued yet (it comes a
  // moment later, once the buttons are up).
  bool click_pending() const { return click_start_ms_ >= 0; }

  bool CtrlHeld() { return console_.Shift().ctrl; }
  bool AltHeld() { return console_.Shift().alt; }

  void HideCursor() { screen_.ShowCursor(false); }
  void RestoreCursor() { screen_.ShowCursor(true); }
  // Back to the text mode of the start: a cleared screen, the cursor shown.
  void RestoreStartMode();
  bool EgaVgaPresent() const { return console_.HasColour(); }
  // The colours of a highlight bar (the highlighted option, the tree line,
  // the file line) on this display: as given on a colour one; black on light
  // grey, shown in reverse video, on a monochrome one, where the colours of
  // Menu.sys alone would not tell the bar from the lines beside it.
  int HighlightFg(int fg) const { return console_.HasColour() ? fg : 0; }
  int HighlightBg(int bg) const { return console_.HasColour() ? bg : 7; }
  void SetTextWindow(int x1, int y1, int x2, int y2);
  void SetBlink(bool blink) { screen_.SetBlink(blink); }

  // Shows the screen; waits while showing it.
  void Present();
  // With the terminal handed to a child: its text over the child's output,
  // and the keys read again (Console::ShowOverChild).
  void ShowOverChild() { console_.ShowOverChild(screen_); }
  void Delay(int ms);
  void PlaySound(std::initializer_list<platform::Tone> tones);

 private:
  uint8_t EditLine(int col, int row, int length, std::string_view prompt,
                   std::vector<std::string>& chars, bool capitals, bool host_text);
  // A window's cells are the whole screen's, of the size it had then.
  struct SavedWindow {
    int x1, y1, x2, y2;
    ScreenSize size;
    Screen::Cells cells;
    int cursor_col, cursor_row;
    bool cursor_visible;
    Origin before;
  };
  struct Slot {
    bool used = false;
    Screen::Cells cells;
    int cursor_col = 1, cursor_row = 1;
    bool cursor_visible = true;
  };

  // Waits at most timeout_ms for one event and turns it into key codes.
  void Pump(int timeout_ms);
  void Take(const platform::InputEvent& event);
  // Takes in every event already waiting, without waiting for more.
  void TakeWaiting();
  void OnMouse(const platform::InputEvent& event);
  void FinishMouseButtons();
  void QueueCode(uint8_t code) { queue_.push_back(code); }
  // Takes the console's size when a resize came and nothing keeps the old
  // screen; true when it did.
  bool ApplyResize();

  Console& console_;
  platform::Clock& clock_;
  platform::Speaker& speaker_;
  Screen screen_;
  std::vector<SavedWindow> windows_;
  int unsaved_windows_ = 0;
  std::array<Slot, kSlots> slots_{};

  uint8_t bar_fg_ = 15, bar_bg_ = 0, bar_high_fg_ = 0, bar_high_bg_ = 7;
  std::vector<uint8_t> option_end_keys_;
  std::vector<uint8_t> line_end_keys_;

  std::vector<uint8_t> queue_;
  // When ReadKey last handed out a key, and how many codes at the front of
  // the queue were already waiting then: the keyboard flush keeps those.
  int64_t key_taken_ms_;
  size_t waiting_at_take_ = 0;
  IdleHook idle_hook_;
  KeyHook key_hook_;
  ResizeHook resize_hook_;
  bool resize_pending_ = false;
  bool key_click_ = false;

  // Mouse: the reference cell of pointer moves, the current cell, the
  // buttons of a click being gathered and when its first button went down.
  int ref_col_ = 40, ref_row_ = 13;
  int mouse_col_ = 40, mouse_row_ = 13;
  uint8_t buttons_held_ = 0;
  uint8_t click_buttons_ = 0;
  int64_t click_start_ms_ = -1;
  int right_releases_ = 0;
  int middle_releases_ = 0;

  int text_window_[4] = {1, 1, Screen::kCols, Screen::kRows};
  Origin origin_;
};

// Sets the kit's origin for a scope and gives the one before back at its end.
class ScopedOrigin {
 public:
  ScopedOrigin(ShelfKit& kit, ShelfKit::Origin origin) : kit_(kit), before_(kit.origin()) {
    kit.SetOrigin(origin);
  }
  ~ScopedOrigin() { kit_.SetOrigin(before_); }
  ScopedOrigin(const ScopedOrigin&) = delete;
  ScopedOrigin& operator=(const ScopedOrigin&) = delete;

 private:
  ShelfKit& kit_;
  ShelfKit::Origin before_;
};

}  // namespace screenkit
