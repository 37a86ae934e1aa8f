/*
 * Turns text, window and line-input calls into cells of an in-memory screen, which reaches the
 * console only when Present runs. The output calls and InputLine share that screen's cursor: each
 * character goes through OutputChar, which wraps and scrolls by way of OutputNewLine. InputLine
 * takes its keys from ReadKeyWord, which presents before it waits, so an echoed character shows at
 * the next read. The window stack holds plain pointers and does not own the windows.
 */
#include "screenkit/viewer/kit.h"

#include <algorithm>

#include "screenkit/viewer/keys.h"

namespace screenkit {

ViewerKit::ViewerKit(Console& console, platform::Clock& clock, platform::Speaker& speaker)
    : console_(console), clock_(clock), speaker_(speaker), screen_(console.Size()) {}

void ViewerKit::WriteText(int col, int row, std::string_view text, uint8_t attr) {
  screen_.PutString(col, row, text, attr);
}

void ViewerKit::WritePlain(int col, int row, std::string_view text) {
  screen_.PutStringPlain(col, row, text);
}

void ViewerKit::FillCells(int col, int row, int count, uint8_t ch, uint8_t attr) {
  for (int i = 0; i < count; ++i) screen_.PutChar(col + i, row, ch, attr);
}

// The column moves on only for drawn characters: "a\x01b\x01c" at column 5 puts a at 5 and c at 7
// in the first attribute, and b at 6 in the second.
void ViewerKit::FlexWrite(int col, int row, std::string_view text, uint8_t first_attr,
                          uint8_t second_attr) {
  bool second = false;
  for (char c : text) {
    if (c == '\x01') {
      second = !second;
      continue;
    }
    screen_.PutChar(col++, row, static_cast<uint8_t>(c), second ? second_attr : first_attr);
  }
}

void ViewerKit::ClearScreen(uint8_t attr) {
  screen_.Clear(attr);
  screen_.SetCursor(1, 1);
}

void ViewerKit::ScrollUp(int x1, int y1, int x2, int y2, uint8_t attr) {
  // Goes from the top down so that each row is read before it is overwritten. A rectangle of one
  // row skips the loop and is just blanked.
  for (int row = y1; row < y2; ++row) {
    for (int col = x1; col <= x2; ++col) screen_.Put(col, row, screen_.Get(col, row + 1));
  }
  screen_.Fill(x1, y2, x2, y2, Cell{' ', attr});
}

void ViewerKit::ScrollDown(int x1, int y1, int x2, int y2, uint8_t attr) {
  // Goes from the bottom up; the other direction would copy the top row into every row below it.
  for (int row = y2; row > y1; --row) {
    for (int col = x1; col <= x2; ++col) screen_.Put(col, row, screen_.Get(col, row - 1));
  }
  screen_.Fill(x1, y1, x2, y1, Cell{' ', attr});
}

void ViewerKit::OutputNewLine() {
  int row = screen_.cursor_row() + 1;
  if (row > screen_.rows()) {
    ScrollUp(1, 1, screen_.cols(), screen_.rows(), kOutputAttr);
    row = screen_.rows();
  }
  screen_.SetCursor(1, row);
}

void ViewerKit::OutputChar(uint8_t ch) {
  if (ch == '\n') {
    OutputNewLine();
    return;
  }
  if (ch == '\r') {
    screen_.SetCursor(1, screen_.cursor_row());
    return;
  }
  int col = std::clamp(screen_.cursor_col(), 1, screen_.cols());
  int row = std::clamp(screen_.cursor_row(), 1, screen_.rows());
  screen_.PutChar(col, row, ch, kOutputAttr);
  // The wrap comes with the last column, not with the next character: on 80 columns an
  // 80-character text leaves the cursor at column 1 of the next row, and a '\n' after it adds an
  // empty row.
  if (col == screen_.cols()) {
    // OutputNewLine reads the row from the cursor, so the clamped position is stored first.
    screen_.SetCursor(col, row);
    OutputNewLine();
  } else {
    screen_.SetCursor(col + 1, row);
  }
}

void ViewerKit::OutputText(std::string_view text) {
  screen_.ShowCursor(true);
  for (char c : text) OutputChar(static_cast<uint8_t>(c));
}

void ViewerKit::OutputLine(std::string_view text) {
  OutputText(text);
  screen_.Fill(screen_.cursor_col(), screen_.cursor_row(), screen_.cols(), screen_.cursor_row(),
               Cell{' ', kOutputAttr});
  OutputNewLine();
}

std::string ViewerKit::InputLine(size_t max_length) {
  screen_.ShowCursor(true);
  std::string line;
  int start_col = std::clamp(screen_.cursor_col(), 1, screen_.cols());
  int start_row = std::clamp(screen_.cursor_row(), 1, screen_.rows());
  size_t shown = 0;  // characters on the screen, blanks for removed ones included
  // Paints the whole line from its start cell, counting cells across rows. With 80 columns, start
  // column 75 and 10 characters, 84 cells need 2 rows; from row 25 the screen scrolls once and the
  // start row becomes 24.
  auto redraw = [&] {
    // Keep the start row so high that the whole line and the cursor fit.
    size_t cells = static_cast<size_t>(start_col - 1) + line.size();
    int rows_needed = static_cast<int>(cells / screen_.cols()) + 1;
    while (start_row + rows_needed - 1 > screen_.rows() && start_row > 1) {
      ScrollUp(1, 1, screen_.cols(), screen_.rows(), kOutputAttr);
      --start_row;
    }
    // Runs to the longer of the old and new lengths, so that characters taken back are overwritten
    // with blanks.
    for (size_t i = 0; i < std::max(shown, line.size()); ++i) {
      size_t cell = static_cast<size_t>(start_col - 1) + i;
      uint8_t ch = i < line.size() ? static_cast<uint8_t>(line[i]) : ' ';
      screen_.PutChar(static_cast<int>(cell % screen_.cols()) + 1,
                      start_row + static_cast<int>(cell / screen_.cols()), ch, kOutputAttr);
    }
    shown = line.size();
    size_t cell = static_cast<size_t>(start_col - 1) + line.size();
    screen_.SetCursor(
        static_cast<int>(cell % screen_.cols()) + 1,
        std::min(screen_.rows(), start_row + static_cast<int>(cell / screen_.cols())));
  };
  for (;;) {
    uint16_t key = ReadKeyWord();
    uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    // The whole word is compared for Ctrl+Break, because a low byte of 0 is shared with the arrow
    // and other keys without a character.
    if (key == kKeyCtrlBreak || ch == 0x03) {
      line.clear();
      break;
    }
    if (ch == '\r') break;
    if (ch == 0x1B) {
      if (line.empty()) break;
      line.clear();
    } else if (ch == 0x08) {
      if (!line.empty()) line.pop_back();
    } else if (ch >= 0x20 && ch != 0x7F && line.size() < max_length) {
      line.push_back(static_cast<char>(ch));
    } else {
      // An ignored key, or a character past the limit, changes nothing and needs no redraw.
      continue;
    }
    redraw();
  }
  // Blanks the typed text after Ctrl+C or Ctrl+Break, which leave the loop without a redraw, and
  // puts the cursor behind the line for the line end below.
  redraw();
  OutputNewLine();
  return line;
}

void ViewerKit::ErrorBeep() {
  // What was written before the beep is seen while it sounds, as on the
  // PC's screen, not only once the sound and its delay are over.
  Present();
  const platform::Tone tone{700, 100};
  speaker_.Play(std::span<const platform::Tone>(&tone, 1));
}

void ViewerKit::PushWindow(KitWindow* window) {
  // Taking the window out first keeps it in the stack once: pushing A on [A, B] gives [B, A].
  RemoveWindow(window);
  windows_.push_back(window);
}

void ViewerKit::RemoveWindow(KitWindow* window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

}  // namespace screenkit
