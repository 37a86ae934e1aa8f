// The browser's cache of file pages: 4096-byte buffers, at most 500, each
// described by a page number, the bytes read into it and a use stamp. The
// least recently used buffer is reused on a miss.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "viewer/engine/engine_codes.h"
#include "viewer/engine/page_source.h"

namespace lumapage {

class PageCache {
 public:
  static constexpr int64_t kEmptyPage = -1;

  // One page buffer. Page p holds the file bytes p x 4096 .. p x 4096 + 4095.
  struct Descriptor {
    int64_t page = kEmptyPage;
    uint32_t count = 0;  // bytes of the file in the buffer
    uint16_t stamp = 0;  // `AccessCounter` at the last use
    uint8_t* buffer = nullptr;
  };

  PageCache() = default;
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  // Takes `buffer_size` bytes of memory for buffers: buffer_size div 4106 of
  // them, at most 500. Fewer than two, or a failed allocation: kErrorNoMemory,
  // and the cache holds none.
  ViewerStatus Create(uint64_t buffer_size);
  void Dispose();

  // Every descriptor empty and the clock at 0, as for a newly opened file.
  void Clear();

  // The descriptor that holds `page`, or -1 (a hash lookup: no descriptor
  // holds a page twice, so this is the first descriptor that holds it).
  int Find(int64_t page) const;
  // The least recently used descriptor: the first whose stamp is lower than
  // the stamps of all descriptors before it (the lowest index among equals).
  int Victim() const;
  // Reads `page` (held by no descriptor) from the source into descriptor
  // `index`, which gives up its page. `expected` is the number of bytes the
  // file had there when it was opened (at most 4096): a source that gives
  // fewer has shrunk and the read fails with the read-fault code; bytes
  // beyond `expected` are not taken. A failed read leaves the descriptor
  // empty.
  ViewerStatus Fill(int index, int64_t page, PageSource& source, size_t expected);
  // Stamps descriptor `index` as the most recently used. The clock counts to
  // FFFEh; when it reaches FFFFh it restarts at 0 with every stamp at 0.
  void Touch(int index);

  int last_page() const { return static_cast<int>(descriptors_.size()) - 1; }  // `LastPage`
  int buffers() const { return static_cast<int>(descriptors_.size()); }
  uint16_t access_counter() const { return access_counter_; }  // `AccessCounter`
  const Descriptor& descriptor(int index) const { return descriptors_[static_cast<size_t>(index)]; }
  // Pages read from the source since Create.
  uint64_t misses() const { return misses_; }

 private:
  // Open-addressed table from page numbers to descriptors (-1: free slot).
  size_t Slot(int64_t page) const;
  void Index(int index);
  void Unindex(int index);

  std::vector<Descriptor> descriptors_;  // `PageTable`
  std::unique_ptr<uint8_t[]> memory_;
  std::vector<int32_t> slots_;
  uint16_t access_counter_ = 0;
  uint64_t misses_ = 0;
};

}  // namespace lumapage
