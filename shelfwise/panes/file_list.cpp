// Reading the file list, drawing it, and the texts round the file pane.
#include "shelfwise/panes/file_list.h"

#include <algorithm>

#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/panes/sort.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

// Fills the file pane's list from a DOS directory search and draws the pane and the texts around
// it. ReadFileList replaces the entries in the shared state and then derives the count, byte
// total, line width and tag totals, which the drawing code relies on. RefreshFileList picks the
// directory from the tree's highlight, enters it, reads it and redraws. A search that finds
// nothing still leaves one nameless entry, so after a read there is a first entry to draw, and
// emptiness is tested by name.
constexpr size_t kNameColumns = 12;

// The empty list's entry: no name, drawn as "No Files Found".
FileEntry EmptyListEntry() { return FileEntry{}; }

}  // namespace

// The last character is cut off unseen, so the path must end in a backslash: "C:\DOS\" becomes
// "C:\DOS". A path of up to three characters, such as "C:\", is passed whole because a root needs
// its backslash.
bool EnterDirectory(ShelfState& s, const std::string& path) {
  const std::string dir = path.size() <= 3 ? path : path.substr(0, path.size() - 1);
  const platform::DosError err = s.machine.dos.ChangeDirectory(dir);
  if (Failed(err) && err != platform::DosError::kPathNotFound) {
    ShowError(s, dir, err);
  }
  return err == platform::DosError::kNone;
}

void ReadFileList(ShelfState& s, const std::string& pattern, bool reset) {
  s.FileEntries.clear();
  s.ListedBytes = 0;
  platform::Dos& dos = s.machine.dos;
  platform::FindState search;
  platform::FindData found;
  platform::DosError err = dos.FindFirst(pattern, kFileListMask, search, found);
  // The entry found first, and those still to come.
  if (err == platform::DosError::kNone) {
    s.FileEntries.reserve(search.Pending() + 1);
  }
  while (err == platform::DosError::kNone) {
    // The mask keeps directories out; a DOS that returns one anyway is not trusted.
    if ((found.attr & (platform::kAttrDirectory | platform::kAttrVolume)) == 0) {
      FileEntry e;
      e.name = std::move(found.name);
      e.host_name = std::move(found.host_name);
      e.size = found.size;
      e.time = found.time;
      e.attr = found.attr;
      s.ListedBytes += found.size;
      s.FileEntries.push_back(std::move(e));
    }
    err = dos.FindNext(search, found);
  }
  // The loop ends on some error code, the ordinary end of the search included, and that code is
  // what stays in the state.
  s.DosError = err;
  if (err == platform::DosError::kPathNotFound) ShowError(s, "", err);
  if (err == platform::DosError::kAccessDenied) {
    // A directory that may not be listed is named, not shown as empty.
    std::string dir = DirPart(pattern);
    // Only a path longer than a root loses its backslash, so "C:\" is reported as it is.
    if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
    ShowError(s, dir, err);
  }

  if (s.FileEntries.empty()) {
    // Counts as an entry from here on: FileCount becomes 1, and front() below has something to
    // measure.
    s.FileEntries.push_back(EmptyListEntry());
  } else if (s.SortOrder != SortKey::kUnsorted) {
    SortFileList(s);
  }
  s.FileCount = static_cast<int>(s.FileEntries.size());
  s.FileLinesShowTimes = s.ShowTimes;
  // Only the first line is measured, so the pane's width relies on the listed lines being equally
  // wide.
  s.FileLongestLine = static_cast<int>(EntryLine(s.FileEntries.front(), s.ShowTimes).size());
  // The recount looks at the listed entries, so it has to come after the sort and after FileCount
  // is set.
  RecountTags(s);
  if (reset) s.FilePane.PaneCurrent = s.FilePane.PaneRemembered = s.FilePane.PaneTop = 1;
}

// The settings are made anew on each call, so a changed layout or colour takes effect at the next
// drawing.
void DrawFileList(ShelfState& s, PaneMode mode) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  SetUpFilePane(s);
  RunPaneList(s, s.FilePane, FileItems(s), mode);
}

void RefreshFileList(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  auto& kit = s.machine.kit;
  const DriveTreeRecord& tree = s.DriveTree;
  const int entry = s.TreePane.PaneCurrent;
  // PaneCurrent counts from 1. A highlight outside the tree, as when no tree is loaded, falls back
  // to the current path.
  if (entry >= 1 && entry <= tree.TreeCount()) {
    s.ListedPath = WithBackslash(tree.TreePaths[entry - 1]);
  } else {
    s.ListedPath = WithBackslash(s.CurrentPath);
  }
  // A directory that cannot be entered is reported, and still listed.
  if (s.ListedPath == tree.TreeDrive || s.ListedPath.size() <= 3 ||
      FileExists(s, s.ListedPath + "*.*")) {
    // The result is not used: the list is read below whether or not the directory became current.
    EnterDirectory(s, s.ListedPath);
  }
  // The list beside the focused tree starts on its first entry, as the file
  // pane does when the focus comes to it; the focused list keeps its place.
  ReadFileList(s, s.ListedPath + s.FileFilter, s.DirPaneActive);
  // The pane draws only the rows it has items for, so rows left by a longer list must be blanked
  // first.
  kit.ClearArea(34, 10, Layout(s).FileInsideRight(), Layout(s).LastItemRow(),
                Colour(s, ColourRole::kTextFg), Colour(s, ColourRole::kScreenBg));
  if (s.DirPaneActive) {
    DrawDirectoryHeading(s, Colour(s, ColourRole::kHighlightFg),
                         Colour(s, ColourRole::kHighlightBg), 31);
    DrawFileList(s, PaneMode::kDrawPlain);
  } else {
    DrawFileList(s, PaneMode::kDrawHighlight);
  }
  NoteInput(s);
}

