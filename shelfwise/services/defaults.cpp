// The shared state's defaults at start-up.
#include <string>

#include "platform/dos/dos.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/services/services.h"

namespace shelfwise {

void InitDefaults(ShelfState& state) {
  BuildDriveBar(state);
  state.SoundOn = true;
  state.DateLineOn = true;
  state.FileFilter = "*.*";
  state.SortOrder = SortKey::kName;
  state.SortDescending = false;
  state.ShowTimes = true;
  state.RememberedCommand.clear();
  state.RememberedLocate.clear();
  state.OptionIndex = 1;
  state.DriveChooserPosition = 1;
  state.DiskSpaceChooserPosition = 1;
  state.AttributeChooserPosition = 1;
  state.LocateChooserPosition = 1;
  state.PrintChoice = 1;
  state.SortDirectionPosition = 1;
  // List positions count from 1, as do the chooser positions above.
  state.TreePane.PaneCurrent = state.TreePane.PaneRemembered = state.TreePane.PaneTop = 1;
  state.RescanWanted = true;
  state.DosError = platform::DosError::kNone;

  platform::Dos& dos = state.machine.dos;
  // HostCacheDirectory resolves this directory to a host path when no CacheDirectory is set, so it
  // has to hold the directory current at start-up.
  state.MenuDirectory = dos.CurrentDirectory(dos.CurrentDrive());
  state.CurrentPath = state.MenuDirectory.substr(0, 3);

  state.machine.kit.HideCursor();
  NoteInput(state);
}

}  // namespace shelfwise
