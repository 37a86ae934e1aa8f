// The browser's new-file command and the viewer's directory list that
// answers its prompt.
#include "viewer/window/new_file.h"

#include "screenkit/viewer/commands.h"
#include "screenkit/viewer/dir_list.h"
#include "viewer/window/browser.h"

namespace lumapage {

// Replaces the file on show with one the user picks. FileBrowser::NewFile asks for a name,
// starting from the current one, and calls OpenFile only once SameFile and FileExists have let the
// name through. SelectNewFileDialog uses no browser state: it runs its list until a selection, an
// error or a quit, and hands back the outcome in its result and in name.
const screenkit::ColourSet kNewFileListColours = {{
    {0x1E, 0x07}, {0x1E, 0x07}, {0x1E, 0x0F}, {0x1F, 0x0F}, {0x07, 0x07}, {0x4F, 0x70},
    {0x1F, 0x07}, {0x1E, 0x07}, {0x07, 0x07}, {0x31, 0x07}, {0x1F, 0x07}, {0x07, 0x07},
    {0x13, 0x07}, {0x13, 0x07}, {0x70, 0x07}, {0x4F, 0x0F}, {0x0F, 0x70}, {0x0F, 0x0F},
    {0x70, 0x70}, {0x07, 0x07}, {0x4F, 0x70}, {0x17, 0x07}, {0x1F, 0x0F}, {0x1E, 0x0F},
    {0x4F, 0x70}, {0x1F, 0x0F}, {0x1F, 0x0F}, {0x1B, 0x70}, {0x1E, 0x09}, {0x5F, 0x70},
    {0x4A, 0x70},
}};

// On false, name keeps the value the caller passed in, as it is assigned only on a selection.
bool SelectNewFileDialog(screenkit::ViewerKit& kit, platform::Dos& dos, std::string& name) {
  screenkit::DirList list(kit, dos);
  if (list.Create(kNewFileListX1, kNewFileListY1, kNewFileListX2, kNewFileListY2,
                  kNewFileListColours, screenkit::kWindowFramed) != screenkit::WindowStatus::kOk) {
    return false;
  }
  list.SetFrameTexts(kNewFileListTitle, kNewFileListTitleRoom);
  // Directories first, each group by name.
  list.SetOrder([](const screenkit::DirEntry& a, const screenkit::DirEntry& b) {
    // A directory ZOO comes before a file ABC; names are compared only within a group. Equal
    // entries give false both ways, as a sort order needs.
    if (a.is_directory() != b.is_directory()) return a.is_directory();
    return a.name < b.name;
  });
  list.SetPictures("<dir>", "Mm/dd/yy", "Hh:mmt");
  list.SetMask("*.*", platform::kAttrAll);
  bool chosen = false;
  // Any command other than these three just runs the list again.
  for (;;) {
    const uint16_t command = list.Run();
    if (command == screenkit::kCmdSelect) {
      name = list.ChosenName();
      chosen = true;
      break;
    }
    if (command == screenkit::kCmdError) {
      kit.WriteText(1, kit.screen().rows(), "Error " + std::to_string(list.error_code()),
                    screenkit::ViewerKit::kOutputAttr);
      break;
    }
    if (command == screenkit::kCmdQuit) break;
  }
  list.Erase();
  list.Dispose();
  return chosen;
}

// Without DOS, or on any DOS error, the answer is false; a directory's name also counts as not
// found.
bool FileBrowser::FileExists(const std::string& name) {
  if (dos_ == nullptr) return false;
  uint8_t attr = 0;
  return dos_->GetAttributes(name, attr) == platform::DosError::kNone &&
         (attr & platform::kAttrDirectory) == 0;
}

// Differently written names match if their full paths are equal. If either path can't be resolved,
// the files count as different.
bool FileBrowser::SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (dos_ == nullptr) return false;
  std::string full_a;
  std::string full_b;
  return dos_->FullPath(a, full_a) == platform::DosError::kNone &&
         dos_->FullPath(b, full_b) == platform::DosError::kNone && full_a == full_b;
}

ViewerStatus FileBrowser::NewFile() {
  const std::string current = FileName();
  std::string name = current;
  if (!GetFileName({.code = kNewFilePromptCode,
                    .prompt = kNewFilePrompt,
                    .upper = true,
                    .trim = true,
                    .must_exist = true,
                    .max_length = kMaxNewFileName},
                   name)) {
    return kOk;
  }
  // Choosing the file already shown changes nothing.
  if (name.empty() || SameFile(name, current)) return kOk;
  // Tested before OpenFile, so that a wrong name leaves the present file open and on show.
  if (!FileExists(name)) {
    ReportError(kErrorNewFileNotFound, kMessageNewFileNotFound);
    return kOk;
  }
  // A failed open (or an empty file) leaves a fatal error pending, which
  // ends the command loop; the old file is closed by then.
  OpenFile(name);
  if (error_code() != 0) return FromKit(error_code());
  UpdateStatus();
  return Redraw();
}

}  // namespace lumapage
