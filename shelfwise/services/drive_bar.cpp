// The file-existence test, the directory of the file manager's own files
// and the drive bar of the drive choosers.
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

// From this many letters on, the bar takes the compact form.
constexpr size_t kCompactFrom = 14;

}  // namespace

bool FileExists(ShelfState& state, const std::string& path) {
  platform::FindState search;
  platform::FindData found;
  state.DosError = state.machine.dos.FindFirst(path, platform::kAttrAll, search, found);
  return state.DosError == platform::DosError::kNone;
}

std::string HostCacheDirectory(ShelfState& state) {
  if (!state.CacheDirectory.empty()) return state.CacheDirectory;
  std::string host;
  if (Failed(state.machine.dos.ResolvePath(state.MenuDirectory, host))) host.clear();
  return host;
}

std::string DriveBarText(std::string_view letters) {
  std::string bar;
  const bool compact = letters.size() >= kCompactFrom;
  for (char letter : letters) {
    if (compact) {
      bar += ' ';
      bar += letter;
      bar += '_';
    } else {
      bar += "__";
      bar += letter;
      bar += "__ ";
    }
  }
  return bar;
}

std::string DriveLettersOf(std::string_view bar) {
  std::string letters;
  for (char c : bar) {
    if (c != ' ' && c != '_') letters += c;
  }
  return letters;
}

void BuildDriveBar(ShelfState& state) {
  // Every mapped letter is offered, and only those: a drive whose root is
  // empty still counts, and a gap in the letters stays a gap.
  std::string letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (state.machine.dos.DriveExists(letter)) letters += letter;
  }
  state.DriveBar = DriveBarText(letters);
  state.DriveLetters = DriveLettersOf(state.DriveBar);
}

}  // namespace shelfwise
