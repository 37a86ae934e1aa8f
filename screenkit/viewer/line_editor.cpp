/*
 * Runs two modal prompts on one screen row, a text field and a yes/no question. Each draws its
 * prompt, then loops over redrawing the field, reading a key word from the kit and acting on it
 * until a key accepts or quits. The kit's reader presents the screen before it waits, so the loops
 * only write cells and place the cursor. Both hide the cursor on the way out, whatever its state
 * was before.
 */
#include "screenkit/viewer/line_editor.h"

#include <algorithm>

#include "screenkit/viewer/commands.h"
#include "screenkit/viewer/keys.h"

namespace screenkit {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only blanks at the ends go; inner ones stay, and a text of nothing but blanks becomes empty.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Esc is recognised by its character alone, whatever the scan code; the other two need the whole
// word to match.
bool Quits(uint16_t key) {
  return (key & 0xFF) == 0x1B || key == kKeyMouseRight || key == kKeyCtrlBreak;
}

}  // namespace

uint16_t LineEditor::ReadString(int col, int row, std::string_view prompt, size_t max_length,
                                int field_width, std::string& text) {
  const uint8_t prompt_attr = Attr(colour_role::kPrompt);
  const uint8_t field_attr = Attr(colour_role::kSelectedField);
  kit_.WriteText(col, row, prompt, prompt_attr);
  const int field_col = col + static_cast<int>(prompt.size());
  // A field at column 11 gets at most 81 - 11 = 70 columns. The lower bound of 1 keeps the scroll
  // arithmetic in draw valid when the prompt leaves no room.
  const int width = std::max(1, std::min(field_width, Screen::kCols + 1 - field_col));

  // All editing happens on this copy, and text is assigned only on Enter, which is how quitting
  // leaves it unchanged.
  std::string edit = text.substr(0, std::min(text.size(), max_length));
  if (force_upper_) std::transform(edit.begin(), edit.end(), edit.begin(), Upper);
  size_t pos = edit.size();
  size_t scroll = 0;
  bool insert = true;
  bool first_key = true;

  // Shifts the visible part just far enough to hold the cursor. With a width of 10 and 10
  // characters typed, pos 10 moves scroll to 1 and the cursor stands in the field's last column,
  // behind the text.
  auto draw = [&] {
    const size_t w = static_cast<size_t>(width);
    if (pos < scroll) scroll = pos;
    if (pos >= scroll + w) scroll = pos - w + 1;
    std::string shown = edit.substr(std::min(scroll, edit.size()), w);
    shown.resize(w, ' ');
    kit_.WriteText(field_col, row, shown, field_attr);
    kit_.SetCursor(field_col + static_cast<int>(pos - scroll), row);
  };

  kit_.ShowCursor();
  uint16_t result = kCmdQuit;
  for (;;) {
    draw();
    const uint16_t key = kit_.ReadKeyWord();
    const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    const bool was_first = first_key;
    // Any key uses up the first-key state, so pressing End or Left before typing keeps the old
    // text for editing.
    first_key = false;
    if (Quits(key)) break;
    if (ch == '\r') {
      text = trim_blanks_ ? Trim(edit) : edit;
      result = kCmdDone;
      break;
    }
    if (ch == 0x08) {
      if (pos > 0) edit.erase(--pos, 1);
    } else if (ch == 0x19) {
      edit.clear();
      pos = 0;
    } else if (key == kKeyLeft) {
      if (pos > 0) --pos;
    } else if (key == kKeyRight) {
      if (pos < edit.size()) ++pos;
    } else if (key == kKeyHome) {
      pos = 0;
    } else if (key == kKeyEnd) {
      pos = edit.size();
    } else if (key == kKeyDel) {
      if (pos < edit.size()) edit.erase(pos, 1);
    } else if (key == kKeyIns) {
      insert = !insert;
    } else if (ch >= 0x20 && ch != 0x7F) {
      if (was_first) {
        edit.clear();
        pos = 0;
      }
      char c = static_cast<char>(ch);
      if (force_upper_) c = Upper(c);
      // Overwriting at the end of the text lengthens it, so it goes through the same length check
      // as inserting; within the text the length does not change.
      if (insert || pos >= edit.size()) {
        if (edit.size() < max_length) edit.insert(pos++, 1, c);
      } else {
        edit[pos++] = c;
      }
    }
  }
  kit_.HideCursor();
  return result;
}

bool LineEditor::YesNo(int col, int row, std::string_view question, char default_answer) {
  // Any default other than Y or y counts as N.
  const char fallback = Upper(default_answer) == 'Y' ? 'Y' : 'N';
  std::string shown(question);
  shown += " [";
  shown += fallback;
  shown += "] ";
  kit_.WriteText(col, row, shown, Attr(colour_role::kPrompt));
  const int answer_col = col + static_cast<int>(shown.size());
  const uint8_t field_attr = Attr(colour_role::kSelectedField);
  kit_.ShowCursor();
  // Stays 0 when the question is quit; then no answer is drawn and the result is false, as for N.
  char answer = 0;
  for (;;) {
    kit_.WriteText(answer_col, row, std::string(1, fallback), field_attr);
    kit_.SetCursor(answer_col, row);
    const uint16_t key = kit_.ReadKeyWord();
    const char c = Upper(static_cast<char>(key & 0xFF));
    if (Quits(key)) break;
    if (c == '\r') {
      answer = fallback;
      break;
    }
    if (c == 'Y' || c == 'N') {
      answer = c;
      break;
    }
  }
  if (answer != 0) kit_.WriteText(answer_col, row, std::string(1, answer), field_attr);
  kit_.HideCursor();
  return answer == 'Y';
}

}  // namespace screenkit
