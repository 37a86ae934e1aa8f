/*
 * Draws frames of character cells through ncurses and remembers what was last drawn. Open makes
 * the curses screen first, because the colour setup and the capability lookups ask whichever
 * terminal is current. Draw compares each frame with shown_, lets ShownGlyph choose a character
 * for a cell that may look different, and has PutCell turn its attribute into a colour pair and
 * curses attributes. full_ forces a whole repaint and is set by whatever makes shown_ unreliable.
 * Between Suspend and Resume ended_ is set, and drawing and resizing return without effect.
 */
#include "platform/term/output.h"

#include <curses.h>
#include <fcntl.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/cp437.h"

namespace platform {
namespace {

// PC colour -> xterm-256 index of the exact VGA colour.
constexpr int kVga256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                             240, 63, 83, 87, 203, 207, 227, 231};
// PC colour -> ANSI colour (the PC orders blue before red).
constexpr int kAnsi16[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// tigetstr gives null for a capability the terminal lacks and (char*)-1 for a name that is no
// string capability; both become an empty string. It reads the current terminal, so a screen must
// be set first.
std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

SCREEN* AsScreen(void* p) { return static_cast<SCREEN*>(p); }

}  // namespace

// Only the low four bits count, so any int is a valid index. PC colour 12, for example, gives 203
// in kVga256, 9 in kAnsi16 and 9 & 7 = 1 in kAnsi8.
int TerminalColour(ColourMode mode, int pc_colour) {
  const int c = pc_colour & 0x0F;
  switch (mode) {
    case ColourMode::kVga256:
      return kVga256[c];
    case ColourMode::kAnsi16:
      return kAnsi16[c];
    case ColourMode::kAnsi8:
      return kAnsi16[c] & 7;
    case ColourMode::kMono:
      return 0;
  }
  return 0;
}

void TermOutput::ScreenDeleter::operator()(void* screen) const { delscreen(AsScreen(screen)); }

std::unique_ptr<TermOutput> TermOutput::Open(int in_fd, int out_fd, std::string& error,
                                             const char* term_type) {
  // From here each early return destroys this object, and its destructor closes whichever streams
  // were opened.
  std::unique_ptr<TermOutput> out(new TermOutput);
  // Copies the library may close, kept from children.
  const int out_copy = fcntl(out_fd, F_DUPFD_CLOEXEC, 0);
  const int in_copy = fcntl(in_fd, F_DUPFD_CLOEXEC, 0);
  out->out_file_ = out_copy >= 0 ? fdopen(out_copy, "w") : nullptr;
  out->in_file_ = in_copy >= 0 ? fdopen(in_copy, "r") : nullptr;
  if (out->out_file_ == nullptr || out->in_file_ == nullptr) {
    // A failed fdopen leaves its descriptor open, and no stream owns it yet, so it is closed by
    // hand.
    if (out->out_file_ == nullptr && out_copy >= 0) close(out_copy);
    if (out->in_file_ == nullptr && in_copy >= 0) close(in_copy);
    error = "cannot open the terminal for drawing";
    return nullptr;
  }
  SCREEN* screen = newterm(term_type, out->out_file_, out->in_file_);
  if (screen == nullptr) {
    const char* term = getenv("TERM");
    error = std::string("unknown terminal type \"") + (term ? term : "") + "\" (set TERM)";
    return nullptr;
  }
  out->screen_.reset(screen);
  set_term(screen);
  // Keeps curses from checking the input for typed keys and cutting an update short when it finds
  // some.
  typeahead(-1);
  // Without scrolling, a character put in the bottom right cell cannot move the whole screen up.
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  out->cols_ = COLS;
  out->rows_ = LINES;
  out->SetUpColours();
  out->enter_ = Capability("smcup");
  out->leave_ = Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
  out->clear_ = Capability("clear");
  return out;
}

// endwin acts on the current screen, hence set_term first; after Suspend it has already run. The
// screen goes before the streams it was made on are closed.
TermOutput::~TermOutput() {
  if (screen_) {
    set_term(AsScreen(screen_.get()));
    if (!ended_) endwin();
    screen_.reset();
  }
  if (out_file_ != nullptr) fclose(out_file_);
  if (in_file_ != nullptr) fclose(in_file_);
}

void TermOutput::SetUpColours() {
  // The early returns below leave this mode in force.
  mode_ = ColourMode::kMono;
  // NO_COLOR (set and not empty) asks every program for no colours at all.
  const char* no_colour = getenv("NO_COLOR");
  if (no_colour != nullptr && no_colour[0] != '\0') return;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 256 && COLOR_PAIRS >= 256) {
    mode_ = ColourMode::kVga256;
  } else if (COLORS >= 16 && COLOR_PAIRS >= 256) {
    mode_ = ColourMode::kAnsi16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    mode_ = ColourMode::kAnsi8;
  } else {
    return;
  }
  // One pair for each foreground on each background: pair = bg x n + fg.
  // Pair 0 (black on black) stays the terminal's default; its cells are
  // drawn as blanks in another pair with a black background.
  const int n = mode_ == ColourMode::kAnsi8 ? 8 : 16;
  // With n = 16, white (7) on blue (1) is pair 1 * 16 + 7 = 23. PutCell computes the same numbers,
  // so the two must change together.
  for (int bg = 0; bg < n; ++bg) {
    for (int fg = 0; fg < n; ++fg) {
      const int pair = bg * n + fg;
      if (pair == 0) continue;
      init_pair(static_cast<short>(pair), static_cast<short>(TerminalColour(mode_, fg)),
                static_cast<short>(TerminalColour(mode_, bg)));
    }
  }
}

