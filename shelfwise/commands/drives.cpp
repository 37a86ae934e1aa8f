#include "shelfwise/commands/drives.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/disk_figures.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

// Codes outside a to z pass through unchanged, so Esc and the mouse buttons can still be compared
// after the call.
char Upper(uint8_t k) { return k >= 'a' && k <= 'z' ? static_cast<char>(k - 'a' + 'A') : k; }

// For text of blanks only the search gives npos, which min turns into the length, so the result is
// "" and substr does not throw.
std::string WithoutLeadingBlanks(const std::string& text) {
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::string RootOf(char letter) { return std::string{letter, ':', '\\'}; }

// The drive bar on row 23 at `position`; a typed letter of a mapped drive
// ends it at once (other letters, even between the first and the last one
// shown, do nothing). Returns the last key and leaves the choice in `choice`
// unless cancelled.
uint8_t RunDriveChooser(ShelfState& s, int& position, char& choice) {
  auto& kit = s.machine.kit;
  const std::string& letters = s.DriveLetters;
  // Both cases of each letter end the bar, since the user may type either; 'C' registers 'C' and
  // 'c'.
  std::vector<uint8_t> end_keys;
  for (char letter : letters) {
    end_keys.push_back(static_cast<uint8_t>(letter));
    end_keys.push_back(static_cast<uint8_t>(letter - 'A' + 'a'));
  }
  kit.SetOptionBarEndKeys(end_keys);
  // Centres the bar around column 41: one of 20 characters starts at column 31.
  const int col = 41 - static_cast<int>(s.DriveBar.size()) / 2;
  // The inner max keeps the upper bound at 1 when there are no letters, as clamp needs a range
  // that is not reversed.
  position = std::clamp(position, 1, std::max(1, static_cast<int>(letters.size())));
  const uint8_t k =
      static_cast<uint8_t>(Upper(kit.OptionBar(col, 23, "", s.DriveBar, position, true)));
  // Cleared before any return, so that the letters do not end the next option bar as well.
  kit.SetOptionBarEndKeys({});
  if (k == key::kEsc || k == key::kMouseRightButton) return k;
  if (const size_t typed = letters.find(static_cast<char>(k));
      k >= 'A' && k <= 'Z' && typed != std::string::npos) {
    position = static_cast<int>(typed) + 1;
    // Drawn once more on the letter, so the user sees what was chosen.
    kit.OptionBar(col, 23, "", s.DriveBar, position, false);
  }
  // Covers Enter on the highlighted drive as well as a typed letter. With no letters at all,
  // choice keeps the value the caller gave it.
  if (position >= 1 && position <= static_cast<int>(letters.size())) {
    choice = letters[position - 1];
  }
  return k;
}

// Writes one figure line of the disk-space window.
void PutFigureLine(ShelfState& s, int row, const std::string& text) {
  s.machine.kit.PutBetween(16, 64, row, Colour(s, ColourRole::kHighlightFg),
                           Colour(s, ColourRole::kHighlightBg), text);
}

}  // namespace

uint8_t SelectDrive(ShelfState& s, char purpose) {
  auto& kit = s.machine.kit;
  platform::Dos& dos = s.machine.dos;
  const char old_drive = dos.CurrentDrive();
  const std::string old_directory = dos.CurrentDirectory(old_drive);
  const char tree_drive = !s.DriveTree.TreeDrive.empty() ? s.DriveTree.TreeDrive[0]
                          : !s.CurrentPath.empty()       ? s.CurrentPath[0]
                                                         : old_drive;
  char choice = tree_drive;
  OpenPromptFrame(s, purpose == kChangeToDrive ? "Select The Drive To Change To"
                                               : "Select The Destination Drive");
  const uint8_t k = RunDriveChooser(s, s.DriveChooserPosition, choice);
  if (k == key::kEsc || k == key::kMouseRightButton) return k;
  s.SelectedDrive = choice;
  // The destination is on the tree's drive: the tree stays.
  if (choice == tree_drive && purpose != kChangeToDrive) return k;

  platform::DosError err = dos.SetCurrentDrive(choice);
  if (!Failed(err)) err = dos.ChangeDirectory(RootOf(choice));
  s.PendingIoResult = err;
  if (Failed(err)) {
    ShowError(s, RootOf(choice), err);
    (void)dos.SetCurrentDrive(old_drive);      // the old drive was entered before: it takes us back
    (void)dos.ChangeDirectory(old_directory);  // gone meanwhile: the drive's current one stays
    kit.CloseWindowsTo(0);
    return key::kEsc;
  }
  // A destination drive, entered at its root, is the chooser's to show: the
  // panes stay on the tree's drive.
  if (purpose != kChangeToDrive) {
    (void)dos.SetCurrentDrive(old_drive);  // entered a moment ago
    return k;
  }
  s.CurrentPath = dos.CurrentDirectory(choice);
  if (s.CurrentPath.empty() || s.CurrentPath.back() != '\\') s.CurrentPath += '\\';
  // Choosing the tree's drive again is how the user rescans it; floppy
  // disks change without notice, so they are always read.
  if (choice == tree_drive || choice == 'A' || choice == 'B') s.RescanWanted = true;
  LoadTree(s, s.CurrentPath + s.FileFilter);
  FindTreeEntry(s, s.CurrentPath);
  return k;
}

