// Start and end of a run of the file manager.
#include "platform/dos/dos.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/services.h"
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
  s.shell.install_hooks = [&s] { InstallHooks(s); };
  kit.SetIdleHook([&s] { IdleRoutine(s); });
  SetBrightBackgrounds(s, false);
  MainLoop(s);
  kit.SetKeyHook(nullptr);
  kit.SetIdleHook(nullptr);
  s.machine.dos.ChangeDirectory(s.MenuDirectory);
  kit.RestoreStartMode();
  return 0;
}

}  // namespace shelfwise
