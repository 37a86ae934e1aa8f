// The records the two panes keep in the shared state besides the drive tree:
// the file list entries, their tags, the pane list's settings and a saved
// copy of its state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "shelfwise/state/drive_tree.h"

namespace shelfwise {

// One file of the file list: its display line beside the record it was made
// from, so that sorting, sums and names use the real values.
struct FileEntry {
  std::string line;       // 42 characters; "No Files Found" for the empty list
  std::string name;       // the DOS name ("README.TXT"); empty for the empty list
  std::string host_name;  // the name on the host
  uint64_t size = 0;
  platform::DosTime time;
  uint8_t attr = 0;
};

// The tags of the file list by entry number (from 1), with the number and
// the bytes of the tagged entries of the list. An entry beyond the list may
// keep its tag (the list read again may be longer) but is not counted.
// `listed` is always the list the tags belong to; when it is read anew or the
// tags are copied in, Recount takes its sizes again.
class TagSet {
 public:
  bool IsTagged(int entry) const {
    return entry >= 1 && entry <= static_cast<int>(tags_.size()) && tags_[entry - 1] != 0;
  }
  void Set(int entry, bool on, std::span<const FileEntry> listed);
  void Clear();
  void Recount(std::span<const FileEntry> listed);
  int Count() const { return count_; }
  uint64_t Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> tags_;  // entry i at [i - 1]
  int count_ = 0;
  uint64_t bytes_ = 0;
};

// The files a command acts on, taken from the tags in one go: the tagged
// entries of the list in list order with their number and bytes; with no
// tag, the highlighted entry alone and a count of 0.
class TaggedSelection {
 public:
  TaggedSelection() = default;
  TaggedSelection(const TagSet& tags, std::span<const FileEntry> listed, int highlighted);
  const std::vector<int>& Entries() const { return entries_; }
  int Count() const { return count_; }
  uint64_t Bytes() const { return bytes_; }

 private:
  std::vector<int> entries_;
  int count_ = 0;
  uint64_t bytes_ = 0;
};

// Where and how the pane list draws, set for the directory or the file pane.
struct PaneSettings {
  int frame_col = 33;  // the frame's left edge
  int frame_row = 9;   // the frame's top edge
  int rows = 11;       // visible rows
  std::vector<uint8_t> end_keys;
  bool tagging = true;
  int item_fg = 0, item_bg = 0;
  int high_fg = 0, high_bg = 0;
};

// A copy of the pane list's positions, the directory pane's remembered
// entry and top, and the tags.
struct SavedPaneState {
  int remembered = 1;
  int top = 1;
  int current = 1;
  int tree_remembered = 1;
  int tree_top = 1;
  TagSet tags;
};

}  // namespace shelfwise
