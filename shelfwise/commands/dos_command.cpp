// The DOS Command prompt: a command line run through the command interpreter
// in the highlighted directory, with the file pane's names at hand.
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/dos/dos.h"
#include "platform/dos/exec.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/launcher.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {

namespace {

namespace key = screenkit::key;

constexpr int kChildSlot = 1;
constexpr int kPromptWidth = 20;
constexpr int kLineWidth = 78;

// The programs DOS runs by their name alone.
constexpr std::array<std::string_view, 3> kProgramExtensions = {"EXE", "COM", "BAT"};

const std::string kFileHints =
    "^Esc^-Quit   ^F2^-Filename.Ext   ^F3^-Last command   ^F4^-File ext.   ^F5^-Filename   ";
const std::string kTreeHints = "^F3^-Last command";

// The directory highlighted in the tree, with its trailing backslash: the
// one the prompt names, also while the file pane has not followed it yet.
std::string HighlightedDirectory(const ShelfState& s) {
  const DriveTreeRecord& tree = s.DriveTree;
  const int entry = s.TreePane.PaneCurrent;
  if (entry >= 1 && entry <= tree.TreeCount()) return WithBackslash(tree.TreePaths[entry - 1]);
  return WithBackslash(s.CurrentPath);
}

const FileEntry* HighlightedFile(const ShelfState& s) {
  if (s.DirPaneActive || FileListEmpty(s)) return nullptr;
  const int entry = s.FilePane.PaneCurrent;
  if (entry < 1 || entry > s.FileCount) return nullptr;
  return &s.FileEntries[static_cast<size_t>(entry - 1)];
}

// True when the host file behind the entry may be run (an execute bit).
bool HostExecutable(ShelfState& s, const FileEntry& file) {
  std::string host;
  if (Failed(s.machine.dos.ResolvePath(WithBackslash(s.CurrentPath) + file.name, host))) {
    return false;
  }
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

// The command that runs the highlighted file, or "" when it is no program.
std::string ProgramCommand(ShelfState& s) {
  const FileEntry* file = HighlightedFile(s);
  if (file == nullptr) return "";
  if (HostExecutable(s, *file)) return "./" + platform::ShellQuote(file->host_name) + " ";
  const std::string ext = ExtPart(file->name);
  if (std::find(kProgramExtensions.begin(), kProgramExtensions.end(), ext) ==
      kProgramExtensions.end()) {
    return "";
  }
  return ShellWord(HostStem(file->host_name)) + " ";
}

// The command line is the host's text: the host names it holds take a
// cell a character, however many bytes their UTF-8 has.
size_t Characters(std::string_view text) { return platform::Utf8ToCp437(text).size(); }

// Appends to the command line; one that would no longer fit beeps and is
// not made, since a cut name would name another file.
void Append(ShelfState& s, std::string& text, const std::string& addition, size_t field) {
  if (Characters(text) + Characters(addition) > field) {
    Beep(s);
    return;
  }
  text += addition;
}

// A key of the prompt that changes the line or the file highlight; false
// for the keys that end the prompt.
bool EditKey(ShelfState& s, uint8_t k, std::string& text, size_t field) {
  const FileEntry* file = HighlightedFile(s);
  switch (k) {
    case key::kF3:
      if (Characters(s.RememberedCommand) > field) {
        Beep(s);
      } else {
        text = s.RememberedCommand;
      }
      return true;
    case key::kF2:
      if (file != nullptr) Append(s, text, " " + ShellWord(file->host_name), field);
      return true;
    case key::kF4:
      if (file != nullptr && !HostExtension(file->host_name).empty()) {
        Append(s, text, platform::ShellQuote("." + HostExtension(file->host_name)), field);
      }
      return true;
    case key::kF5:
      if (file != nullptr) Append(s, text, " " + ShellWord(HostStem(file->host_name)), field);
      return true;
    case key::kUp:
    case key::kDown:
    case key::kPgUp:
    case key::kPgDn:
    case key::kMouseUp:
    case key::kMouseDown:
      MovePaneHighlight(s, s.FilePane, FileItems(s), k);
      return true;
    default:
      return false;
  }
}

// Reads the tree from the disk again, keeping the highlight on `directory`.
void RescanTree(ShelfState& s, const std::string& directory) {
  ScanDrive(s);
  FindTreeEntry(s, directory);
}

// Draws a tree read again over the one the saved screen shows; with the
// directory pane focused its own key loop draws the lines.
void RedrawTree(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places
  s.machine.kit.ClearArea(4, 10, 32, Layout(s).LastItemRow(), Colour(s, ColourRole::kTextFg),
                          Colour(s, ColourRole::kScreenBg));
  if (!s.DirPaneActive) DrawTreeAside(s);
}

// Runs the text in the directory; the command's output stays on the
// terminal under the rescan line until the user has read it.
void RunInDirectory(ShelfState& s, const std::string& directory, const std::string& text) {
  auto& kit = s.machine.kit;
  platform::Dos& dos = s.machine.dos;
  // The file pane follows the tree only after a pause: the command runs
  // where the prompt said, not where the last listing was read.
  const std::string dir =
      directory.size() <= 3 ? directory : directory.substr(0, directory.size() - 1);
  if (const platform::DosError err = dos.ChangeDirectory(dir); Failed(err)) {
    ShowError(s, dir, err);
    return;
  }
  kit.SaveScreen(kChildSlot);
  s.RememberedCommand = text;
  kit.RestoreStartMode();
  kit.console().Suspend();
  int exit_code = 0;  // the command's own result is not looked at
  const platform::DosError err = dos.RunCommand(text, exit_code);
  {
    // On the last rows of the terminal, however many it has.
    const screenkit::ScopedOrigin below(kit, Layout(s).Bottom());
    if (Failed(err)) {
      // Without this line a shell that cannot start would leave only the
      // rescan line, and no hint why nothing ran.
      kit.PutText(1, 24, fixed_colour::kWhite, fixed_colour::kBlack,
                  MessageText(MessageOf(err), dos.ComSpec()));
    }
    kit.PutHotKeyText(20, 25, fixed_colour::kYellow, fixed_colour::kBlack, fixed_colour::kWhite,
                      fixed_colour::kBlack, "Press ^R^ to rescan drive or ^Enter^ to continue");
    // The line goes under the command's output, which stays to be read.
    kit.ShowOverChild();
  }
  uint8_t k = 0;
  do {
    k = kit.ReadKey();
  } while (k != key::kEnter && k != 'R' && k != 'r');
  kit.console().Resume();
  const bool rescan = k != key::kEnter;
  if (rescan) RescanTree(s, directory);
  kit.SetBlink(false);
  kit.RestoreScreen(kChildSlot);
  kit.FreeScreen(kChildSlot);
  if (rescan) RedrawTree(s);
}

}  // namespace

std::string DosPromptText(std::string_view directory) {
  std::string text(directory);
  if (!text.empty() && text.back() == '\\') text.pop_back();
  return ShortenPath(text + " >", kPromptWidth);
}

std::string HostStem(std::string_view host_name) {
  const size_t dot = host_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(host_name);
  return std::string(host_name.substr(0, dot));
}

std::string HostExtension(std::string_view host_name) {
  const size_t dot = host_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return "";
  return std::string(host_name.substr(dot + 1));
}

std::string ShellWord(std::string_view host_name) {
  const std::string word = platform::ShellQuote(std::string(host_name));
  return host_name.starts_with('-') ? "./" + word : word;
}

void DosCommand(ShelfState& s, uint8_t called_by) {
  auto& kit = s.machine.kit;
  std::string text;
  if (called_by == key::kCtrlEnter) {
    text = ProgramCommand(s);
    if (text.empty()) return;
  }
  const std::string directory = HighlightedDirectory(s);
  const std::string prompt = DosPromptText(directory);
  const size_t field = kLineWidth - prompt.size();
  if (Characters(text) > field) {
    Beep(s);  // a cut name would run another program
    return;
  }
  OpenPromptFrame(s, "DOS Command");
  kit.SetOptionBarColours(Colour(s, ColourRole::kHighlightFg), Colour(s, ColourRole::kHighlightBg),
                          fixed_colour::kWhite, fixed_colour::kBlack);
  if (s.DirPaneActive) {
    kit.PutHotKeyText(33, 25, fixed_colour::kYellow, fixed_colour::kBlack, fixed_colour::kWhite,
                      fixed_colour::kBlack, kTreeHints);
    kit.SetReadLineEndKeys({key::kF3});
  } else {
    kit.PutHotKeyText(3, 25, fixed_colour::kYellow, fixed_colour::kBlack, fixed_colour::kWhite,
                      fixed_colour::kBlack, kFileHints);
    kit.SetReadLineEndKeys({key::kF2, key::kF3, key::kF4, key::kF5, key::kUp, key::kPgUp,
                            key::kDown, key::kPgDn, key::kMouseUp, key::kMouseDown});
  }
  uint8_t k = 0;
  do {
    k = kit.ReadHostLine(2, 23, static_cast<int>(field), prompt, text);
  } while (EditKey(s, k, text, field));
  kit.SetReadLineEndKeys({});
  kit.CloseWindow();

  if (k == key::kEsc || k == key::kMouseRightButton || text.empty()) return;
  // No clock, saver or alarm over the command's output.
  const screenkit::ShelfKit::IdleHook idle = kit.idle_hook();
  kit.SetIdleHook(nullptr);
  RunInDirectory(s, directory, text);
  kit.SetIdleHook(idle);
  // The option bar reads the list again after its commands; a program run
  // from the file pane's own keys may have written files as well.
  if (called_by == key::kCtrlEnter) RefreshFileList(s);
}

}  // namespace shelfwise
