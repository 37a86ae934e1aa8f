// The key hook: global commands and the option bar, before any pane sees the key.
#include <cctype>

#include "screenkit/shelf/kit.h"
#include "shelfwise/accessories/calculator.h"
#include "shelfwise/accessories/calendar.h"
#include "shelfwise/accessories/help.h"
#include "shelfwise/accessories/print_utility.h"
#include "shelfwise/commands/attributes.h"
#include "shelfwise/commands/drives.h"
#include "shelfwise/commands/file_ops.h"
#include "shelfwise/commands/file_ops_copy.h"
#include "shelfwise/commands/file_ops_delete.h"
#include "shelfwise/commands/launcher.h"
#include "shelfwise/commands/locate.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/panes/quick_search.h"
#include "shelfwise/panes/sort.h"
#include "shelfwise/panes/tagging.h"
#include "shelfwise/services/services.h"
#include "shelfwise/shell/main_screen.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kCtrlS = 19;
constexpr int kCopyOption = 1;
constexpr int kDeleteOption = 2;
constexpr int kRenameOption = 3;
constexpr int kMoveOption = 4;
constexpr int kNewOption = 5;
constexpr int kSpaceOption = 6;
constexpr int kPrintOption = 8;
constexpr int kDosOption = 9;

// The help screens' topic list has its own position, so the panes come
// back as they were; the idle routine leaves them alone meanwhile.
void RunHelp(ShelfState& s) {
  s.CommandBusy = true;
  ShowHelp(s);
  s.CommandBusy = false;
}

// The calendar covers the date line and the panes: the idle routine, which
// goes on running while it waits for keys, leaves both alone meanwhile.
void OpenCalendar(ShelfState& s) {
  const bool date_line_on = s.DateLineOn;
  s.DateLineOn = false;
  s.CommandBusy = true;
  RunCalendar(s);
  s.DateLineOn = date_line_on;
  s.CommandBusy = false;
}

// F4: a new drive (or the same one, read again) always ends in the
// directory pane, which shows its tree from the root.
void ChangeDrive(ShelfState& s, uint8_t& k) {
  auto& kit = s.machine.kit;
  const uint8_t last = SelectDrive(s, kChangeToDrive);
  if (last == key::kEsc || last == key::kMouseRightButton) return;
  // From the file pane the focus goes over to the new tree.
  if (!s.DirPaneActive) k = key::kLeft;
  kit.CloseWindow();
  s.ListedPath.clear();
  kit.ClearArea(4, 10, 32, Layout(s).LastItemRow(), Colour(s, ColourRole::kFrameFg),
                Colour(s, ColourRole::kScreenBg));
  s.DirPaneActive = true;
  FindTreeEntry(s, s.CurrentPath);
  FreeSpaceLine(s);
}

// Runs the global command of a hot key; false when the key is none.
bool RunHotKey(ShelfState& s, uint8_t& k) {
  auto& kit = s.machine.kit;
  switch (k) {
    case kCtrlC: {
      const screenkit::ScopedOrigin centred(kit, Layout(s).Middle());
      kit.SetKeyClick(!kit.key_click());
      kit.TimedMessage(32, 12, Colour(s, ColourRole::kHighlightFg),
                       Colour(s, ColourRole::kHighlightBg),
                       kit.key_click() ? "     Key click  ON      " : "     Key click  OFF     ");
      return true;
    }
    case kCtrlS: {
      const screenkit::ScopedOrigin centred(kit, Layout(s).Middle());
      s.SoundOn = !s.SoundOn;
      kit.TimedMessage(27, 12, Colour(s, ColourRole::kHighlightFg),
                       Colour(s, ColourRole::kHighlightBg),
                       s.SoundOn ? "        Sound ON        " : "       Sound  OFF       ");
      return true;
    }
    case 'L':
    case key::kF2:
      if (s.DirPaneActive) {
        QuickSearch(s, k);
      } else {
        LocateFile(s);
      }
      return true;
    case 'T':
    case key::kF8:
      if (s.DirPaneActive) {
        ShowDirectoryInfo(s);
        return true;
      }
      TagMenu(s);
      return true;
    case key::kF5:
      ChangeSortOrder(s);
      return true;
    case 'H':
    case key::kF1:
      RunHelp(s);
      return true;
    case 'A':
    case key::kF3:
      FileAttributes(s);
      return true;
    case key::kCtrlEnter:
      if (!s.DirPaneActive) DosCommand(s, k);
      return true;
    case 'E':
    case key::kF7:
      LaunchProgram(s, 'E', "");
      return true;
    case 'V':
    case key::kF6:
      s.DateLineOn = false;
      LaunchProgram(s, 'V', "");
      return true;
    case key::kF4:
    case key::kMouseRightMiddle:
      ChangeDrive(s, k);
      return true;
    // F10 and F9 as well, for terminals that keep Alt+F3 and Alt+F2 to
    // themselves (the Linux console switches consoles with them).
    case key::kAltF3:
    case key::kF10:
      RunCalculator(kit, s.MenuSettings.Colours, [&s] { IdleRoutine(s); });
      return true;
    case key::kAltF2:
    case key::kF9:
      OpenCalendar(s);
      return true;
    default:
      if (!IsQuickSearchKey(k)) return false;
      QuickSearch(s, k);
      return true;
  }
}

