// View and Edit: the viewer or the outside editor on a file, with the screen
// handed over and given back.
#include "shelfwise/commands/launcher.h"

#include "platform/cp437.h"
#include "platform/dos/dos.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/services/services.h"

namespace shelfwise {

namespace {

constexpr int kChildSlot = 1;

}  // namespace

void LaunchProgram(ShelfState& s, char program_key, const std::string& file_name) {
  auto& kit = s.machine.kit;
  const bool editor = program_key == 'E';
  const std::string program(editor ? kEditorProgram : kViewerProgram);
  const std::string program_path = WithBackslash(s.MenuDirectory) + program;
  if (!FileExists(s, program_path)) {
    ShowError(s, program, MessageCode::kProgramMissing);
    return;
  }
  kit.SaveScreen(kChildSlot);
  // The whole name goes to the child, however deep the host directory: a
  // name cut to a DOS length would name another file or none.
  std::string name = file_name;
  if (name.empty()) {
    if (s.DirPaneActive || FileListEmpty(s)) {
      ShowError(s, editor ? "edit" : "view", MessageCode::kHighlightFirst);
      kit.RestoreScreen(kChildSlot);
      kit.FreeScreen(kChildSlot);
      return;
    }
    name = WithBackslash(s.CurrentPath) + EntryFileName(s, s.FilePane.PaneCurrent);
  }
  {
    const screenkit::ScopedOrigin plain(kit, {});  // the whole screen, from any window
    kit.ClearArea(1, 1, kit.screen().cols(), kit.screen().rows(), fixed_colour::kLightGrey,
                  fixed_colour::kBlack);
  }
  int exit_code = 0;  // the child's own result is not looked at
  kit.Present();
  kit.console().Suspend();
  // The child reads its command line as the host's text (UTF-8) and maps it
  // back to the DOS name: the CP437 bytes of CAFÉ.TXT (É is 90h) would reach
  // it as malformed UTF-8 and name no file.
  const platform::DosError err =
      s.machine.dos.Exec(program_path, platform::Cp437ToUtf8(name), exit_code);
  kit.console().Resume();
  if (Failed(err)) ShowError(s, program, err);
  // A child may have switched blinking back on.
  kit.SetBlink(false);
  kit.RestoreScreen(kChildSlot);
  kit.FreeScreen(kChildSlot);
  // Drawn after the screen is back, so that the files the child wrote show
  // their new size and time.
  RefreshFileList(s);
}

}  // namespace shelfwise
