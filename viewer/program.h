// LUMAPAGE, the viewer program: takes the file to show from its command line
// (or asks for it), builds the browser window and the help window, installs
// the five hooks through which the browser talks to the user outside its
// window (status line, error report, text prompt, file-name prompt, help
// screen), draws the key line and runs the browser until it quits or a
// fatal error ends it. The program's standard output is the screen itself,
// written at the cursor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "screenkit/viewer/command_window.h"
#include "screenkit/viewer/kit.h"
#include "screenkit/viewer/window.h"
#include "viewer/engine/page_source.h"
#include "viewer/window/browser.h"
#include "viewer/window/new_file.h"

namespace lumapage {

// The most characters the name prompt takes.
inline constexpr size_t kMaxTypedName = 255;

// The name standard input is opened under, and the title the status line
// shows for it.
inline constexpr char kStandardInputName[] = "(STANDARD INPUT)";
inline constexpr char kStandardInputTitle[] = "(standard input)";
// The bytes at the start of a file that tell whether it starts in UTF-8 mode.
inline constexpr size_t kUtf8ProbeBytes = 64 * 1024;

class ViewerProgram {
 public:
  // The new-file list: true with the chosen file's full name.
  using SelectNewFile = std::function<bool(const PromptOptions& options, std::string& name)>;

  ViewerProgram(screenkit::ViewerKit& kit, platform::Dos& dos);
  ~ViewerProgram();

  // The page-cache memory of the browser (the most it can use by default).
  void SetBufferSize(uint64_t bytes) { buffer_size_ = bytes; }
  // How the browser opens files (by default through the DOS layer).
  void SetOpener(SourceOpener opener) { opener_ = std::move(opener); }
  void SetSelectNewFile(SelectNewFile select) { select_new_file_ = std::move(select); }
  // Shows standard input (read from `source`) instead of a named file.
  void SetStandardInput(std::unique_ptr<PageSource> source) { standard_input_ = std::move(source); }
  // The locale's character set is UTF-8: a file whose first bytes read as
  // UTF-8 text (with at least one character beyond ASCII) starts in UTF-8
  // mode.
  void SetUtf8Locale(bool utf8) { utf8_locale_ = utf8; }

  // Runs the viewer on the command-line arguments (the program name not
  // among them); the result is the exit code, always 0.
  int Run(const std::vector<std::string>& args);

  // The hooks and operations of the program.
  void StatusHook(FileBrowser& browser);
  void ErrorHook(uint8_t unit, int& code, const std::string& message);
  bool PromptHook(const PromptOptions& options, std::string& answer);
  bool FileNameHook(const FileNameOptions& options, const std::string& extension,
                    std::string& name);
  void HelpHook(uint8_t unit, screenkit::CommandWindow& window, uint16_t index);
  bool AskYesNo(const std::string& question, char default_answer);
  void PressAnyKey();

  FileBrowser* browser() { return browser_.get(); }

 private:
  // Builds both windows and installs the hooks; false after the start-up
  // messages of a failure.
  bool BuildWindows();
  // Opens the file a name of the host's text (UTF-8) gives: the host file
  // of that name, as the DOS path of its drive, when there is one; else the
  // DOS name it reads as in CP437. The name as it is to be shown when that
  // fails.
  std::string OpenNamed(const std::string& name);
  void DrawKeyLine();
  // The help window's text, over the window drawn anew.
  void DrawHelp();
  // After the screen took another size: both windows placed for it, and
  // what is shown (status line, text window, key line, help) drawn anew.
  void Relayout();
  // Whether the open file's first kUtf8ProbeBytes read as UTF-8 text.
  bool StartsAsUtf8();
  bool FileExists(const std::string& name);
  // Sounds the beep and shows the line of a name that could not be had.
  void FileNotFound();

  screenkit::ViewerKit& kit_;
  platform::Dos& dos_;
  uint64_t buffer_size_;
  SourceOpener opener_;
  SelectNewFile select_new_file_;
  std::unique_ptr<PageSource> standard_input_;
  bool utf8_locale_ = false;
  std::unique_ptr<FileBrowser> browser_;
  std::unique_ptr<screenkit::KitWindow> help_;
};

// The default opener: the DOS name's host file, opened read-only.
SourceOpener DosFileOpener(platform::Dos& dos);

}  // namespace lumapage
