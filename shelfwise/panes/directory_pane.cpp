// The directory pane: the tree's load, its walk window, and the pane's loop.
#include "shelfwise/panes/directory_pane.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/panes/tree_cache.h"
#include "shelfwise/panes/tree_lines.h"
#include "shelfwise/panes/tree_walk.h"
#include "shelfwise/services/host_name.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

// Loads the directory tree of a drive, runs the pane in which the user walks it, and makes the
// chosen directory current for the file pane. LoadTree takes the tree from memory, from the cache
// file or from a fresh walk, and RunDirectoryPane then loops over the list until a key hands
// control to the file pane. Both panes share PaneCurrent, PaneTop and PaneSetup, so the tree keeps
// its own position in RememberedEntry and RememberedTop while the other pane is active.
constexpr int kMarkerWidth = 28;
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kPointer = '\x10';
constexpr uint8_t kSingleVertical = 0xB3;
constexpr uint8_t kDoubleVertical = 0xBA;

// The path without a trailing backslash, in capitals; the root keeps "C:".
std::string Comparable(std::string_view path) {
  std::string p = platform::DosUpper(path);
  while (!p.empty() && p.back() == '\\') p.pop_back();
  return p;
}

// The host directory the tree's drive maps now, which its cache file is
// written for and must have been written for to be read.
void NoteHostRoot(ShelfState& s, DriveTreeRecord& tree) {
  const std::string root = std::string(1, tree.TreeDrive.empty() ? 'C' : tree.TreeDrive[0]) + ":\\";
  std::string host;
  // DOS services without host paths have no directory to record.
  if (Failed(s.machine.dos.ResolvePath(root, host))) host.clear();
  tree.HostRoot = std::move(host);
}

}  // namespace

std::string TreeCacheFile(const ShelfState& s, const DriveTreeRecord& tree) {
  const std::string& drive = tree.TreeDrive;
  const char letter = drive.empty() ? 'C' : drive[0];
  if (!s.CacheDirectory.empty()) return HostTreeCacheName(s.CacheDirectory, letter);
  return TreeCacheName(s.MenuDirectory, letter);
}
std::string TreeCacheFile(const ShelfState& s) { return TreeCacheFile(s, s.DriveTree); }

namespace {

// The cache file of a tree's drive, in the directory of the caches or
// through the DOS services in the menu directory.
platform::DosError WriteCacheFile(ShelfState& s, const DriveTreeRecord& tree) {
  if (!s.CacheDirectory.empty()) return WriteHostTreeCache(TreeCacheFile(s, tree), tree);
  return WriteTreeCache(s.machine.dos, TreeCacheFile(s, tree), tree);
}

TreeCacheRead ReadCacheFile(ShelfState& s, DriveTreeRecord& tree) {
  if (!s.CacheDirectory.empty()) return ReadHostTreeCache(TreeCacheFile(s, tree), tree);
  return ReadTreeCache(s.machine.dos, TreeCacheFile(s, tree), tree);
}

bool CacheFileExists(ShelfState& s, const DriveTreeRecord& tree) {
  if (s.CacheDirectory.empty()) return FileExists(s, TreeCacheFile(s, tree));
  struct stat st {};
  return stat(TreeCacheFile(s, tree).c_str(), &st) == 0;
}

}  // namespace

void ScanDrive(ShelfState& s) { ScanDrive(s, s.DriveTree); }

void ScanDrive(ShelfState& s, DriveTreeRecord& tree) {
  auto& kit = s.machine.kit;
  NoteHostRoot(s, tree);
  const int fg = Colour(s, ColourRole::kHighlightFg), bg = Colour(s, ColourRole::kHighlightBg);
  kit.OpenWindowAt(Layout(s).Middle(), 20, 10, 60, 14, fg, bg, 7);
  kit.PutCentred(10, fg, bg, " Reading Disk... ");
  kit.PutText(30, 12, fg, bg, "Directories");
  kit.PutText(30, 13, fg, bg, "Files");

  WalkOptions options;
  options.progress = [&](const WalkCounts& counts) {
    kit.PutText(45, 12, fg, bg, std::to_string(counts.directories));
    kit.PutText(45, 13, fg, bg, std::to_string(counts.files));
    kit.Present();
    return true;
  };
  DriveWalk walk;
  const char letter = tree.TreeDrive.empty() ? 'C' : tree.TreeDrive[0];
  const platform::DosError walk_error = WalkDrive(s.machine.dos, letter, options, walk);

  kit.DrawBox(20, 10, 60, 14, fg, bg, 2);
  kit.PutCentred(12, fg, bg, "Sorting Directories...");
  kit.Present();
  if (walk.paths.empty()) walk.paths.push_back(tree.TreeDrive);
  FillTree(std::move(walk.paths), tree);

  if (Failed(walk_error)) {
    // The drive's root cannot be read: the tree is the root alone, and the
    // cache keeps what it had. Access is denied to the root, by name.
    const MessageCode code = MessageOf(walk_error);
    ShowError(s, code == MessageCode::kAccessDenied ? tree.TreeDrive : "", code);
    kit.CloseWindow();
    return;
  }
  if (const platform::DosError err = WriteCacheFile(s, tree); Failed(err)) {
    const MessageCode code = MessageOf(err);
    ShowError(s, code == MessageCode::kAccessDenied ? TreeCacheFile(s, tree) : "", code);
    // The old file no longer shows the drive: this walk stands in for it.
    DriveTreeRecord& kept = s.UnwrittenTrees[letter];
    kept.TreePaths = tree.TreePaths;
    kept.TreeLines = tree.TreeLines;
  } else {
    s.UnwrittenTrees.erase(letter);
  }
  kit.CloseWindow();
}