void RunOption(ShelfState& s, uint8_t& k) {
  if (s.OptionIndex == kFilterOption) {
    ChangeFileFilter(s);
  } else if (s.OptionIndex == kCopyOption) {
    CopyFiles(s);
  } else if (s.OptionIndex == kDeleteOption) {
    DeleteFiles(s);
  } else if (s.OptionIndex == kRenameOption) {
    RenameFiles(s);
  } else if (s.OptionIndex == kMoveOption) {
    MoveFiles(s);
  } else if (s.OptionIndex == kNewOption) {
    CreateNew(s);
  } else if (s.OptionIndex == kSpaceOption) {
    ShowDiskSpace(s);
  } else if (s.OptionIndex == kDosOption) {
    DosCommand(s, k);
  } else if (s.OptionIndex == kPrintOption) {
    RunPrintUtility(s);
  }
  s.machine.kit.CloseWindowsTo(0);
  if ((s.OptionIndex >= 1 && s.OptionIndex <= 5) || s.OptionIndex == 9) {
    k = 0;
    RefreshFileList(s);
    FreeSpaceLine(s);
  }
}

void RunOptionBar(ShelfState& s, uint8_t& k) {
  // A command run from the directory pane works on the highlighted directory.
  if (s.DirPaneActive) s.TreePane.PaneRemembered = s.TreePane.PaneCurrent;
  bool moved = true;
  bool run = false;
  if (k == key::kTab || k == key::kMouseRight) {
    s.OptionIndex = s.OptionIndex == 10 ? 1 : s.OptionIndex + 1;
  } else if (k == key::kShiftTab || k == key::kMouseLeft) {
    s.OptionIndex = s.OptionIndex == 1 ? 10 : s.OptionIndex - 1;
  } else if (int option = OptionOfLetter(k); option != 0) {
    s.OptionIndex = option;
    run = true;
  } else if (k == key::kEsc) {
    s.OptionIndex = kExitOption;
    run = true;
  } else {
    moved = false;
  }
  if (moved) DrawMainOptionBar(s);
  if (run || k == key::kEnter || k == key::kMouseLeftButton) RunOption(s, k);
}

}  // namespace

void DispatchKey(ShelfState& s, uint8_t& k) {
  auto& kit = s.machine.kit;
  // Whatever reader it runs under, at the screen's own places.
  const screenkit::ScopedOrigin plain(kit, {});
  if (k >= 'a' && k <= 'z') k = static_cast<uint8_t>(k - 'a' + 'A');
  kit.SetKeyHook(nullptr);
  if (!RunHotKey(s, k)) RunOptionBar(s, k);
  InstallHooks(s);
  kit.CloseWindowsTo(0);
  kit.FlushKeyboard();
  NoteInput(s);
  kit.SetTextWindow(1, 1, kit.screen().cols(), kit.screen().rows());
  s.DateLineOn = true;
}

}  // namespace shelfwise
