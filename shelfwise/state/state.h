// The shared state of one run of the file manager, and the services it runs
// on. One plain struct, owned by the program's entry and passed by reference.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos/errors.h"
#include "shelfwise/state/colours.h"
#include "shelfwise/state/pane_types.h"
#include "shelfwise/state/tag_set.h"

namespace platform {
class Dos;
class Printer;
}  // namespace platform
namespace screenkit {
class ShelfKit;
}  // namespace screenkit

namespace shelfwise {

// What Menu.sys holds, and what is derived from it at start.
struct MenuSettingsRecord {
  double SaverIdleSeconds = 0;
  int32_t SaverStepMs = 0;
  std::array<int, 7> Colours{};  // by ColourRole, colour 1 at [0]
  uint16_t AlarmMonth = 0;
  uint16_t AlarmDay = 0;
  uint16_t AlarmYear = 0;
  uint16_t AlarmHour = 0;
  uint16_t AlarmMinute = 0;
  std::string AlarmText;  // at most 255 characters
  std::string SaverText;  // at most 80 characters
  bool AlarmArmed = false;
  std::string TodayText;
  int TodayYear = 0;
  int TodayMonth = 0;
  int TodayDay = 0;
};

// The services one run uses; tests put fakes behind them.
struct Machine {
  screenkit::ShelfKit& kit;
  platform::Dos& dos;
  platform::Clock& clock;
  platform::Printer& printer;
};

// What the floors below the shell ask of it; the shell fills it in at start.
struct ShellServices {
  // Puts the shell's key and idle hooks back on the kit: a command run from
  // a pane's key loop may have left others there.
  std::function<void()> install_hooks;
};

// Options of the option bar (OptionIndex, 1 to 10) that others ask after:
// Filter, and Esc, which ends the program.
inline constexpr int kFilterOption = 7;
inline constexpr int kExitOption = 10;

// The sort orders in the order of the sort menu (1 to 5).
enum class SortKey { kName = 1, kExtension, kSize, kDate, kUnsorted };

struct ShelfState {
  explicit ShelfState(Machine m) : machine(m) {}

  Machine machine;
  ShellServices shell;

  MenuSettingsRecord MenuSettings;

  // Shared by the commands.
  std::string MenuDirectory;
  // The host directory of the files the file manager keeps for itself (the
  // tree caches and the journals of copies under way), from SHELFWISE_CACHE;
  // empty: the menu directory holds them.
  std::string CacheDirectory;
  std::string CurrentPath;
  std::string DriveLetters;
  std::string DriveBar;
  bool SoundOn = true;
  // The member DosError hides the type's name in here: spell it platform::DosError.
  platform::DosError PendingIoResult = platform::DosError::kNone;
  platform::DosError DosError = platform::DosError::kNone;  // the error of the last DOS search

  // Main screen.
  bool DirPaneActive = true;
  int OptionIndex = 1;
  bool DateLineOn = true;
  bool CommandBusy = false;
  bool TreeWaiting = false;
  platform::ClockReading LastInputTime;
  // The monotonic clock at LastInputTime: idle time is measured on it, so
  // that midnight or a change of the wall clock neither starts nor holds
  // off the screen saver.
  int64_t LastInputMs = 0;
  int RememberedMouseCol = 0;
  int RememberedMouseRow = 0;
  int RememberedRightReleases = 0;
  int RememberedMiddleReleases = 0;
  int64_t LastIdleMs = -1;  // local time of the previous idle call, for the hourly beep

  // File pane and choosers.
  std::string FileFilter = "*.*";
  SortKey SortOrder = SortKey::kName;
  bool SortDescending = false;
  std::string ListedPath;
  std::string RememberedCommand;
  std::string RememberedLocate;
  // Shared by the drive change and the choice of a destination drive.
  int DriveChooserPosition = 1;
  int DiskSpaceChooserPosition = 1;
  // The letter the drive chooser gave last.
  char SelectedDrive = 0;
  int AttributeChooserPosition = 1;
  int LocateChooserPosition = 1;
  // What the print chooser printed last (1 file list, 2 tree, 3 file).
  int PrintChoice = 1;
  int SortDirectionPosition = 1;
  bool RescanWanted = true;

  // Panes: the drive tree, the file list, and the panes' positions and
  // tags. Entry numbers count from 1.
  DriveTreeRecord DriveTree;
  // The walked trees whose cache file could not be written, by drive letter:
  // each stands in for its drive's (stale) cache file until a later walk
  // writes one.
  std::map<char, DriveTreeRecord> UnwrittenTrees;
  std::vector<FileEntry> FileEntries;
  int FileCount = 0;
  uint64_t ListedBytes = 0;
  int FileLongestLine = 0;
  // The last column of the listed entries' lines: times (ShowTimes when the
  // list was read), else attribute letters.
  bool FileLinesShowTimes = true;
  bool ShowTimes = true;  // the last column shows times, else attribute letters
  // The two panes' positions, each its own whichever has the focus: the
  // directory pane's highlight is the tree's current entry, which the file
  // pane lists.
  PaneCursor TreePane;
  FilePaneRecord FilePane;
  // The files the last CountTagged took for a command (tagging.h): the
  // tagged entries in list order (the highlighted one alone when none is
  // tagged), their number and their bytes.
  std::vector<int> TaggedList;
  int TaggedCount = 0;
  uint64_t TaggedBytes = 0;
  int TagMenuPosition = 1;
};

// The colour of a role, from Menu.sys.
inline int Colour(const ShelfState& s, ColourRole role) {
  return s.MenuSettings.Colours[static_cast<size_t>(role) - 1] & 0x0F;
}

}  // namespace shelfwise
