// The line editor of the viewer's kit: edits a text on one screen row behind
// a prompt, and asks yes/no questions.
//
// Keys: characters are inserted (Ins switches to overwriting and back; the
// first character typed replaces the text the field started with), Left,
// Right, Home and End move, Backspace and Del delete, Ctrl+Y clears the
// field. Enter accepts, Esc (and the right mouse button, and Ctrl+Break)
// quits and leaves the text as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "screenkit/viewer/colour_set.h"
#include "screenkit/viewer/kit.h"

namespace screenkit {

class LineEditor {
 public:
  LineEditor(ViewerKit& kit, const ColourSet& colours) : kit_(kit), colours_(colours) {}

  void SetForceUpper(bool on) { force_upper_ = on; }
  void SetTrimBlanks(bool on) { trim_blanks_ = on; }

  // Edits `text` at (col, row): the prompt first (in the prompt colour), the
  // field of `field_width` columns behind it (cut at column 80), holding at
  // most `max_length` characters. Returns kCmdDone with the edited text, or
  // kCmdQuit with the text unchanged.
  uint16_t ReadString(int col, int row, std::string_view prompt, size_t max_length, int field_width,
                      std::string& text);

  // Shows the question, " [", the default letter and "] " and takes Y or N in
  // either case, Enter giving the default. True only for Y; Esc gives false.
  bool YesNo(int col, int row, std::string_view question, char default_answer);

 private:
  uint8_t Attr(int role) const { return kit_.Pick(colours_[static_cast<size_t>(role)]); }

  ViewerKit& kit_;
  ColourSet colours_;
  bool force_upper_ = false;
  bool trim_blanks_ = false;
};

}  // namespace screenkit
