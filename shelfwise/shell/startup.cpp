// Start and end of a run of the file manager.
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/file_copy.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/tree_cache.h"
#include "shelfwise/services/services.h"
#include "shelfwise/shell/main_screen.h"
#include "shelfwise/shell/menu_settings.h"

namespace shelfwise {

int StartUp(ShelfState& s) {
  auto& kit = s.machine.kit;
  kit.SetKeyClick(false);
  kit.SetKeyHook(nullptr);
  kit.SetIdleHook(nullptr);
  ReadMenuSettings(s);
  InitDefaults(s);
  // A run killed while writing a tree cache left its temporary copy behind,
  // and one killed while copying, the temporary files of its copies.
  if (const std::string own = HostCacheDirectory(s); !own.empty()) {
    RemoveLeftoverTreeCacheFilesIn(own);
    platform::RemoveKilledCopies(own);
  }
  s.shell.install_hooks = [&s] { InstallHooks(s); };
  kit.SetIdleHook([&s] { IdleRoutine(s); });
  SetBrightBackgrounds(s, false);
  MainLoop(s);
  kit.SetKeyHook(nullptr);
  kit.SetIdleHook(nullptr);
  // Back to the directory the menu shell started us in. When it cannot be
  // entered any more the user is told, and the shell is left on the root of
  // its drive rather than in whatever directory was highlighted last.
  platform::Dos& dos = s.machine.dos;
  if (platform::DosError err = dos.ChangeDirectory(s.MenuDirectory); Failed(err)) {
    ShowError(s, s.MenuDirectory, err);
    (void)dos.ChangeDirectory(s.MenuDirectory.substr(0, 3));  // nowhere further to fall back to
  }
  kit.RestoreStartMode();
  return 0;
}

}  // namespace shelfwise
