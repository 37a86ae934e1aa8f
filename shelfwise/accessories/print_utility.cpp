#include "shelfwise/accessories/print_utility.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/printer.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;
using fixed_colour::kBlack, fixed_colour::kWhite, fixed_colour::kYellow;

constexpr std::string_view kListingItems = "__<D>irectory_listing__ __<T>ree_listing__";
constexpr std::string_view kFileItem = " __<F>ile__";
constexpr int kTreeBarCol = 20;
constexpr int kFileBarCol = 7;
constexpr int kBarRow = 23;
constexpr std::string_view kAbortPrompt = "Press ^Esc^ to abort or ^Enter^ to continue";
// The reading unit of a printed file.
constexpr size_t kReadChunk = 64 * 1024;

uint8_t Upper(uint8_t k) { return k >= 'a' && k <= 'z' ? static_cast<uint8_t>(k - 32) : k; }

// The chooser's bar: the file item, with the highlighted file's name, only
// from the file pane.
std::string ChooserBar(const ShelfState& s) {
  std::string bar(kListingItems);
  if (!s.DirPaneActive)
    bar += std::string(kFileItem) + EntryFileName(s, s.FilePane.PaneCurrent) + "__";
  return bar;
}

// Runs the chooser until one of its keys; false for Esc and the right
// button. Leaves the choice in PrintChoice and the bar on the screen with
// it highlighted.
bool Choose(ShelfState& s) {
  auto& kit = s.machine.kit;
  const bool files = !s.DirPaneActive;
  const int col = files ? kFileBarCol : kTreeBarCol;
  const std::string bar = ChooserBar(s);
  if (!files && s.PrintChoice == kPrintFile) s.PrintChoice = kPrintFileList;
  std::vector<uint8_t> letters = {'D', 'T', 'd', 't'};
  if (files) letters.insert(letters.end(), {'F', 'f'});
  kit.SetOptionBarEndKeys(letters);
  uint8_t k = 0;
  // The kit ends its bar at any mouse button; only the two main ones end this one.
  do {
    k = Upper(kit.OptionBar(col, kBarRow, "", bar, s.PrintChoice, true));
  } while (k != key::kEnter && k != key::kEsc && k != key::kMouseLeftButton &&
           k != key::kMouseRightButton && k != 'D' && k != 'T' && k != 'F');
  kit.SetOptionBarEndKeys({});
  if (k == key::kEsc || k == key::kMouseRightButton) return false;
  if (k == 'D') s.PrintChoice = kPrintFileList;
  if (k == 'T') s.PrintChoice = kPrintTree;
  if (k == 'F') s.PrintChoice = kPrintFile;
  kit.OptionBar(col, kBarRow, "", bar, s.PrintChoice, false);
  return true;
}

// One printout: the lines sent, the stop check after each (and while the
// printer takes nothing), and how it ended.
class Printout {
 public:
  explicit Printout(ShelfState& s) : s_(s), keep_going_([this] { return KeepGoing(); }) {}
  Printout(const Printout&) = delete;
  Printout& operator=(const Printout&) = delete;

  // False once the printout is over: stopped, or the printer failed.
  bool Text(std::string_view cp437) { return Sent(PrintTextLine(s_, cp437, keep_going_)); }
  bool Raw(std::string_view bytes) { return Sent(PrintRawLine(s_, bytes, keep_going_)); }

  // A printout cut short by something other than the user (a read error):
  // nothing of it may come out as if it were whole.
  void Abandon() {
    abandoned_ = true;
    ResetPrinter(s_);
  }

  // Ends the printout: the job printed whole, the printer reset after a
  // stop, or the printer message for a job it did not take.
  void Finish() {
    if (abandoned_) return;
    if (!stopped_ && !failed_) failed_ = Failed(EndPrintJob(s_, keep_going_)) && !stopped_;
    if (stopped_) {
      ResetPrinter(s_);
    } else if (failed_) {
      ShowError(s_, "", MessageCode::kPrinterNotOnline);
    }
  }

  bool over() const { return stopped_ || failed_ || abandoned_; }

 private:
  bool Sent(platform::DosError err) {
    if (Failed(err) && !stopped_) {
      failed_ = true;
      // A printer command would print the part it has; the job goes.
      ResetPrinter(s_);
    }
    return !over() && KeepGoing();
  }

  // A key waiting beeps and is read; Esc asks whether to abort. False
  // when the user stops the printout.
  bool KeepGoing() {
    if (stopped_) return false;
    auto& kit = s_.machine.kit;
    if (!kit.KeyPressed()) return true;
    Beep(s_);
    if (kit.ReadKey() != key::kEsc) return true;
    stopped_ = AskAbort() == key::kEsc;
    return !stopped_;
  }

