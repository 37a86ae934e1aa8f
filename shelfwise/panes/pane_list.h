// The scrolling list both panes are drawn and navigated with: a column of
// texts in a frame, a highlight bar, scroll arrows on the frame and (in the
// file pane) a tag mark per item. Keys come through the kit's ReadKey, so
// the key hook sees each one first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shelfwise/state/state.h"

namespace shelfwise {

// The texts a pane list shows. Read afresh after every key, because a
// command run from the key hook may read the list again.
class PaneItems {
 public:
  virtual ~PaneItems() = default;
  virtual int Count() const = 0;
  // The length of the longest text (the bar is three wider).
  virtual int Longest() const = 0;
  // Item i, 1-based; an empty text outside 1 to Count. It may be made when
  // asked for, and is valid until the next item is asked for.
  virtual std::string_view Text(int i) const = 0;
  // Its name on the host (UTF-8), for a list with a host-name column.
  virtual std::string_view HostName(int /*i*/) const { return ""; }
};

// The drive tree's lines, and the file list's entry lines.
class TreeItems final : public PaneItems {
 public:
  explicit TreeItems(const ShelfState& s) : tree_(s.DriveTree) {}
  explicit TreeItems(const DriveTreeRecord& tree) : tree_(tree) {}
  int Count() const override;
  int Longest() const override;
  std::string_view Text(int i) const override;

 private:
  const DriveTreeRecord& tree_;
};

class FileItems final : public PaneItems {
 public:
  explicit FileItems(const ShelfState& s) : s_(s) {}
  int Count() const override;
  int Longest() const override;
  std::string_view Text(int i) const override;
  std::string_view HostName(int i) const override;

 private:
  const ShelfState& s_;
  // The line of the entry asked for last: lines are made as they are drawn,
  // and a text stays valid until the next one is asked for.
  mutable std::string line_;
};

// What RunPaneList does.
enum class PaneMode {
  kDrawPlain,      // draw without highlight, return
  kReadKeys,       // draw, then read keys until an end key
  kDrawHighlight,  // draw with highlight and arrows, return
  kReadFresh,      // clear every tag, start on PaneRemembered, then as kReadKeys
};

inline constexpr uint8_t kTagMark = 0x10;
// How far below the top row a walk down the list (a search, finding a
// directory) keeps the highlight before the list scrolls.
inline constexpr int kFollowRow = 5;

// Draws the list at the position `cursor` holds, a pane's or a chooser's
// own (and in kReadKeys and kReadFresh reads keys), and clamps only that
// position to the list. On the end of a key loop PaneLastKey and
// PaneRemembered are set.
void RunPaneList(ShelfState& s, PaneCursor& cursor, const PaneItems& items, PaneMode mode);
// Moves the highlight for one key of the list (Up, Down, PgUp, PgDn, Home,
// End, the mouse up or down) and draws it, as the key loop does: for a
// command that reads keys of its own while the list stays on the screen.
void MovePaneHighlight(ShelfState& s, PaneCursor& cursor, const PaneItems& items, uint8_t k);
// The position of the pane that has the focus: the directory pane's or the
// file pane's.
PaneCursor& FocusedPane(ShelfState& s);
const PaneCursor& FocusedPane(const ShelfState& s);
// True when the key that ended the focused pane's list (PaneLastKey) ran the exit option:
// Enter, Esc or the left button with OptionIndex on kExitOption.
bool ExitChosen(const ShelfState& s);

// The settings of the directory pane (frame at column 3, no tagging) and
// the file pane (frame at column 33, tagging on).
void SetUpDirectoryPane(ShelfState& s);
PaneSettings DirectoryPaneSettings(const ShelfState& s);
void SetUpFilePane(ShelfState& s);

// The entries of the file list whose tags count (the first FileCount).
std::span<const FileEntry> ListedFiles(const ShelfState& s);

// Tags by entry number (1-based), in the file pane's PaneTags with the number and the bytes
// of the tagged entries of the file list.
bool IsTagged(const ShelfState& s, int entry);
void SetTag(ShelfState& s, int entry, bool on);
void ClearAllTags(ShelfState& s);
// Counts the tagged entries and their bytes again, after the list was read anew.
void RecountTags(ShelfState& s);

}  // namespace shelfwise
