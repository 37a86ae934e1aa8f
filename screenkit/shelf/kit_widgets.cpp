// Option bars, line input and timed messages of the file manager's kit.
#include <algorithm>
#include <cctype>

#include "platform/cp437.h"
#include "screenkit/shelf/kit.h"

namespace screenkit {
namespace {

// In milliseconds, added to the monotonic clock in TimedMessage, so a message stays up for three
// seconds when no input arrives.
constexpr int kTimedMessageMs = 3000;

// Cuts the list at blanks; runs of blanks and blanks at either end give no empty option.
// Underscores become blanks only after the cut, which is how one option can hold several words:
// "Save_as  Quit" gives "Save as" and "Quit".
std::vector<std::string> SplitOptions(std::string_view options) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < options.size()) {
    while (i < options.size() && options[i] == ' ') ++i;
    size_t j = i;
    while (j < options.size() && options[j] != ' ') ++j;
    if (j > i) {
      std::string o(options.substr(i, j - i));
      std::replace(o.begin(), o.end(), '_', ' ');
      out.push_back(std::move(o));
    }
    i = j;
  }
  return out;
}

bool Contains(const std::vector<uint8_t>& keys, uint8_t k) {
  return std::find(keys.begin(), keys.end(), k) != keys.end();
}

}  // namespace

// Keeps the low four bits of each colour, 0 to 15, after the highlight pair has gone through
// HighlightFg and HighlightBg. The line editor depends on these too: its prompt takes the bar
// colours and its field the highlight colours.
void ShelfKit::SetOptionBarColours(int fg, int bg, int high_fg, int high_bg) {
  bar_fg_ = static_cast<uint8_t>(fg & 0x0F);
  bar_bg_ = static_cast<uint8_t>(bg & 0x0F);
  bar_high_fg_ = static_cast<uint8_t>(HighlightFg(high_fg) & 0x0F);
  bar_high_bg_ = static_cast<uint8_t>(HighlightBg(high_bg) & 0x0F);
}

int ShelfKit::OptionCount(std::string_view options) {
  return static_cast<int>(SplitOptions(options).size());
}

// Draws title and options on one row and, when `wait` is set, moves the highlight until a key ends
// the bar. `position` counts from 1 and is changed in place, so after Esc as well it names the
// option last lit; the returned key tells how the bar ended. Without `wait` the bar is drawn once
// and 0 is returned.
uint8_t ShelfKit::OptionBar(int col, int row, std::string_view title, std::string_view options,
                            int& position, bool wait) {
  const std::vector<std::string> items = SplitOptions(options);
  const int count = static_cast<int>(items.size());
  if (count == 0) return 0;
  // The wrapping below needs 1 to `count`: with three options a caller's 0 becomes 1 and a 9
  // becomes 3. The empty list has to leave first, since clamp requires an upper bound no lower
  // than 1.
  position = std::clamp(position, 1, count);
  for (;;) {
    PutText(col, row, bar_fg_, bar_bg_, title);
    int c = col + static_cast<int>(title.size());
    for (int i = 0; i < count; ++i) {
      if (i > 0) PutText(c++, row, bar_fg_, bar_bg_, " ");
      const bool high = i + 1 == position;
      PutText(c, row, high ? bar_high_fg_ : bar_fg_, high ? bar_high_bg_ : bar_bg_, items[i]);
      c += static_cast<int>(items[i].size());
    }
    if (!wait) return 0;
    const uint8_t k = ReadKey();
    if (k == key::kLeft || k == key::kMouseLeft) {
      position = position == 1 ? count : position - 1;
    } else if (k == key::kRight || k == key::kMouseRight) {
      position = position == count ? 1 : position + 1;
    } else if (k == key::kEnter || k == key::kEsc || IsMouseButton(k) ||
               Contains(option_end_keys_, k)) {
      return k;
    }
  }
}

// Edits the text byte by byte, one byte to a screen cell.
uint8_t ShelfKit::ReadLine(int col, int row, int length, std::string_view prompt, std::string& text,
                           bool capitals) {
  std::vector<std::string> chars;
  for (const char ch : text) chars.emplace_back(1, ch);
  const uint8_t k = EditLine(col, row, length, prompt, chars, capitals, false);
  if (k != key::kEsc) {
    text.clear();
    for (const std::string& ch : chars) text += ch;
  }
  return k;
}

