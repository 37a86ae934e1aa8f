// The "File Attributes" chooser and the attribute dialog.
#include "shelfwise/commands/attributes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/tagging.h"
#include "shelfwise/services/host_name.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;
using fixed_colour::kBlack, fixed_colour::kWhite, fixed_colour::kYellow;

constexpr std::string_view kShowAttributes = "_(D)isplay_file_attributes_";
constexpr std::string_view kShowTimes = "_(D)isplay_file_times_";
constexpr std::string_view kChangeOption = " _(C)hange_attributes_ ";
constexpr int kDisplay = 1;
constexpr int kChange = 2;

constexpr uint8_t kSettable = platform::kAttrReadOnly | platform::kAttrHidden |
                              platform::kAttrSystem | platform::kAttrArchive;
// The switches of the dialog from left to right, each under its label.
constexpr std::array<uint8_t, 4> kSwitchBits = {platform::kAttrReadOnly, platform::kAttrHidden,
                                                platform::kAttrSystem, platform::kAttrArchive};
constexpr std::string_view kYes = "__YES___";
constexpr std::string_view kNo = "___NO___";
constexpr std::string_view kNotApplicable = "__N/A__";

uint8_t Upper(uint8_t k) { return k >= 'a' && k <= 'z' ? static_cast<uint8_t>(k - 32) : k; }

void SetPromptColours(ShelfState& s) {
  s.machine.kit.SetOptionBarColours(Colour(s, ColourRole::kHighlightFg),
                                    Colour(s, ColourRole::kHighlightBg), kWhite, kBlack);
}

// What the dialog offers: the bits it starts from, the switches Space may
// not turn (they only beep), and a directory's System shown as N/A.
struct DialogSetup {
  uint8_t bits = 0;
  uint8_t locked = 0;
  bool directory = false;
};

std::string SwitchBar(const DialogSetup& d, uint8_t bits) {
  std::string bar;
  for (size_t i = 0; i < kSwitchBits.size(); ++i) {
    const uint8_t bit = kSwitchBits[i];
    if (i > 0) bar += ' ';
    if (d.directory && bit == platform::kAttrSystem) {
      bar += kNotApplicable;
    } else {
      bar += (bits & bit) != 0 ? kYes : kNo;
    }
    // The kit puts one blank between options; Readonly's label is wider,
    // so its switch carries a second one to keep Hidden's under its label.
    if (i == 0) bar += '_';
  }
  return bar;
}

// The switches on row 16 of the open information window until Enter (the
// chosen bits, true) or Esc (false). Locked bits keep the value they start
// with.
bool RunDialog(ShelfState& s, const DialogSetup& d, uint8_t& chosen) {
  auto& kit = s.machine.kit;
  const int fg = Colour(s, ColourRole::kHighlightFg);
  const int bg = Colour(s, ColourRole::kHighlightBg);
  kit.PutText(16, 15, fg, bg, "Directory   Readonly   Hidden   System   Archive ");
  kit.PutText(19, 16, fg, bg, d.directory ? "YES" : "NO");
  kit.PutHotKeyText(15, 19, kYellow, kBlack, kWhite, kBlack,
                    "^Esc^ Quit       ^Space^ Toggle       ^Enter^ Accept");
  SetPromptColours(s);
  uint8_t bits = d.bits;
  int position = 1;
  for (;;) {
    kit.SetOptionBarEndKeys({key::kSpace});
    const uint8_t k = kit.OptionBar(28, 16, "", SwitchBar(d, bits), position, true);
    kit.SetOptionBarEndKeys({});
    if (k == key::kSpace) {
      const uint8_t bit = kSwitchBits[static_cast<size_t>(position - 1)];
      if ((d.locked & bit) != 0) {
        Beep(s);
      } else {
        bits ^= bit;
      }
      continue;
    }
    if (k == key::kEnter || k == key::kMouseLeftButton) {
      chosen = bits;
      return true;
    }
    if (k == key::kEsc || k == key::kMouseRightButton) return false;
  }
}

// Gives `path` the settable bits `want`, writing nothing when it has them
// already, so that an unchanged file on a read-only disk is no error. A
// write that fails half-way (read-only set, hidden refused where the file
// system keeps no attributes of its own) is undone, so that nothing the user
// did not get is left changed.
platform::DosError WriteChanges(platform::Dos& dos, const std::string& path, uint8_t before,
                                uint8_t want) {
  before &= kSettable;
  want &= kSettable;
  if (want == before) return platform::DosError::kNone;
  const platform::DosError err = dos.SetAttributes(path, want);
  if (platform::Failed(err)) (void)dos.SetAttributes(path, before);  // the first error is told
  return err;
}

// Every tagged file, in list order. False when the dialog was left with Esc.
bool ChangeTagged(ShelfState& s) {
  OpenInfoWindow(s, "Change Attributes For  > ALL THE Tagged Files");
  uint8_t chosen = 0;
  if (!RunDialog(s, DialogSetup{}, chosen)) return false;
  platform::Dos& dos = s.machine.dos;
  for (int entry : s.TaggedList) {
    const std::string path =
        WithBackslash(s.ListedPath) + s.FileEntries[static_cast<size_t>(entry - 1)].name;
    uint8_t before = 0;
    if (platform::Failed(dos.GetAttributes(path, before))) continue;
    const uint8_t fixed = dos.FixedAttributes(path);
    const uint8_t want = static_cast<uint8_t>((chosen & ~fixed) | (before & fixed));
    // A file that cannot take the set keeps what it had; the others are
    // still changed, and no message stops the run.
    (void)WriteChanges(dos, path, before, want);
  }
  return true;
}