void ReadTreeCache(ShelfState& s) { ReadTreeCache(s, s.DriveTree); }

void ReadTreeCache(ShelfState& s, DriveTreeRecord& tree) {
  const char letter = tree.TreeDrive.empty() ? 'C' : tree.TreeDrive[0];
  if (const auto kept = s.UnwrittenTrees.find(letter); kept != s.UnwrittenTrees.end()) {
    tree.TreePaths = kept->second.TreePaths;
    tree.TreeLines = kept->second.TreeLines;
    return;
  }
  NoteHostRoot(s, tree);
  if (ReadCacheFile(s, tree) != TreeCacheRead::kLoaded) {
    ScanDrive(s, tree);
  }
}

void LoadTree(ShelfState& s, const std::string& path) {
  LoadTree(s, s.DriveTree, path, s.RescanWanted);
  s.RescanWanted = false;
}

void LoadTree(ShelfState& s, DriveTreeRecord& tree, const std::string& path, bool rescan) {
  std::string drive = platform::DosUpper(path.substr(0, 3));
  if (drive.size() < 3) drive = std::string(1, drive.empty() ? 'C' : drive[0]) + ":\\";
  tree.TreeDrive = drive;
  if (!rescan && (s.UnwrittenTrees.contains(drive[0]) || CacheFileExists(s, tree))) {
    ReadTreeCache(s, tree);
  } else {
    ScanDrive(s, tree);
  }
}

bool FindInTree(const DriveTreeRecord& tree, const std::string& path, PaneCursor& at) {
  const int count = tree.TreeCount();
  const int rows = std::max(1, std::min(11, count));
  const std::string wanted = Comparable(path);
  int top = 1;
  for (int i = 1; i <= count; ++i) {
    if (i > top + kFollowRow && top + rows - 1 < count) ++top;
    if (Comparable(tree.TreePaths[i - 1]) != wanted) continue;
    at.PaneCurrent = at.PaneRemembered = i;
    at.PaneTop = top;
    return true;
  }
  return false;
}

void FindTreeEntry(ShelfState& s, const std::string& path) {
  if (!FindInTree(s.DriveTree, path, s.TreePane)) return;
  s.CurrentPath = WithBackslash(s.DriveTree.TreePaths[s.TreePane.PaneCurrent - 1]);
}

void DrawDirectoryMarker(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  const DriveTreeRecord& tree = s.DriveTree;
  const int entry = s.TreePane.PaneCurrent;
  const int row = 10 + entry - s.TreePane.PaneTop;
  if (entry < 1 || entry > tree.TreeCount() || row < 10 || row > Layout(s).LastItemRow()) return;
  std::string line = tree.TreeLines[entry - 1];
  line.erase(line.find_last_not_of(' ') + 1);
  std::string marker = "  " + line + " ";
  marker.resize(kMarkerWidth, kDoubleHorizontal);
  marker += kPointer;
  s.machine.kit.PutText(4, row, Colour(s, ColourRole::kTextFg), Colour(s, ColourRole::kScreenBg),
                        marker);
}

void DrawFileMarker(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  auto& kit = s.machine.kit;
  const ShelfLayout l = Layout(s);
  kit.ClearArea(34, 10, 34, l.PaneBottom(), Colour(s, ColourRole::kTextFg),
                Colour(s, ColourRole::kScreenBg));
  const int entry = s.FilePane.PaneCurrent;
  const int row = 10 + entry - s.FilePane.PaneTop;
  if (entry < 1 || entry > static_cast<int>(s.FileEntries.size()) || row < 10 ||
      row > l.LastItemRow()) {
    return;
  }
  const FileEntry& e = s.FileEntries[entry - 1];
  kit.PutText(34, row, Colour(s, ColourRole::kFrameFg), Colour(s, ColourRole::kScreenBg),
              "  " + EntryLine(e, s.FileLinesShowTimes) + " ");
  if (l.HostColumn()) {
    DrawHostName(
        kit.screen(), row, l.HostCol(), l.HostWidth(), e.host_name,
        screenkit::Attr(Colour(s, ColourRole::kFrameFg), Colour(s, ColourRole::kScreenBg)));
  }
}

