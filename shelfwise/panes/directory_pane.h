// The directory pane: loading the drive tree (from its cache or by walking
// the drive), finding a directory in it, and the pane's own loop.
#pragma once

#include <string>

#include "shelfwise/state/state.h"

namespace shelfwise {

// The cache file of the tree's drive (or of another tree's): a host path in
// CacheDirectory when that is set, else the DOS path of the file in the
// menu directory.
std::string TreeCacheFile(const ShelfState& s);
std::string TreeCacheFile(const ShelfState& s, const DriveTreeRecord& tree);

// Sets TreeDrive from the path's first three characters; reads the drive's
// cache (or the walk that could not be written to it) unless a rescan is
// wanted or there is none, else walks the drive. Clears RescanWanted.
void LoadTree(ShelfState& s, const std::string& path);
// The same for a tree of its own (another drive's, for a destination
// chooser), read again from the disk with `rescan`; RescanWanted stays.
void LoadTree(ShelfState& s, DriveTreeRecord& tree, const std::string& path, bool rescan);

// Walks TreeDrive with the "Reading Disk..." window and its live counts,
// sorts and draws the tree and writes the cache file; a tree that cannot be
// written is kept in UnwrittenTrees instead.
void ScanDrive(ShelfState& s);
void ScanDrive(ShelfState& s, DriveTreeRecord& tree);

// Loads the tree from the cache file, or from UnwrittenTrees when the last
// walk of the drive could not be written to it; walks the drive when the
// file cannot be opened or holds no usable tree.
void ReadTreeCache(ShelfState& s);
void ReadTreeCache(ShelfState& s, DriveTreeRecord& tree);

// Puts the tree pane's highlight on the entry of `path` (a trailing
// backslash is ignored; case is not significant), with the top row a walk
// down the list would give; CurrentPath follows. A path not in the tree
// changes nothing.
void FindTreeEntry(ShelfState& s, const std::string& path);
// The same on any tree and position: false, and `at` unchanged, when the
// path is not in it.
bool FindInTree(const DriveTreeRecord& tree, const std::string& path, PaneCursor& at);

// The directory pane's loop: loads the tree of `path` and reads keys until
// Right or the right button hands the focus to the file pane (or the user
// leaves: PaneLastKey and OptionIndex tell). On the hand-over the chosen
// directory becomes CurrentPath and the current directory, the marker line
// points from it to the file pane, and the file list is read when it shows
// another directory.
void RunDirectoryPane(ShelfState& s, const std::string& path);

// The marker line left on the chosen directory while the file pane has the focus.
void DrawDirectoryMarker(ShelfState& s);
// The marker line left on the highlighted file while the directory pane has the focus.
void DrawFileMarker(ShelfState& s);

// The directory pane's left frame line beside the items (column 3, rows 10
// to 20): double in the frame colour with the focus, else single in the
// text colour. Scroll arrows drawn for a tree no longer shown stay otherwise.
void DrawTreeFrameLine(ShelfState& s, bool focused);

// Blanks the directory pane's items (columns 4 to 32 of rows 10 to 20), so
// that a tree shorter than the one shown before leaves no lines behind.
void ClearTreeArea(ShelfState& s);

// The end of the key line: "^F8^-Info  " or "^F8^-^T^ag  ", kept to the
// key line's width.
void DrawKeyLineTail(ShelfState& s, bool directory_focused);
// Puts the pattern back on the column after the key line's 80.
void KeepKeyLineWidth(ShelfState& s);

// The directory pane as it stands while the file pane has the focus: the
// tree from its top, its frame line and the marker line on its highlighted
// entry.
void DrawTreeAside(ShelfState& s);

}  // namespace shelfwise