// The host's own name of the file or directory, on the free row under the
// title, when it says more than the DOS name in the title (an alias such as
// QUARTE~7.TXT); centred, and cut where it is wider than the window.
void ShowHostName(ShelfState& s, const std::string& path) {
  std::string host;
  if (platform::Failed(s.machine.dos.ResolvePath(path, host))) return;
  const std::string name = platform::LastHostName(host);
  if (!HostNameDiffers(name, NameAndExt(path))) return;
  constexpr int kFirst = 16;  // the window's inside, columns 16 to 64
  constexpr int kRoom = 49;
  const int width = std::min(kRoom, HostNameCells(name));
  const uint8_t attr =
      screenkit::Attr(Colour(s, ColourRole::kHighlightFg), Colour(s, ColourRole::kHighlightBg));
  auto& kit = s.machine.kit;
  DrawHostName(kit.screen(), kit.ScreenRow(14), kit.ScreenCol(kFirst + (kRoom - width) / 2), width,
               name, attr);
}

// The highlighted directory (path without its trailing backslash) or file.
// False when the dialog was left with Esc.
bool ChangeOne(ShelfState& s, const std::string& path) {
  platform::Dos& dos = s.machine.dos;
  uint8_t before = 0;
  if (const platform::DosError err = dos.GetAttributes(path, before); platform::Failed(err)) {
    ShowError(s, path, err);
    return true;
  }
  DialogSetup d;
  d.directory = (before & platform::kAttrDirectory) != 0;
  d.bits = before & kSettable;
  d.locked = dos.FixedAttributes(path);
  // A directory's System cannot be changed here; it keeps the bit it has.
  if (d.directory) d.locked |= platform::kAttrSystem;
  OpenInfoWindow(s, "Change Attributes for  > " + NameAndExt(path));
  ShowHostName(s, path);
  uint8_t chosen = 0;
  if (!RunDialog(s, d, chosen)) return false;
  if (const platform::DosError err = WriteChanges(dos, path, before, chosen);
      platform::Failed(err)) {
    ShowError(s, path, err);
  }
  return true;
}

void ChangeAttributes(ShelfState& s) {
  auto& kit = s.machine.kit;
  int target = kHighlightedFile;
  std::string path;
  if (s.DirPaneActive) {
    const DriveTreeRecord& tree = s.DriveTree;
    const int entry = s.TreePane.PaneCurrent;
    if (entry < 1 || entry > tree.TreeCount()) return;
    s.CurrentPath = WithBackslash(tree.TreePaths[static_cast<size_t>(entry - 1)]);
    if (s.CurrentPath.size() == 3) {
      OpenPromptFrame(s, "Change File Attributes");
      ShowError(s, "", MessageCode::kRootAttributes);
      return;
    }
    path = s.CurrentPath.substr(0, s.CurrentPath.size() - 1);
  } else {
    const int tagged = CountTagged(s);
    OpenPromptFrame(s, "Change File Attributes");
    target = AskTaggedOrHighlighted(s, tagged > 0);
    kit.CloseWindow();
    if (const int entry = s.FilePane.PaneCurrent; entry >= 1 && entry <= s.FileCount) {
      path = WithBackslash(s.ListedPath) + s.FileEntries[static_cast<size_t>(entry - 1)].name;
    }
  }
  // The list is read again after a change, a read error and Esc at the
  // target question, so that the attribute column shows what is on the disk;
  // Esc in the dialog changed nothing.
  bool reread = true;
  if (target == kTaggedFiles) {
    reread = ChangeTagged(s);
  } else if (target == kHighlightedFile && !path.empty()) {
    reread = ChangeOne(s, path);
  }
  if (!reread) return;
  kit.CloseWindowsTo(0);
  RefreshFileList(s);
}

// Display: the other column mode, its label over the file pane, and the
// list drawn again with it.
void SwitchColumn(ShelfState& s) {
  auto& kit = s.machine.kit;
  s.ShowTimes = !s.ShowTimes;
  kit.CloseWindowsTo(0);
  const std::string_view label = s.ShowTimes ? "Time" : "Attr";
  // In the colours of the rest of the heading, which the main screen draws
  // the same way when the focus moves.
  if (s.DirPaneActive) {
    kit.PutText(73, 8, Colour(s, ColourRole::kTextFg), Colour(s, ColourRole::kScreenBg), label);
  } else {
    kit.PutText(73, 8, Colour(s, ColourRole::kHighlightFg), Colour(s, ColourRole::kHighlightBg),
                label);
  }
  RefreshFileList(s);
}

}  // namespace

void FileAttributes(ShelfState& s) {
  if (!s.DirPaneActive && FileListEmpty(s)) return;
  auto& kit = s.machine.kit;
  OpenPromptFrame(s, "File Attributes");
  SetPromptColours(s);
  const std::string bar =
      std::string(s.ShowTimes ? kShowAttributes : kShowTimes) + std::string(kChangeOption);
  kit.SetOptionBarEndKeys({'D', 'C', 'd', 'c'});
  const uint8_t k = Upper(kit.OptionBar(19, 23, "", bar, s.AttributeChooserPosition, true));
  kit.SetOptionBarEndKeys({});
  if (k == key::kEsc || k == key::kMouseRightButton) return;
  if (k == 'D') s.AttributeChooserPosition = kDisplay;
  if (k == 'C') s.AttributeChooserPosition = kChange;
  if (s.AttributeChooserPosition == kChange) {
    ChangeAttributes(s);
  } else {
    SwitchColumn(s);
  }
}

}  // namespace shelfwise
