#include "viewer/program.h"

#include <sys/stat.h>

#include "platform/cp437.h"
#include "viewer/engine/utf8_text.h"
#include "viewer/viewer_colours.h"
#include "viewer/window/key_table.h"

namespace lumapage {

namespace {

constexpr uint8_t kKeyLinePlain = 0x0F;
constexpr uint8_t kKeyLineKeys = 0x0E;
constexpr char kHelpTitle[] = " L U M A P A G E    2.0     H e l p ";

// The text window takes every row between the status line (row 1) and the
// key line (the last row), and every column, inside its frame; the help
// window covers the whole screen.
struct WindowBounds {
  int x1, y1, x2, y2;
};
WindowBounds TextWindowBounds(const screenkit::Screen& screen) {
  return {2, 3, screen.cols() - 1, screen.rows() - 2};
}
WindowBounds HelpWindowBounds(const screenkit::Screen& screen) {
  return {2, 4, screen.cols() - 1, screen.rows() - 1};
}

}  // namespace

// The opener keeps a reference to `dos`, which must outlive it. A name that does not resolve
// returns its DOS error before any host file is touched.
SourceOpener DosFileOpener(platform::Dos& dos) {
  return [&dos](const std::string& name, std::unique_ptr<PageSource>& out) {
    std::string host;
    const ViewerStatus rc = FromDos(dos.ResolvePath(name, host));
    if (rc != kOk) return rc;
    return HostFileSource::Open(host, out);
  };
}

// Memory for the most buffers a PageCache takes: 500 x 4106 = 2,053,000 bytes.
ViewerProgram::ViewerProgram(screenkit::ViewerKit& kit, platform::Dos& dos)
    : kit_(kit), dos_(dos), buffer_size_(uint64_t{kMaxPages} * kPageCost) {}

ViewerProgram::~ViewerProgram() = default;

void ViewerProgram::PressAnyKey() {
  kit_.OutputLine("Press any key to continue...");
  kit_.ReadKeyWord();
}

bool ViewerProgram::BuildWindows() {
  browser_ = std::make_unique<FileBrowser>(kit_);
  const WindowBounds text = TextWindowBounds(kit_.screen());
  if (browser_->Create(text.x1, text.y1, text.x2, text.y2, ViewerColours, screenkit::kWindowFramed,
                       buffer_size_) != kOk) {
    browser_.reset();
    kit_.OutputLine("Failed to initialize LUMAPAGE.");
    kit_.OutputLine("Insufficient Memory");
    PressAnyKey();
    return false;
  }
  help_ = std::make_unique<screenkit::KitWindow>(kit_);
  const WindowBounds help = HelpWindowBounds(kit_.screen());
  if (help_->Create(help.x1, help.y1, help.x2, help.y2, ViewerColours, screenkit::kWindowFramed) !=
      screenkit::WindowStatus::kOk) {
    browser_->Dispose();
    browser_.reset();
    help_.reset();
    kit_.OutputLine("Failed to initialize LUMAPAGE help.");
    kit_.OutputLine("Insufficient Memory");
    PressAnyKey();
    return false;
  }
  help_->SetFrame(1, 1, kit_.screen().cols(), kit_.screen().rows());
  help_->AddFrameText(kHelpTitle, screenkit::FrameTextPlace::kOffset, 23, 1,
                      screenkit::ColourPair{0x3E, 0x0F});
  help_->AddDivider(2, 0xC6, 0xCD, 0xB5);
  help_->SetCursorHidden(true);

  browser_->SetErrorProc([this](uint8_t unit, int& code, const std::string& message) {
    ErrorHook(unit, code, message);
  });
  browser_->SetStatusHook([this](FileBrowser& browser) { StatusHook(browser); });
  browser_->SetPromptHook([this](const PromptOptions& options, std::string& answer) {
    return PromptHook(options, answer);
  });
  browser_->SetFileNameHook(
      [this](const FileNameOptions& options, const std::string& extension, std::string& name) {
        return FileNameHook(options, extension, name);
      });
  browser_->AddScrollBar(true, 1, 100);
  browser_->AddScrollBar(false, 1, 100);
  // A click on a scroll-bar arrow moves one line.
  browser_->OptionsOff(kOptionPageArrows);
  browser_->SetHelpProc([this](uint8_t unit, screenkit::CommandWindow& window, uint16_t index) {
    HelpHook(unit, window, index);
  });
  SourceOpener opener = opener_ ? opener_ : DosFileOpener(dos_);
  if (standard_input_ != nullptr) {
    opener = [this, opener](const std::string& name, std::unique_ptr<PageSource>& out) {
      if (name != kStandardInputName || standard_input_ == nullptr) return opener(name, out);
      out = std::move(standard_input_);  // read once: another open finds a file of that name
      return kOk;
    };
  }
  browser_->SetOpener(std::move(opener));
  browser_->SetDos(&dos_);
  kit_.SetResizeHook([this] { Relayout(); });
  if (!select_new_file_) {
    select_new_file_ = [this](const PromptOptions&, std::string& name) {
      return SelectNewFileDialog(kit_, dos_, name);
    };
  }
  return true;
}

// Returns the name to show in a message. Failure is not in the result: it stays pending in the
// browser, where Run collects it with TakeError.
std::string ViewerProgram::OpenNamed(const std::string& name) {
  std::string dos_name;
  struct stat st;
  // Only the success of the call matters, so `st` is never read.
  if (::stat(name.c_str(), &st) == 0) {
    // A name the host knows as it stands ("notes_long_name.txt", "odd/a.txt",
    // "/var/log/syslog") means that file, whatever its DOS name.
    if (Failed(dos_.HostToDosPath(name, dos_name))) {
      // On no drive: the DOS layer cannot reach it, so it is as good as missing.
      browser_->ReportError(kErrorFileNotFound, kMessageUnableToOpen);
      return name;
    }
  } else {
    // A DOS name typed as the screen shows it; a character no DOS name can
    // hold becomes one that matches no file.
    dos_name = platform::Utf8ToCp437(name, '?');
  }
  browser_->OpenFile(dos_name);
  return browser_->FileName();
}

void ViewerProgram::Relayout() {
  const screenkit::Screen& screen = kit_.screen();
  const WindowBounds text = TextWindowBounds(screen);
  const WindowBounds help = HelpWindowBounds(screen);
  // The windows shown over the text window, in their order from the bottom.
  const std::vector<screenkit::KitWindow*> shown = kit_.windows();
  if (browser_->shown()) {
    StatusHook(*browser_);
    DrawKeyLine();
  }
  // The bounds come from a screen of at least 80 x 25, where both fit.
  (void)browser_->Place(text.x1, text.y1, text.x2, text.y2);
  (void)help_->Move(help.x1, help.y1, help.x2, help.y2);
  help_->SetFrame(1, 1, screen.cols(), screen.rows());
  for (screenkit::KitWindow* window : shown) {
    if (window == browser_.get()) continue;
    if (window == help_.get()) {
      DrawHelp();
      continue;
    }
    // A dialog keeps its place; it covers the screen drawn anew.
    window->TakeUnder();
    window->Draw();
  }
}

void ViewerProgram::DrawKeyLine() {
  const int row = kit_.screen().rows();
  const int extra = kit_.screen().cols() - screenkit::Screen::kCols;
  kit_.FillCells(1, row, kit_.screen().cols(), ' ', kKeyLinePlain);
  kit_.FlexWrite(2, row,
                 "\x01"
                 "Esc"
                 "\x01"
                 " Quit",
                 kKeyLinePlain, kKeyLineKeys);
  kit_.FlexWrite(37 + extra / 2, row,
                 "\x01"
                 "F1"
                 "\x01"
                 " Help",
                 kKeyLinePlain, kKeyLineKeys);
  kit_.FlexWrite(69 + extra, row,
                 "\x01"
                 "F3"
                 "\x01"
                 " New File",
                 kKeyLinePlain, kKeyLineKeys);
}

bool ViewerProgram::StartsAsUtf8() {
  PageSource* source = browser_->buffer().source();
  if (source == nullptr) return false;
  std::string bytes(kUtf8ProbeBytes, '\0');
  size_t got = 0;
  if (source->ReadAt(0, bytes.data(), bytes.size(), got) != kOk) return false;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  // A sequence cut by the end of the probe is whole in the file.
  return LooksLikeUtf8(data, got, static_cast<int64_t>(got) < browser_->LastPos() + 1);
}

int ViewerProgram::Run(const std::vector<std::string>& args) {
  const bool from_standard_input = standard_input_ != nullptr;
  if (!BuildWindows()) return 0;

  std::string name = args.empty() ? std::string() : args.front();
  if (from_standard_input) {
    browser_->OpenFile(kStandardInputName);
    name = kStandardInputTitle;
  } else if (name.empty()) {
    kit_.ClearScreen();
    kit_.OutputText("Enter the name of the file to view: ");
    name = kit_.InputLine(kMaxTypedName);
    if (name.empty()) {
      kit_.ClearScreen();
      kit_.Present();
      return 0;
    }
    // Typed on the PC's keyboard: CP437, where a command line is the host's.
    name = platform::Cp437ToUtf8(name);
  }

  const std::string shown_name = from_standard_input ? name : OpenNamed(name);
  if (browser_->TakeError() != 0) {
    kit_.OutputLine(shown_name + " File not found");
    PressAnyKey();
    return 0;
  }

  if (utf8_locale_ && StartsAsUtf8()) browser_->OptionsOn(kOptionUtf8);
  DrawKeyLine();
  uint16_t command = 0;
  do {
    browser_->ProcessCommands();
    command = browser_->LastCommand();
  } while (command != CmdQuit && command != CmdError);

  browser_->Erase();
  browser_->Dispose();
  kit_.ClearScreen();
  kit_.Present();
  return 0;
}

}  // namespace lumapage
