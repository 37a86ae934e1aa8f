// The directory pane: loading the drive tree (from its cache or by walking
// the drive), finding a directory in it, and the pane's own loop.
#pragma once

#include <string>

#include "shelfwise/state/state.h"

namespace shelfwise {

// The cache file of the tree's drive in the menu directory.
std::string TreeCacheFile(const ShelfState& s);

// Sets TreeDrive from the path's first three characters; reads the drive's
// cache (or the walk that could not be written to it) unless a rescan is
// wanted or there is none, else walks the drive. Clears RescanWanted.
void LoadTree(ShelfState& s, const std::string& path);

// Walks TreeDrive with the "Reading Disk..." window and its live counts,
// sorts and draws the tree and writes the cache file; a tree that cannot be
// written is kept in UnwrittenTrees instead.
void ScanDrive(ShelfState& s);

// Loads the tree from the cache file, or from UnwrittenTrees when the last
// walk of the drive could not be written to it; walks the drive when the
// file cannot be opened or holds no usable tree.
void ReadTreeCache(ShelfState& s);

// Puts the tree highlight on the entry of `path` (a trailing backslash is
// ignored; case is not significant): CurrentPath, the tree's remembered
// entry and top row, and while the directory pane has the focus its
// highlight, follow. A path not in the tree changes nothing.
void FindTreeEntry(ShelfState& s, const std::string& path);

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
// tree from its remembered top, its frame line and the marker line on the
// remembered entry. Neither pane's position moves.
void DrawTreeAside(ShelfState& s);

}  // namespace shelfwise
