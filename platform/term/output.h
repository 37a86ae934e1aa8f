// The screen on the terminal, drawn with ncursesw: cells of a CP437
// character and a PC attribute byte (80 x 25, or as many as the program's
// screen has), at the top left of the terminal.
//
// CP437 goes to Unicode through platform/cp437.h. The 16 PC colours are the
// exact VGA colours through xterm-256 indices where the terminal has 256
// colours, else the 16 ANSI colours, else the 8 (bright foregrounds as bold);
// a terminal of fewer than 8 colours, or any terminal while NO_COLOR is set
// and not empty, shows reverse, bold and underline as a monochrome adapter
// would. Attribute bit 7 is a bright background while
// blinking is off and a blinking character on the dark background while it
// is on. Only cells that changed since the last draw are handed to ncurses,
// which sends only what differs on the terminal. A terminal smaller than the
// screen shows a short notice instead, until it is large enough.
//
// Nothing here reads input: the keys come from the terminal device through
// the decoder.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

// A cell as the screen holds it (screenkit/core/screen.h): a CP437 byte and
// an attribute, or a code point of its own (`glyph`, with one combining
// `mark`) where CP437 has none; kTermWideTail is the second cell of a wide
// character, which is drawn with its first cell.
inline constexpr char32_t kTermWideTail = 0x110000;

struct TermCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  char32_t glyph = 0;
  char32_t mark = 0;
  bool operator==(const TermCell&) const = default;
};

struct TermFrame {
  // The least terminal the screen is drawn on.
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;
  int cols = kCols;
  int rows = kRows;
  std::span<const TermCell> cells;  // cols x rows, row by row
  int cursor_col = 1;               // 1-based
  int cursor_row = 1;
  bool show_cursor = true;
  bool blink = true;
};

// How colours reach the terminal.
enum class ColourMode : uint8_t { kMono, kAnsi8, kAnsi16, kVga256 };

// The terminal colour index of a PC colour in a mode (for kAnsi8 the low
// three bits; brightness is bold there).
int TerminalColour(ColourMode mode, int pc_colour);

class TermOutput {
 public:
  // Starts ncursesw on the terminal of type `term_type` (null: TERM names
  // it). On failure returns null and says why in `error`.
  static std::unique_ptr<TermOutput> Open(int in_fd, int out_fd, std::string& error,
                                          const char* term_type = nullptr);
  ~TermOutput();  // ends ncurses: normal screen, cursor shown

  TermOutput(const TermOutput&) = delete;
  TermOutput& operator=(const TermOutput&) = delete;

  // Sends what ncurses did not send yet (the alternate screen after the
  // start), so that later bytes written to the terminal land after it.
  void Start();
  // The terminal modes now in force are the program's: the library goes
  // back to them whenever it takes the terminal again.
  void KeepTerminalModes();
  void Draw(const TermFrame& frame);
  // The next Draw sends every cell (after a resize, a stop, a child).
  void Invalidate();
  // The terminal has this size now.
  void Resize(int cols, int rows);
  // Hands the terminal over (normal screen, cursor shown) and takes it back.
  void Suspend();
  void Resume();

  ColourMode colour_mode() const { return mode_; }
  bool too_small() const { return cols_ < TermFrame::kCols || rows_ < TermFrame::kRows; }

  // Control strings of the terminal type: entering the program's screen
  // (alternate screen), and leaving it with the cursor shown and the
  // attributes reset. Used for the restore path of the signal handlers.
  const std::string& enter_sequence() const { return enter_; }
  const std::string& leave_sequence() const { return leave_; }
  // Clears the screen in view and homes the cursor.
  const std::string& clear_sequence() const { return clear_; }

 private:
  TermOutput() = default;
  void SetUpColours();
  // Draws one cell; `code_point` is the glyph it shows (a wide character's
  // takes this cell and the next).
  void PutCell(int col, int row, TermCell cell, char32_t code_point, bool blink);
  // The glyph cell i of the frame shows: its own code point where it stands
  // whole (a wide one followed by its second cell, a narrow one that is one
  // column wide), else its CP437 byte's; 0 for the second cell of a wide
  // character drawn with the first.
  char32_t ShownGlyph(const TermFrame& frame, int i) const;
  void ShowNotice();

  struct ScreenDeleter {
    void operator()(void* screen) const;
  };
  std::unique_ptr<void, ScreenDeleter> screen_;
  FILE* out_file_ = nullptr;
  FILE* in_file_ = nullptr;
  ColourMode mode_ = ColourMode::kMono;
  int cols_ = TermFrame::kCols;
  int rows_ = TermFrame::kRows;
  // What the terminal shows, and the size of the frame it came from.
  std::vector<TermCell> shown_;
  int shown_cols_ = 0;
  int shown_rows_ = 0;
  bool blink_shown_ = true;
  bool full_ = true;
  bool ended_ = false;
  int cursor_state_ = -1;  // what curs_set was last given
  std::string enter_;
  std::string leave_;
  std::string clear_;
};

}  // namespace platform