bool FileListEmpty(const ShelfState& s) {
  return s.FileEntries.empty() || s.FileEntries[0].name.empty();
}

// Entries count from 1, and a number outside the list gives an empty name.
std::string EntryFileName(const ShelfState& s, int i) {
  if (i < 1 || i > static_cast<int>(s.FileEntries.size())) return "";
  const FileEntry& e = s.FileEntries[i - 1];
  if (!e.name.empty()) return e.name;
  std::string name;
  // Held in a local because the loop's view points into it.
  const std::string line = EntryLine(e, s.FileLinesShowTimes);
  for (char c : std::string_view(line).substr(0, kNameColumns)) {
    if (c != ' ') name += c;
  }
  return name;
}

void SummaryLine(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  auto& kit = s.machine.kit;
  if (kit.WindowCount() > 0) return;
  // With the directory pane focused the tags are passed over, and the line tells of the whole
  // list.
  const int tagged = s.DirPaneActive ? 0 : s.FilePane.PaneTags.Count();
  const uint64_t tagged_bytes = s.FilePane.PaneTags.Bytes();
  std::string text;
  uint64_t bytes = s.ListedBytes;
  if (tagged == 0) {
    if (FileListEmpty(s)) {
      text = " in 0 Files ";
    } else if (s.FileCount == 1) {
      text = " in 1 File ";
    } else {
      text = " in " + std::to_string(s.FileCount) + " Files ";
    }
  } else {
    text = tagged == 1 ? " in 1 Tagged File " : " in " + std::to_string(tagged) + " Tagged Files ";
    bytes = tagged_bytes;
  }
  std::string number = FormatNumber(static_cast<int64_t>(bytes), 11, 1);
  // The number comes padded to a column, and its leading blanks would spoil the centring.
  number.erase(0, number.find_first_not_of(' '));
  std::string line = " " + number + text;
  constexpr size_t kField = 41;
  if (line.size() < kField) {
    // An odd blank goes to the right: a line of 20 gets 10 blanks before it and 11 after.
    const size_t left = (kField - line.size()) / 2;
    line = std::string(left, ' ') + line + std::string(kField - line.size() - left, ' ');
  }
  kit.PutBetween(33, Layout(s).FileRight(), Layout(s).FooterRow(), Colour(s, ColourRole::kTextFg),
                 Colour(s, ColourRole::kScreenBg), line.substr(0, 47));
}

// For "C:\PROGRAMS\TOOLS\EDITOR\*.TXT" and width 22 the head is "C:\", which leaves room for 15
// characters. The last 15 are "LS\EDITOR\*.TXT", cut to start at their first backslash, so the
// result is "C:\... \EDITOR\*.TXT".
std::string ShortenPath(std::string_view text, int width) {
  if (width < 0) width = 0;
  const size_t w = static_cast<size_t>(width);
  if (text.size() <= w) return std::string(text);
  const size_t slash = text.find('\\');
  const std::string_view head = slash == std::string_view::npos ? "" : text.substr(0, slash + 1);
  // The test comes before the subtraction because these sizes are unsigned and would wrap round
  // for a narrow width.
  const size_t room = w > head.size() + 4 ? w - head.size() - 4 : 0;
  std::string_view tail = text.substr(text.size() - std::min(room, text.size()));
  const size_t tail_slash = tail.find('\\');
  if (tail_slash != std::string_view::npos) tail = tail.substr(tail_slash);
  std::string out = std::string(head) + "... " + std::string(tail);
  // Matters when the head and the dots alone are too wide: at width 5 "C:\... " is cut to "C:\..".
  if (out.size() > w) out.resize(w);
  return out;
}

void DrawDirectoryHeading(ShelfState& s, int fg, int bg, int span) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  auto& kit = s.machine.kit;
  // The pattern goes first and covers the whole row of the pane, so nothing of a longer heading
  // stays beside a shorter one.
  kit.FillArea(3, 8, 33, 8, kBackgroundPattern, Colour(s, ColourRole::kPatternFg),
               Colour(s, ColourRole::kPatternBg));
  kit.PutBetween(3, 2 + span, 8, fg, bg, ShortenPath(s.ListedPath + s.FileFilter, 30));
}

}  // namespace shelfwise
