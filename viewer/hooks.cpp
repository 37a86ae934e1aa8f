// The hooks through which the browser talks to the user on row 1: the
// status line, error reports, text prompts, yes/no questions and file names.
#include <algorithm>

#include "screenkit/viewer/commands.h"
#include "screenkit/viewer/line_editor.h"
#include "viewer/program.h"
#include "viewer/viewer_colours.h"

namespace lumapage {

namespace {

constexpr uint8_t kStatusPlain = 0x0F;
constexpr uint8_t kStatusTitle = 0x0E;
// Prompts, questions and errors, on every display.
constexpr uint8_t kRowOneAttr = 0x1F;
constexpr int kRowNumberCol = 58;
constexpr int kColNumberCol = 70;
constexpr size_t kShownNameLength = 64;

}  // namespace

// Redraws all of row 1 from blanks. The order of writing matters: the file name comes last, so a
// long one lies over the title.
void ViewerProgram::StatusHook(FileBrowser& browser) {
  // On a wider screen the title stays in the middle and the numbers at the
  // right edge.
  const int width = kit_.screen().cols();
  const int extra = width - screenkit::Screen::kCols;
  kit_.FillCells(1, 1, width, ' ', kStatusPlain);
  if (browser.WorkingShown()) {
    kit_.WriteText(30 + extra / 2, 1, "   ** Working **   ", kStatusTitle);
  } else {
    kit_.WriteText(26 + extra / 2, 1, "L U M A P A G E   2.0 ", kStatusTitle);
  }
  // A number too long for its place moves left rather than lose digits at
  // the screen's edge; the line number then keeps clear of the column number.
  const std::string col = "Col: " + std::to_string(browser.HorizOffset() + 1);
  // The last character must not pass column `width`. With 80 columns and no extra, "Col: " and up
  // to six digits fit from column 70; a seventh digit moves the start to 69.
  const int col_col = std::min(kColNumberCol + extra, width + 1 - static_cast<int>(col.size()));
  const std::string row = "Row: " + std::to_string(browser.TopLine());
  const int room = col_col - (kRowNumberCol + extra);
  // With 12 cells of room, an eight-digit line number makes 13 characters and starts at 70 - 1 -
  // 13 = 56, leaving column 69 blank.
  const int row_col = static_cast<int>(row.size()) <= room
                          ? kRowNumberCol + extra
                          : col_col - 1 - static_cast<int>(row.size());
  kit_.WritePlain(row_col, 1, row);
  kit_.WritePlain(col_col, 1, col);
  const std::string& name =
      browser.FileName() == kStandardInputName ? kStandardInputTitle : browser.FileName();
  // Drops the drive and directories: C:\DOCS\A.TXT shows as A.TXT. A name without a colon or
  // backslash stays whole.
  const size_t cut = name.find_last_of(":\\");
  std::string shown = cut == std::string::npos ? name : name.substr(cut + 1);
  // Without extra columns the name ends at column 65 at the latest, short of the column number at
  // 70.
  if (shown.size() > kShownNameLength + static_cast<size_t>(extra)) {
    shown.resize(kShownNameLength + static_cast<size_t>(extra));
  }
  kit_.WritePlain(2, 1, shown);
}

void ViewerProgram::ErrorHook(uint8_t /*unit*/, int& code, const std::string& message) {
  // A code with no detail, 0 or a bare class such as 20000, is passed over without a message or a
  // wait for a key.
  if (code % 10000 == 0) return;
  std::string text = message.empty() ? "Error " + std::to_string(code) : message;
  text += ",   Press any key to continue...";
  kit_.FillCells(1, 1, kit_.screen().cols(), ' ', kRowOneAttr);
  kit_.WriteText(2, 1, text, kRowOneAttr);
  kit_.ErrorBeep();
  kit_.ReadKeyWord();
}

bool ViewerProgram::PromptHook(const PromptOptions& options, std::string& answer) {
  const int width_of_row = kit_.screen().cols();
  kit_.FillCells(1, 1, width_of_row, ' ', kRowOneAttr);
  screenkit::LineEditor editor(kit_, ViewerColours);
  editor.SetForceUpper(options.upper);
  editor.SetTrimBlanks(options.trim);
  const std::string text = " " + options.prompt + " ";
  // A negative maximum becomes 0, since the cast to size_t below would make it enormous.
  const int length = std::max(0, options.max_length);
  int width = length;
  // Only the visible field shrinks, not the permitted length: on 80 columns, a 20-character prompt
  // takes 22 with its blanks, so a maximum of 100 gets a field of 58.
  if (static_cast<int>(text.size()) + length > width_of_row) {
    width = width_of_row - static_cast<int>(text.size());
  }
  // Any command but quit that ends the editor counts as an answer.
  return editor.ReadString(1, 1, text, static_cast<size_t>(length), width, answer) !=
         screenkit::kCmdQuit;
}

bool ViewerProgram::AskYesNo(const std::string& question, char default_answer) {
  kit_.FillCells(1, 1, kit_.screen().cols(), ' ', kRowOneAttr);
  screenkit::LineEditor editor(kit_, ViewerColours);
  return editor.YesNo(1, 1, question, default_answer);
}

// A directory counts as no file, and so does a name whose attributes cannot be had for whatever
// reason.
bool ViewerProgram::FileExists(const std::string& name) {
  uint8_t attr = 0;
  return dos_.GetAttributes(name, attr) == platform::DosError::kNone &&
         (attr & platform::kAttrDirectory) == 0;
}

void ViewerProgram::FileNotFound() {
  kit_.ErrorBeep();
  std::string line = "File Not Found.     Press any key to continue...";
  // Padding to the full width lets the one write below clear the rest of the row too.
  line.resize(static_cast<size_t>(kit_.screen().cols()), ' ');
  kit_.WriteText(1, 1, line, kRowOneAttr);
  kit_.ReadKeyWord();
}

// Gets a name by the selector or the prompt, then checks it according to its use. False means that
// the caller has no name to go on with; there is one try per call, with no second prompt after a
// refusal.
bool ViewerProgram::FileNameHook(const FileNameOptions& options, const std::string& /*extension*/,
                                 std::string& name) {
  if (options.code == kNewFilePromptCode) {
    // A selector that isn't set is reported just like one that returns false, while a prompt that
    // is quit below ends without a message.
    if (!select_new_file_ || !select_new_file_(options.Prompt(), name)) {
      FileNotFound();
      return false;
    }
  } else if (!PromptHook(options.Prompt(), name)) {
    return false;
  }
  // Writing is decided first, so `must_exist` has no say here: a new name passes at once, an
  // existing one needs a yes, with N as the default.
  if (options.writing) {
    return FileExists(name) ? AskYesNo("File exists. Overwrite it?", 'N') : true;
  }
  if (!options.must_exist || FileExists(name)) return true;
  FileNotFound();
  return false;
}

}  // namespace lumapage