void ShowDiskSpace(ShelfState& s) {
  auto& kit = s.machine.kit;
  OpenPromptFrame(s, "Check available disk space on which drive ?");
  char letter = 0;
  const uint8_t k = RunDriveChooser(s, s.DiskSpaceChooserPosition, letter);
  if (k == key::kEsc || k == key::kMouseRightButton || letter == 0) {
    kit.CloseWindow();
    return;
  }
  platform::DiskFigures figures;
  if (Failed(s.machine.dos.DiskFree(letter, figures)) || figures.total_bytes == 0) {
    ShowError(s, std::string{'"', letter, '"'}, MessageCode::kDriveNotReady);
    return;
  }
  kit.CloseWindow();

  const auto total = static_cast<int64_t>(figures.total_bytes);
  const auto used = static_cast<int64_t>(figures.total_bytes -
                                         std::min(figures.all_free_bytes, figures.total_bytes));
  const auto free = static_cast<int64_t>(figures.free_bytes);
  const int width = std::max(static_cast<int>(std::to_string(total).size()) + 2,
                             static_cast<int>(FormatNumber(total, 0, 0).size()));
  OpenInfoWindow(s, std::string("Drive  \"") + letter + "\"  Disk Space");
  PutFigureLine(s, 14, FormatNumber(total, width, 1) + " Total");
  PutFigureLine(s, 15, FormatNumber(used, width, 1) + " Used ");
  kit.PutText(24, 16, Colour(s, ColourRole::kHighlightFg), Colour(s, ColourRole::kHighlightBg),
              std::string(31, '\xC4'));
  PutFigureLine(s, 17, FormatNumber(free, width, 1) + " Free ");
  WaitAnyKey(s, 19);
}

void ShowDirectoryInfo(ShelfState& s) {
  auto& kit = s.machine.kit;
  const int fg = Colour(s, ColourRole::kHighlightFg), bg = Colour(s, ColourRole::kHighlightBg);
  const DriveTreeRecord& tree = s.DriveTree;
  const int entry = std::clamp(s.TreePane.PaneCurrent, 1, std::max(1, tree.TreeCount()));
  std::string path = entry <= tree.TreeCount() ? tree.TreePaths[entry - 1] : tree.TreeDrive;

  OpenInfoWindow(s, "Directory Information");
  kit.PutText(
      22, 14, fg, bg,
      entry == 1 ? "Current directory    : " + path : "Current Directory    : " + NamePart(path));
  kit.PutText(22, 15, fg, bg, "Subdirectories       :  ");
  kit.PutText(22, 16, fg, bg, "Total Files          :  ");
  kit.PutText(22, 17, fg, bg, "Branch Size          :  ");
  kit.Present();

  // Each figure replaces the one before it whole, up to the window's edge.
  auto put_figure = [&](int row, const std::string& text) {
    std::string field = text;
    if (field.size() < 20) field.resize(20, ' ');
    kit.PutText(45, row, fg, bg, field);
  };
  BranchOptions options;
  options.progress = [&](const BranchFigures& running) {
    put_figure(15, std::to_string(running.directories));
    put_figure(16, std::to_string(running.files));
    put_figure(17, std::to_string(running.bytes));
    kit.Present();
    while (kit.KeyPressed()) {
      if (kit.ReadKey() == key::kEsc) return false;
    }
    return true;
  };
  BranchFigures figures;
  if (platform::DosError err = CountBranch(s.machine.dos, path, options, figures); Failed(err)) {
    ShowError(s, path, err);
    return;
  }
  if (figures.partial) kit.PutBetween(16, 64, 12, fg, bg, "Directory Information (partial)");
  put_figure(15, std::to_string(figures.directories));
  put_figure(16, WithoutLeadingBlanks(FormatNumber(static_cast<int64_t>(figures.files), 11, 0)));
  put_figure(17, WithoutLeadingBlanks(FormatNumber(static_cast<int64_t>(figures.bytes), 11, 1)));
  WaitAnyKey(s, 19);
}

void FreeSpaceLine(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places
  platform::DiskFigures figures;
  // A drive that cannot tell shows no free bytes.
  (void)s.machine.dos.DiskFree(0, figures);
  std::string text =
      " " + WithoutLeadingBlanks(FormatNumber(static_cast<int64_t>(figures.free_bytes), 11, 1)) +
      " Free ";
  if (text.size() < 25) {
    const size_t left = (25 - text.size()) / 2;
    text = std::string(left, ' ') + text + std::string(25 - text.size() - left, ' ');
  }
  s.machine.kit.PutBetween(3, 32, Layout(s).FooterRow(), Colour(s, ColourRole::kTextFg),
                           Colour(s, ColourRole::kScreenBg), text);
}

}  // namespace shelfwise
