/*
 * Flags list entries by number from 1 and keeps a running count and byte total, which Set adjusts
 * and Recount rebuilds from the list given.
 */
#include "shelfwise/state/tag_set.h"

#include <algorithm>
#include <utility>

namespace shelfwise {

void TagSet::Set(int entry, bool on, std::span<const FileEntry> listed) {
  // An unchanged flag ends here, so tagging twice adds the size once.
  if (entry < 1 || IsTagged(entry) == on) return;
  if (entry > static_cast<int>(tags_.size())) tags_.resize(static_cast<size_t>(entry), 0);
  tags_[entry - 1] = on ? 1 : 0;
  if (entry > static_cast<int>(listed.size())) return;
  const uint64_t size = listed[entry - 1].size;
  count_ += on ? 1 : -1;
  if (on) {
    bytes_ += size;
  } else {
    bytes_ -= size;
  }
}

void TagSet::Clear() {
  tags_.clear();
  count_ = 0;
  bytes_ = 0;
}

void TagSet::Recount(std::span<const FileEntry> listed) {
  count_ = 0;
  bytes_ = 0;
  // With five flags and three listed files, only the first three flags count.
  const size_t n = std::min(listed.size(), tags_.size());
  for (size_t i = 0; i < n; ++i) {
    if (tags_[i] == 0) continue;
    ++count_;
    bytes_ += listed[i].size;
  }
}

}  // namespace shelfwise
