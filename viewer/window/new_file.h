// Leaving the file shown for another one: the browser's "New file: " prompt,
// which the viewer answers with a directory list instead of a typed name.
// The browser's command is FileBrowser::NewFile (new_file.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos.h"
#include "screenkit/viewer/colour_set.h"
#include "screenkit/viewer/kit.h"
#include "viewer/engine/engine_codes.h"

namespace lumapage {

// The message code of the browser's "New file: " prompt.
inline constexpr uint16_t kNewFilePromptCode = 39004;
inline constexpr char kNewFilePrompt[] = "New file: ";
inline constexpr int kMaxNewFileName = 79;
inline constexpr char kMessageNewFileNotFound[] = "File not found";

// The directory list's window and texts.
inline constexpr int kNewFileListX1 = 20;
inline constexpr int kNewFileListY1 = 3;
inline constexpr int kNewFileListX2 = 59;
inline constexpr int kNewFileListY2 = 22;
inline constexpr char kNewFileListTitle[] = " Select new file ";
inline constexpr size_t kNewFileListTitleRoom = 28;
extern const screenkit::ColourSet kNewFileListColours;

// Lists the program's current directory and lets the user pick a file:
// true with the chosen file's full name (upper case). False after Esc, and
// after a fatal error of the list, whose code is then shown as "Error "
// and the number at the start of row 25.
bool SelectNewFileDialog(screenkit::ViewerKit& kit, platform::Dos& dos, std::string& name);

}  // namespace lumapage