char32_t TermOutput::ShownGlyph(const TermFrame& frame, int i) const {
  const TermCell& cell = frame.cells[static_cast<size_t>(i)];
  const bool row_start = i % frame.cols == 0;
  const bool row_end = i % frame.cols == frame.cols - 1;
  if (cell.glyph == kTermWideTail) {
    // At the start of a row the index stays on the cell itself, so neither the previous row's last
    // cell nor index -1 is read.
    const TermCell& before = frame.cells[static_cast<size_t>(i - (row_start ? 0 : 1))];
    const bool drawn_with_head = !row_start && before.glyph != 0 && before.glyph != kTermWideTail &&
                                 wcwidth(static_cast<wchar_t>(before.glyph)) == 2;
    return drawn_with_head ? 0 : U' ';
  }
  if (cell.glyph == 0) return Cp437ToUnicode(cell.ch);
  const int width = wcwidth(static_cast<wchar_t>(cell.glyph));
  if (width == 1) return cell.glyph;
  // A wide character in the last column has no room for its second half, so it falls through to
  // the CP437 byte.
  if (width == 2 && !row_end && frame.cells[static_cast<size_t>(i + 1)].glyph == kTermWideTail) {
    return cell.glyph;
  }
  return Cp437ToUnicode(cell.ch);  // a half, or a character the terminal cannot place
}

// With attribute 0x9F, fg is 15 and bg is 9. While blinking is on, bit 3 of bg becomes A_BLINK and
// bg drops to 1, which is pair 31 in the 16-colour modes; with blinking off bg stays 9, pair 159.
void TermOutput::PutCell(int col, int row, TermCell cell, char32_t code_point, bool blink) {
  int fg = cell.attr & 0x0F;
  int bg = cell.attr >> 4;
  attr_t attrs = A_NORMAL;
  if (blink) {
    if (bg & 8) attrs |= A_BLINK;
    bg &= 7;
  }
  wchar_t glyph[3] = {static_cast<wchar_t>(code_point), L'\0', L'\0'};
  // The combining mark belongs to the cell's own character, so it is dropped when the CP437 byte
  // is shown instead.
  if (cell.mark != 0 && code_point == cell.glyph) glyph[1] = static_cast<wchar_t>(cell.mark);
  short pair = 0;
  switch (mode_) {
    case ColourMode::kVga256:
    case ColourMode::kAnsi16:
      pair = static_cast<short>(bg * 16 + fg);
      break;
    case ColourMode::kAnsi8:
      if (fg & 8) attrs |= A_BOLD;
      pair = static_cast<short>((bg & 7) * 8 + (fg & 7));
      break;
    case ColourMode::kMono:
      // As a monochrome adapter: dark on light is reverse, blue on black
      // underlined, bright bold, black on black nothing.
      if ((fg & 7) == 0 && (bg & 7) != 0) attrs |= A_REVERSE;
      if ((fg & 7) == 1 && (bg & 7) == 0) attrs |= A_UNDERLINE;
      if (fg & 8) attrs |= A_BOLD;
      if (fg == 0 && (bg & 7) == 0) {
        glyph[0] = L' ';
        glyph[1] = L'\0';
      }
      break;
  }
  if (mode_ != ColourMode::kMono && pair == 0) {
    // Pair 7 is colour 7 on black whether pairs are counted by 8 or by 16, and a blank shows just
    // the background.
    pair = 7;  // black on black: a blank on black
    glyph[0] = L' ';
    glyph[1] = L'\0';
  }
  cchar_t cc;
  setcchar(&cc, glyph, attrs, pair, nullptr);
  mvadd_wch(row, col, &cc);
}

