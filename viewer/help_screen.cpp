// The help screen: the help window over the whole screen with two columns
// of headings and command lines; any key takes it away again.
#include <string>
#include <string_view>

#include "viewer/program.h"
#include "viewer/viewer_colours.h"

namespace lumapage {

namespace {

struct HelpLine {
  bool heading;
  std::string_view text;
};

constexpr HelpLine kLeftColumn[] = {
    {true, "   Cursor Movement Commands  "},
    {false, "\x18,\x19,\x1A,\x1B    - scroll one row/col"},
    {false, "Ctrl \x1A,\x1B   - scroll 10 cols"},
    {false, "Home       - scroll to column 1"},
    {false, "End        - scroll to last column"},
    {false, "PgUp       - up one screenful"},
    {false, "PgDn       - down one screenful"},
    {false, "Ctrl PgUp  - to top of file"},
    {false, "Ctrl PgDn  - to end of file"},
    {false, "Ctrl J L   - go to line number"},
    {true, "       Block Commands        "},
    {false, "Ctrl K B - begin block at top line"},
    {false, "Ctrl K K - end block at top line"},
    {false, "Ctrl B K - end block at bottom line"},
    {false, "Ctrl Q B - go to start of block"},
    {false, "Ctrl Q K - go to end of block"},
    {false, "Ctrl K H - hide block"},
    {false, "Ctrl K W - write block to file"},
    {false, "Ctrl K P - print block"},
};

constexpr HelpLine kRightColumn[] = {
    {true, "       Search Commands       "},
    {false, "Ctrl Q F - search for string"},
    {false, "           options: B-backward"},
    {false, "                    U-ignore case"},
    {false, "Ctrl L   - repeat last search"},
    {true, "           Markers           "},
    {false, "Ctrl K 0..3 - set marker"},
    {false, "Ctrl Q 0..3 - goto marker"},
    {true, "    Mode Change Commands     "},
    {false, "^H  - hex mode toggle"},
    {false, "^QH - strip high-bit toggle"},
    {false, "^QT - tab expand toggle"},
    {true, "        Miscellaneous        "},
    {false, "F1 - help"},
    {false, "F3 - new file"},
};

constexpr int kHeadingField = 35;

// Writes a column of the help text from interior row 1: a heading two rows
// below the line before it (the first one on row 1), any other line one row
// below.
template <size_t N>
void WriteColumn(screenkit::KitWindow& window, int col, const HelpLine (&lines)[N],
                 uint8_t heading_attr, uint8_t text_attr) {
  int row = 0;
  for (size_t i = 0; i < N; ++i) {
    const HelpLine& line = lines[i];
    if (line.heading) {
      row = i == 0 ? 1 : row + 2;
      std::string field(kHeadingField, ' ');
      const size_t start = (kHeadingField - line.text.size()) / 2;
      field.replace(start, line.text.size(), line.text);
      window.WriteAt(row, col, field, heading_attr);
    } else {
      ++row;
      window.WriteAt(row, col, line.text, text_attr);
    }
  }
}

}  // namespace

void ViewerProgram::DrawHelp() {
  const uint8_t heading_attr = kit_.PickByDisplay(ViewerColours[6].colour, ViewerColours[3].mono);
  const uint8_t text_attr = kit_.Pick(ViewerColours[0]);
  help_->Draw();
  help_->Clear();
  WriteColumn(*help_, 3, kLeftColumn, heading_attr, text_attr);
  WriteColumn(*help_, 42, kRightColumn, heading_attr, text_attr);
}

void ViewerProgram::HelpHook(uint8_t /*unit*/, screenkit::CommandWindow& /*window*/,
                             uint16_t /*index*/) {
  DrawHelp();
  kit_.ReadKeyWord();
  help_->Erase();
}

}  // namespace lumapage
