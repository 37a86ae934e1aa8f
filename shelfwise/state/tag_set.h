// The tags of the file list: one value whose number and bytes cannot drift
// from its entries.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shelfwise/state/pane_types.h"

namespace shelfwise {

// The tags of the file list by entry number (from 1), with the number and
// the bytes of the tagged entries of the list. An entry beyond the list may
// keep its tag (the list read again may be longer) but is not counted.
// `listed` is always the list the tags belong to; when it is read anew,
// Recount takes its sizes again.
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

// The file pane: its position and the tags of its list, which stay its own
// while the directory pane has the focus or a command shows another list.
struct FilePaneRecord : PaneCursor {
  // Changed through SetTag and ClearAllTags (pane_list.h), which hand it the
  // list the tags belong to.
  TagSet PaneTags;
};

}  // namespace shelfwise