  // The question on row 25, the cells under it given back afterwards.
  uint8_t AskAbort() {
    auto& kit = s_.machine.kit;
    constexpr int kFirstCol = 2;
    constexpr int kWidth = 79;
    constexpr int kShown = static_cast<int>(kAbortPrompt.size()) - 4;  // without the carets
    kit.OpenWindowAt(Layout(s_).Bottom(), kFirstCol, 25, kFirstCol + kWidth - 1, 25, kWhite, kBlack,
                     0);
    kit.PutHotKeyText(kFirstCol + (kWidth - kShown) / 2, 25, kYellow, kBlack, kWhite, kBlack,
                      kAbortPrompt);
    uint8_t k = 0;
    do {
      k = kit.ReadKey();
    } while (k != key::kEsc && k != key::kEnter);
    kit.CloseWindow();
    return k;
  }

  ShelfState& s_;
  const platform::PrinterStopCheck keep_going_;
  bool stopped_ = false;
  bool failed_ = false;
  bool abandoned_ = false;  // reported by the caller
};

void PrintFileList(ShelfState& s, Printout& out) {
  for (const FileEntry& e : ListedFiles(s)) {
    if (!out.Text(EntryLine(e, s.FileLinesShowTimes))) return;
  }
}

void PrintTree(ShelfState& s, Printout& out) {
  for (const std::string& line : s.DriveTree.TreeLines) {
    if (!out.Text(line)) return;
  }
}

// The highlighted file, its bytes as they are. A file that cannot be opened
// or read is reported with its DOS error.
void PrintFile(ShelfState& s, Printout& out) {
  if (FileListEmpty(s) || s.FilePane.PaneCurrent < 1 || s.FilePane.PaneCurrent > s.FileCount)
    return;
  platform::Dos& dos = s.machine.dos;
  const std::string name = EntryFileName(s, s.FilePane.PaneCurrent);
  int handle = -1;
  if (const platform::DosError err =
          dos.Open(WithBackslash(s.ListedPath) + name, platform::OpenMode::kRead, handle);
      Failed(err)) {
    ShowError(s, name, err);
    return;
  }
  PrintedLines cutter;
  std::vector<std::string> lines;
  std::vector<char> buffer(kReadChunk);
  platform::DosError read_err = platform::DosError::kNone;
  bool at_end = false;
  while (!at_end && !out.over()) {
    size_t done = 0;
    read_err = dos.Read(handle, buffer.data(), buffer.size(), done);
    if (Failed(read_err)) break;
    lines.clear();
    if (done == 0) {
      at_end = true;
      cutter.Finish(lines);
    } else {
      cutter.Take(std::string_view(buffer.data(), done), lines);
    }
    for (const std::string& line : lines) {
      if (!out.Raw(line)) break;
    }
  }
  (void)dos.Close(handle);  // opened for reading: nothing to lose
  if (Failed(read_err) && !out.over()) {
    out.Abandon();
    ShowError(s, name, read_err);
  }
}

}  // namespace

void PrintedLines::Add(char c, std::vector<std::string>& lines) {
  // A full piece goes only when more of its line follows, so that a line of
  // exactly the width prints no empty piece after it.
  if (piece_.size() == kPrintedLineWidth) {
    lines.push_back(std::move(piece_));
    piece_.clear();
  }
  piece_ += c;
}

void PrintedLines::Take(std::string_view bytes, std::vector<std::string>& lines) {
  for (char c : bytes) {
    const bool after_cr = cr_waiting_;
    cr_waiting_ = false;
    if (c == '\n' && after_cr) continue;  // the LF of a CR LF: the line has ended
    if (c == '\n' || c == '\r') {
      lines.push_back(std::move(piece_));
      piece_.clear();
      cr_waiting_ = c == '\r';
      continue;
    }
    Add(c, lines);
  }
}

void PrintedLines::Finish(std::vector<std::string>& lines) {
  cr_waiting_ = false;
  if (!piece_.empty()) lines.push_back(std::move(piece_));
  piece_.clear();
}

void RunPrintUtility(ShelfState& s) {
  OpenPromptFrame(s, "Print Utility");
  if (!Choose(s)) return;
  if (!PrinterReady(s)) {
    ShowError(s, "", MessageCode::kPrinterNotOnline);
    return;
  }
  Printout out(s);
  switch (s.PrintChoice) {
    case kPrintTree:
      PrintTree(s, out);
      break;
    case kPrintFile:
      PrintFile(s, out);
      break;
    default:
      PrintFileList(s, out);
      break;
  }
  out.Finish();
}

}  // namespace shelfwise