// Hands EditLine whole UTF-8 characters, so that `length`, the cursor and the deleting keys count
// characters instead of bytes.
uint8_t ShelfKit::ReadHostLine(int col, int row, int length, std::string_view prompt,
                               std::string& text) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    const size_t len = platform::Utf8CharLength(text, i);
    chars.push_back(text.substr(i, len));
    i += len;
  }
  const uint8_t k = EditLine(col, row, length, prompt, chars, false, true);
  if (k != key::kEsc) {
    text.clear();
    for (const std::string& ch : chars) text += ch;
  }
  return k;
}

// Edits a copy of `chars`, one element to a cell, and moves it back unless Esc ended the edit.
// Shortening to `length` and upper-casing therefore reach the caller even when nothing was typed,
// but not after Esc.
uint8_t ShelfKit::EditLine(int col, int row, int length, std::string_view prompt,
                           std::vector<std::string>& chars, bool capitals, bool host_text) {
  if (length < 1) length = 1;
  const bool cursor_was_visible = screen_.cursor_visible();
  std::vector<std::string> edit = chars;
  if (edit.size() > static_cast<size_t>(length)) edit.resize(static_cast<size_t>(length));
  if (capitals) {
    for (std::string& ch : edit) {
      for (char& c : ch) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  size_t pos = edit.size();
  bool insert = true;
  PutText(col, row, bar_fg_, bar_bg_, prompt);
  const int field = col + static_cast<int>(prompt.size());
  uint8_t k = 0;
  for (;;) {
    std::string shown;
    for (const std::string& ch : edit) {
      // One cell a character: its CP437 glyph, or one that says CP437 has none.
      shown += host_text ? platform::Utf8ToCp437(ch, kNoGlyph) : ch;
    }
    shown.resize(static_cast<size_t>(length), ' ');
    PutText(field, row, bar_high_fg_, bar_high_bg_, shown);
    // In a full field `pos` may stand one past the last cell, so the cursor is held back: with
    // length 8 and pos 8 it shows on cell 7.
    screen_.SetCursor(
        ScreenCol(field + static_cast<int>(std::min(pos, static_cast<size_t>(length - 1)))),
        ScreenRow(row));
    screen_.ShowCursor(true);
    k = ReadKey();
    // Ending keys are tested before the editing ones, so a key in `line_end_keys_` ends the line
    // even if it would otherwise move, delete or type.
    if (k == key::kEnter || k == key::kEsc || IsMouseButton(k) || Contains(line_end_keys_, k))
      break;
    switch (k) {
      case key::kLeft:
        if (pos > 0) --pos;
        break;
      case key::kRight:
        if (pos < edit.size()) ++pos;
        break;
      case key::kHome:
        pos = 0;
        break;
      case key::kEnd:
        pos = edit.size();
        break;
      case key::kBackspace:
        if (pos > 0) edit.erase(edit.begin() + static_cast<std::ptrdiff_t>(--pos));
        break;
      case key::kDel:
        if (pos < edit.size()) edit.erase(edit.begin() + static_cast<std::ptrdiff_t>(pos));
        break;
      case key::kIns:
        insert = !insert;
        break;
      default:
        if (k >= 32 && k < 127) {
          char ch = static_cast<char>(k);
          if (capitals) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
          // At the end of the text overwriting has nothing to replace, so it appends like
          // inserting does. Only this branch lengthens the text, and a full field drops the
          // character.
          if (insert || pos >= edit.size()) {
            if (edit.size() < static_cast<size_t>(length)) {
              edit.insert(edit.begin() + static_cast<std::ptrdiff_t>(pos++), std::string(1, ch));
            }
          } else {
            edit[pos++] = std::string(1, ch);
          }
        }
        break;
    }
  }
  screen_.ShowCursor(cursor_was_visible);
  if (k != key::kEsc) chars = std::move(edit);
  return k;
}

// Shows the text in a window one cell larger on each side: five characters at column 10 give a
// window from column 9 to 15. Input that is already queued closes it at once, and it is left in
// the queue for a later reader.
void ShelfKit::TimedMessage(int col, int row, int fg, int bg, std::string_view text) {
  const int len = static_cast<int>(text.size());
  OpenWindow(col - 1, row - 1, col + len, row + 1, fg, bg, 2);
  PutText(col, row, fg, bg, text);
  const int64_t deadline = clock_.MonotonicMs() + kTimedMessageMs;
  for (;;) {
    if (!queue_.empty()) break;
    const int64_t left = deadline - clock_.MonotonicMs();
    if (left <= 0) break;
    // Short turns of at most 20 ms let the loop notice new input soon, and the last one is cut to
    // the time left.
    Pump(static_cast<int>(std::min<int64_t>(left, 20)));
  }
  CloseWindow();
}

}  // namespace screenkit
