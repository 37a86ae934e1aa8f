// Option Print: the file list, the tree or the highlighted file to the
// printer, line by line, with Esc to stop.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shelfwise/state/state.h"

namespace shelfwise {

// What the print chooser offers (PrintChoice).
inline constexpr int kPrintFileList = 1;
inline constexpr int kPrintTree = 2;
inline constexpr int kPrintFile = 3;

// The widest printer line of a printed file; a longer line goes in pieces.
inline constexpr size_t kPrintedLineWidth = 255;

// Cuts a printed file's bytes into printer lines as they are read: a line
// ends at LF, at CR LF (one line end) or at a CR that no LF follows, as
// wherever the programs read text lines, and a line wider than
// kPrintedLineWidth is printed in pieces of that width. Every other byte is
// kept as it is.
class PrintedLines {
 public:
  // Appends the lines that `bytes` complete.
  void Take(std::string_view bytes, std::vector<std::string>& lines);
  // Appends what is left after the last line end: the file's last line when
  // it has no LF.
  void Finish(std::vector<std::string>& lines);

 private:
  void Add(char c, std::vector<std::string>& lines);

  std::string piece_;
  bool cr_waiting_ = false;  // a CR ended the line; an LF right after it goes with it
};

// The chooser in the prompt frame, the printer test and the printout. A
// printout stopped with Esc, Esc leaves the printer reset; one the printer
// did not take whole (a failed write, a printer command ending in failure)
// ends with the printer message, a file that cannot be read with its DOS
// error. Leaves the prompt frame open for the caller to close.
void RunPrintUtility(ShelfState& s);

}  // namespace shelfwise
