/*
 * Keeps file pages in equal buffers carved from one allocation and finds them by page number
 * through a hash table with linear probing. On a miss a caller takes the index from Victim, has
 * Fill read the page into it, then calls Touch, as Fill sets no stamp. An entry's slot is worked
 * out from its descriptor's page number, so the table and that number must change in step.
 */
#include "viewer/engine/page_cache.h"

#include <algorithm>
#include <new>

namespace lumapage {

ViewerStatus PageCache::Create(uint64_t buffer_size) {
  Dispose();
  uint64_t n = std::min<uint64_t>(buffer_size / kPageCost, kMaxPages);
  if (n < 2) return kErrorNoMemory;
  memory_.reset(new (std::nothrow) uint8_t[n * kPageSize]);
  if (!memory_) return kErrorNoMemory;
  descriptors_.resize(n);
  for (size_t i = 0; i < n; ++i) descriptors_[i].buffer = memory_.get() + i * kPageSize;
  // A power of two lets a mask replace the modulo, and at least half the slots stay free, so every
  // probe ends: 500 buffers give 1024 slots.
  size_t slots = 1;
  while (slots < 2 * n) slots <<= 1;
  slots_.assign(slots, -1);
  Clear();
  return kOk;
}

void PageCache::Dispose() {
  descriptors_.clear();
  descriptors_.shrink_to_fit();
  slots_.clear();
  slots_.shrink_to_fit();
  memory_.reset();
  access_counter_ = 0;
}

void PageCache::Clear() {
  for (Descriptor& d : descriptors_) {
    d.page = kEmptyPage;
    d.count = 0;
    d.stamp = 0;
  }
  std::fill(slots_.begin(), slots_.end(), -1);
  access_counter_ = 0;
}

size_t PageCache::Slot(int64_t page) const {
  uint64_t h = static_cast<uint64_t>(page) * 0x9E3779B97F4A7C15ULL;
  return static_cast<size_t>(h >> 32) & (slots_.size() - 1);
}

int PageCache::Find(int64_t page) const {
  if (slots_.empty() || page == kEmptyPage) return -1;
  for (size_t s = Slot(page);; s = (s + 1) & (slots_.size() - 1)) {
    int32_t index = slots_[s];
    if (index < 0) return -1;
    if (descriptors_[static_cast<size_t>(index)].page == page) return index;
  }
}

void PageCache::Index(int index) {
  size_t s = Slot(descriptors_[static_cast<size_t>(index)].page);
  while (slots_[s] >= 0) s = (s + 1) & (slots_.size() - 1);
  slots_[s] = index;
}

void PageCache::Unindex(int index) {
  const size_t mask = slots_.size() - 1;
  size_t s = Slot(descriptors_[static_cast<size_t>(index)].page);
  while (slots_[s] != index) s = (s + 1) & mask;
  // Backward shift: later entries of the run move up into the hole when
  // their home slot does not lie between the hole and them.
  for (size_t next = (s + 1) & mask; slots_[next] >= 0; next = (next + 1) & mask) {
    size_t home = Slot(descriptors_[static_cast<size_t>(slots_[next])].page);
    // The second form serves a run that wraps past the table's end. With 8 slots, hole 6 and next
    // 1, an entry with home 7 stays, while one with home 5 moves into the hole.
    bool stays = s <= next ? (s < home && home <= next) : (s < home || home <= next);
    if (stays) continue;
    slots_[s] = slots_[next];
    s = next;
  }
  slots_[s] = -1;
}

int PageCache::Victim() const {
  int victim = 0;
  // Touch keeps stamps below this value, so the first descriptor always qualifies.
  uint16_t lowest = 0xFFFF;
  for (size_t i = 0; i < descriptors_.size(); ++i) {
    if (descriptors_[i].stamp < lowest) {
      lowest = descriptors_[i].stamp;
      victim = static_cast<int>(i);
    }
  }
  return victim;
}

ViewerStatus PageCache::Fill(int index, int64_t page, PageSource& source, size_t expected) {
  Descriptor& d = descriptors_[static_cast<size_t>(index)];
  // Must precede the reset of d.page, from which Unindex finds the slot.
  if (d.page != kEmptyPage) Unindex(index);
  d.page = kEmptyPage;
  d.count = 0;
  ++misses_;
  size_t done = 0;
  const ViewerStatus rc =
      source.ReadAt(static_cast<uint64_t>(page) * kPageSize, d.buffer, kPageSize, done);
  if (rc != kOk) return rc;
  if (done < expected) return kErrorReadFault;
  d.page = page;
  d.count = static_cast<uint32_t>(std::min(done, expected));
  Index(index);
  return kOk;
}

void PageCache::Touch(int index) {
  ++access_counter_;
  if (access_counter_ == 0xFFFF) {
    access_counter_ = 0;
    for (Descriptor& d : descriptors_) d.stamp = 0;
  }
  descriptors_[static_cast<size_t>(index)].stamp = access_counter_;
}

}  // namespace lumapage