void TermOutput::ShowNotice() {
  erase();
  const std::string line1 = "The screen needs a terminal of 80 x 25.";
  const std::string line2 =
      "This one has " + std::to_string(cols_) + " x " + std::to_string(rows_) + ".";
  // The length limit keeps the text from wrapping onto the next row of a narrow terminal.
  mvaddnstr(0, 0, line1.c_str(), cols_);
  if (rows_ > 1) mvaddnstr(1, 0, line2.c_str(), cols_);
  curs_set(0);
  cursor_state_ = 0;
  wnoutrefresh(stdscr);
  doupdate();
}

void TermOutput::Draw(const TermFrame& frame) {
  const size_t count = static_cast<size_t>(frame.cols) * static_cast<size_t>(frame.rows);
  if (ended_ || frame.cols <= 0 || frame.rows <= 0 || frame.cells.size() < count) return;
  set_term(AsScreen(screen_.get()));
  if (too_small()) {
    // The notice is drawn once, not on every frame; Resize sets full_ again, so a new size brings
    // a new notice or a full repaint.
    if (full_) ShowNotice();
    full_ = false;
    return;
  }
  if (frame.cols != shown_cols_ || frame.rows != shown_rows_) {
    shown_.assign(count, TermCell{});
    shown_cols_ = frame.cols;
    shown_rows_ = frame.rows;
    full_ = true;
  }
  // Blinking changes the meaning of attribute bit 7, so cells that compare equal may still look
  // different.
  const bool all = full_ || frame.blink != blink_shown_;
  if (full_) {
    erase();
    // Makes the next doupdate clear the terminal and send everything, whatever curses believes is
    // already there.
    clearok(curscr, TRUE);
  }
  // A frame larger than the terminal (a resize on its way) shows its top left.
  const int cols = std::min(frame.cols, cols_);
  const int rows = std::min(frame.rows, rows_);
  auto changed = [&](int i) {
    return frame.cells[static_cast<size_t>(i)] != shown_[static_cast<size_t>(i)];
  };
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      const int i = row * frame.cols + col;
      const TermCell cell = frame.cells[static_cast<size_t>(i)];
      // A cell beside a glyph cell that changed may have changed how it is
      // drawn (a wide character's pair made or broken).
      const bool near_glyph = cell.glyph != 0 || shown_[static_cast<size_t>(i)].glyph != 0;
      if (all || changed(i) ||
          (near_glyph &&
           ((col > 0 && changed(i - 1)) || (col + 1 < frame.cols && changed(i + 1))))) {
        const char32_t glyph = ShownGlyph(frame, i);
        // Zero marks the second half of a wide character; the first half already covers this
        // column, and writing here would destroy it.
        if (glyph != 0) PutCell(col, row, cell, glyph, frame.blink);
      }
    }
  }
  // Cells beyond the terminal's edge are recorded too, although they were not drawn; the full
  // repaint after Resize shows them once they fit.
  for (size_t i = 0; i < count; ++i) shown_[i] = frame.cells[i];
  blink_shown_ = frame.blink;
  full_ = false;
  const bool visible = frame.show_cursor && frame.cursor_col >= 1 && frame.cursor_col <= cols &&
                       frame.cursor_row >= 1 && frame.cursor_row <= rows;
  if (visible) move(frame.cursor_row - 1, frame.cursor_col - 1);
  // curs_set is called only on a change; the -1 set at the start and by Resume matches neither
  // state and forces the call.
  if (cursor_state_ != (visible ? 1 : 0)) {
    curs_set(visible ? 1 : 0);
    cursor_state_ = visible ? 1 : 0;
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TermOutput::Start() {
  if (ended_) return;
  set_term(AsScreen(screen_.get()));
  erase();
  wnoutrefresh(stdscr);
  doupdate();
  full_ = true;
}

// def_prog_mode saves the modes in force at this moment, so the program's own modes have to be set
// before the call.
void TermOutput::KeepTerminalModes() {
  set_term(AsScreen(screen_.get()));
  def_prog_mode();
}

void TermOutput::Invalidate() { full_ = true; }

void TermOutput::Resize(int cols, int rows) {
  if (ended_ || cols <= 0 || rows <= 0) return;
  set_term(AsScreen(screen_.get()));
  cols_ = cols;
  rows_ = rows;
  resizeterm(rows, cols);
  full_ = true;
}

void TermOutput::Suspend() {
  if (ended_) return;
  set_term(AsScreen(screen_.get()));
  endwin();
  ended_ = true;
}

// Nothing is sent here: the next Draw refreshes, which makes curses take the terminal back after
// endwin, and full_ repaints it whole.
void TermOutput::Resume() {
  if (!ended_) return;
  ended_ = false;
  cursor_state_ = -1;
  full_ = true;
}

}  // namespace platform