void DrawTreeFrameLine(ShelfState& s, bool focused) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  s.machine.kit.FillArea(3, 10, 3, Layout(s).LastItemRow(),
                         focused ? kDoubleVertical : kSingleVertical,
                         Colour(s, focused ? ColourRole::kFrameFg : ColourRole::kTextFg),
                         Colour(s, ColourRole::kScreenBg));
}

void ClearTreeArea(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  s.machine.kit.ClearArea(4, 10, 32, Layout(s).LastItemRow(), Colour(s, ColourRole::kTextFg),
                          Colour(s, ColourRole::kScreenBg));
}

void DrawKeyLineTail(ShelfState& s, bool directory_focused) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  auto& kit = s.machine.kit;
  const ShelfLayout l = Layout(s);
  kit.PutHotKeyText(73 + l.Centre(), l.KeyRow(), Colour(s, ColourRole::kHighlightBg),
                    Colour(s, ColourRole::kScreenBg), Colour(s, ColourRole::kTextFg),
                    Colour(s, ColourRole::kScreenBg),
                    directory_focused ? "^F8^-Info  " : "^F8^-^T^ag  ");
  KeepKeyLineWidth(s);
}

void KeepKeyLineWidth(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  // The key line's last item runs one column past the design's 80, where
  // the screen of the PC cut it; a wider screen keeps the pattern there.
  const ShelfLayout l = Layout(s);
  const int past = 81 + l.Centre();
  if (past <= l.cols) {
    s.machine.kit.PutText(past, l.KeyRow(), Colour(s, ColourRole::kPatternFg),
                          Colour(s, ColourRole::kPatternBg),
                          std::string(1, static_cast<char>(kBackgroundPattern)));
  }
}

void DrawTreeAside(ShelfState& s) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  SetUpDirectoryPane(s);  // the screen's size may have changed since the pane last ran
  ClearTreeArea(s);
  DrawTreeFrameLine(s, false);
  RunPaneList(s, s.TreePane, TreeItems(s), PaneMode::kDrawPlain);
  DrawDirectoryMarker(s);
}

void RunDirectoryPane(ShelfState& s, const std::string& path) {
  const screenkit::ScopedOrigin plain(s.machine.kit, {});  // the screen's own places

  auto& kit = s.machine.kit;
  DriveTreeRecord& tree = s.DriveTree;
  s.DirPaneActive = true;
  DrawKeyLineTail(s, true);

  LoadTree(s, path);
  SetUpDirectoryPane(s);
  PaneCursor& pane = s.TreePane;
  pane.PaneRemembered = pane.PaneCurrent;
  do {
    // A tree shorter than the one shown before (here, or after a directory
    // was deleted, moved or renamed at the last turn) leaves no lines behind.
    ClearTreeArea(s);
    DrawTreeFrameLine(s, true);
    s.RescanWanted = false;
    s.TreeWaiting = true;
    RunPaneList(s, pane, TreeItems(s), PaneMode::kReadFresh);
    if (s.shell.install_hooks) s.shell.install_hooks();
    if (ExitChosen(s)) return;
    s.TreeWaiting = false;
    kit.CloseWindowsTo(0);
  } while (pane.PaneLastKey != key::kRight && pane.PaneLastKey != key::kMouseRightButton);

  // The chosen directory becomes the current one; one that has gone since
  // the tree was read, or that cannot be entered (reported), hands over the
  // drive root instead.
  int entry = std::clamp(pane.PaneRemembered, 1, std::max(1, tree.TreeCount()));
  s.CurrentPath =
      WithBackslash(entry <= tree.TreeCount() ? tree.TreePaths[entry - 1] : tree.TreeDrive);
  if (entry != 1 && !(FileExists(s, s.CurrentPath + "*.*") && EnterDirectory(s, s.CurrentPath))) {
    s.CurrentPath = tree.TreeDrive;
    entry = 1;
    pane.PaneCurrent = pane.PaneRemembered = 1;
    pane.PaneTop = 1;
    RunPaneList(s, pane, TreeItems(s), PaneMode::kDrawPlain);
  }
  if (entry == 1) EnterDirectory(s, s.CurrentPath);
  pane.PaneCurrent = pane.PaneRemembered = entry;
  DrawDirectoryMarker(s);
  if (s.ListedPath != s.CurrentPath) RefreshFileList(s);
  s.DirPaneActive = false;
}

}  // namespace shelfwise
