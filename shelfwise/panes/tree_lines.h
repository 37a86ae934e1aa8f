// Tree order and the drawn lines of the directory pane: pure functions of
// the directories' DOS paths.
//
// A path is a full DOS path in CP437: the root "C:\" or "C:\DOS\BIN" (no
// trailing backslash below the root).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shelfwise/state/drive_tree.h"

namespace shelfwise {

// The width of a drawn tree line.
inline constexpr size_t kTreeLineWidth = 26;

// The tree-drawing characters of code page 437.
inline constexpr char kTreeCorner = '\xC0';  // └
inline constexpr char kTreeTee = '\xC3';     // ├
inline constexpr char kTreeBar = '\xB3';     // │
inline constexpr char kTreeDash = '\xC4';    // ─

// Component k of a path: the text after its kth backslash up to the next one
// (component 0 is the drive, "C:"); empty when the path has fewer.
std::string_view PathComponent(std::string_view path, int k);

// The last component of a path (the root's is empty).
std::string_view LastComponent(std::string_view path);

// The depth of a directory: 0 for the root, else its number of backslashes.
int PathDepth(std::string_view path);

// Tree order: the paths compared as text in character-code order (bytes
// unsigned) with every backslash taken as a blank, which puts every
// directory directly after its parent and before any name that continues its
// own (C:\DOS, C:\DOS\BIN, C:\DOSX), and siblings in name order.
bool TreeOrderLess(std::string_view a, std::string_view b);

// Sorts entries 2 onwards into tree order; entry 1 (the root) stays first.
// Already sorted lists (as the walk gives them) cost one pass.
void SortTree(std::vector<std::string>& paths);

// The drawn line of every entry of a tree in tree order (paths[0] the root):
// the root padded to 26; then per directory 2 blanks per level above it,
// └─ or ├─ (├─ when a later sibling follows), │ on the lines between
// siblings, and its name. A directory more than 9 levels deep shows the
// first 14 characters of its line, its depth, "> " and its name. Every line
// is cut to 26 characters.
std::vector<std::string> DrawTreeLines(const std::vector<std::string>& paths);

// Fills a tree from a walk's paths (the root first): entries sorted into tree
// order, lines drawn. TreeDrive is left as it is.
void FillTree(std::vector<std::string> paths, DriveTreeRecord& tree);

}  // namespace shelfwise
