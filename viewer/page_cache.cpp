/*
 * Keeps file pages in a fixed set of slots that share one allocation, and reuses the slot with the
 * lowest access stamp. When Find gives -1, Victim names the slot to pass to Fill. Fill leaves the
 * stamp alone, so a page counts as recent only after Touch.
 */
#include "viewer/page_cache.h"

#include <algorithm>
#include <new>

namespace lumapage {

int PageCache::Create(uint64_t buffer_size) {
  Dispose();
  uint64_t n = std::min<uint64_t>(buffer_size / kPageCost, kMaxPages);
  if (n < 2) return kErrorNoMemory;
  memory_.reset(new (std::nothrow) uint8_t[n * kPageSize]);
  if (!memory_) return kErrorNoMemory;
  descriptors_.resize(n);
  for (size_t i = 0; i < n; ++i) descriptors_[i].buffer = memory_.get() + i * kPageSize;
  Clear();
  return kOk;
}

void PageCache::Dispose() {
  descriptors_.clear();
  descriptors_.shrink_to_fit();
  memory_.reset();
  access_counter_ = 0;
}

void PageCache::Clear() {
  for (Descriptor& d : descriptors_) {
    d.page = kEmptyPage;
    d.count = 0;
    d.stamp = 0;
  }
  access_counter_ = 0;
}

int PageCache::Find(int64_t page) const {
  for (size_t i = 0; i < descriptors_.size(); ++i) {
    if (descriptors_[i].page == page) return static_cast<int>(i);
  }
  return -1;
}

int PageCache::Victim() const {
  int victim = 0;
  uint16_t lowest = 0xFFFF;
  for (size_t i = 0; i < descriptors_.size(); ++i) {
    // Ties go to the lowest index; cleared slots have stamp 0, so they go before slots with a
    // higher stamp.
    if (descriptors_[i].stamp < lowest) {
      lowest = descriptors_[i].stamp;
      victim = static_cast<int>(i);
    }
  }
  return victim;
}

int PageCache::Fill(int index, int64_t page, PageSource& source, size_t expected) {
  Descriptor& d = descriptors_[static_cast<size_t>(index)];
  // Emptied before the read, so that a failed one cannot leave the old page number over changed
  // bytes.
  d.page = kEmptyPage;
  d.count = 0;
  ++misses_;
  size_t done = 0;
  int rc = source.ReadAt(static_cast<uint64_t>(page) * kPageSize, d.buffer, kPageSize, done);
  if (rc != kOk) return rc;
  if (done < expected) return kErrorReadFault;
  d.page = page;
  d.count = static_cast<uint32_t>(std::min(done, expected));
  return kOk;
}

void PageCache::Touch(int index) {
  ++access_counter_;
  // Stamps stay below FFFFh, the starting value in Victim; restarting forgets the order of use.
  if (access_counter_ == 0xFFFF) {
    access_counter_ = 0;
    for (Descriptor& d : descriptors_) d.stamp = 0;
  }
  descriptors_[static_cast<size_t>(index)].stamp = access_counter_;
}

}  // namespace lumapage
