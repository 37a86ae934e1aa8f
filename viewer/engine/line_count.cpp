// The reading cursor's bulk passes: line ends searched, and the line total
// counted, over large chunks handed over straight by the source.
#include <algorithm>
#include <new>

#include "viewer/engine/line_reader.h"
#include "viewer/engine/line_scan.h"

namespace lumapage {

ViewerStatus LineReader::MakeChunk() {
  if (!chunk_) {
    chunk_.reset(new (std::nothrow) uint8_t[kChunkSize]);
    if (!chunk_) return ReadError(kErrorNoMemory);
  }
  return kOk;
}

ViewerStatus LineReader::ScanDirect(int64_t pos, size_t n, uint8_t* scratch, BulkUse use) {
  if (source_ == nullptr || pos < 0 || pos + static_cast<int64_t>(n) > last_pos_ + 1) {
    return ReadError(kErrorReadFault);
  }
  WorkingIndicator(false);
  const ViewerStatus rc = source_->Scan(static_cast<uint64_t>(pos), n, scratch, use);
  return rc == kOk ? kOk : ReadError(rc);
}

ViewerStatus LineReader::ScanForward(int64_t from, int64_t& found) {
  found = -1;
  if (ViewerStatus rc = MakeChunk(); rc != kOk) return rc;
  const ScanPass pass = BulkPass();
  for (int64_t pos = PastStretchForward(from); pos <= last_pos_; pos = PastStretchForward(pos)) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(kChunkSize, last_pos_ + 1 - pos));
    size_t k = n;
    auto find = [&k, mask = mask_](const uint8_t* p, size_t m) { k = FindLineBreak(p, m, mask); };
    ViewerStatus rc = ScanDirect(pos, n, chunk_.get(), UseOf(find));
    if (rc != kOk) return rc;
    if (k < n) {
      found = pos + static_cast<int64_t>(k);
      return kOk;
    }
    pos += static_cast<int64_t>(n);
    rc = Charge(n);
    if (rc != kOk) return rc;
  }
  return kOk;
}

ViewerStatus LineReader::ScanBackward(int64_t from, int64_t& found) {
  found = -1;
  if (ViewerStatus rc = MakeChunk(); rc != kOk) return rc;
  const ScanPass pass = BulkPass();
  // Bytes [0, end) are still to test; stretches walked before are passed.
  for (int64_t end = PastStretchBackward(from) + 1; end > 0;
       end = PastStretchBackward(end - 1) + 1) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(kChunkSize, end));
    const int64_t pos = end - static_cast<int64_t>(n);
    size_t k = n;
    auto find = [&k, mask = mask_](const uint8_t* p, size_t m) {
      k = FindLastLineBreak(p, m, mask);
    };
    ViewerStatus rc = ScanDirect(pos, n, chunk_.get(), UseOf(find));
    if (rc != kOk) return rc;
    if (k < n) {
      found = pos + static_cast<int64_t>(k);
      return kOk;
    }
    end = pos;
    rc = Charge(n);
    if (rc != kOk) return rc;
  }
  return kOk;
}

// A walk from offset 0 steps from every line start below `LastPos`. Line
// starts are offset 0 and the offset behind each line end, every line end
// being one byte. So the total is 1, plus 1 when `LastPos` > 0 (the step
// from offset 0), plus the line ends below `LastPos` - 1, whose line starts
// lie below `LastPos`. Whether a CR at `LastPos` - 2 ends a line is told by
// the byte at `LastPos` - 1, the last one read.
ViewerStatus LineReader::CountLineTotal(int64_t& total) {
  total = 0;
  if (source_ == nullptr || last_pos_ < 0) return kOk;
  LineEndTally ends(mask_);
  uint8_t next = 0;
  const int64_t end = last_pos_;  // the bytes read: [0, end)
  if (end > 0) {
    if (ViewerStatus rc = MakeChunk(); rc != kOk) return rc;
  }
  const ScanPass pass = BulkPass();
  for (int64_t pos = 0; pos < end;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(kChunkSize, end - pos));
    const bool last = pos + static_cast<int64_t>(n) == end;
    auto count_chunk = [&ends, &next, last](const uint8_t* p, size_t k) {
      if (last) next = p[--k];
      ends.Add(p, k);
    };
    ViewerStatus rc = ScanDirect(pos, n, chunk_.get(), UseOf(count_chunk));
    if (rc != kOk) return rc;
    pos += static_cast<int64_t>(n);
    rc = Charge(n);
    if (rc != kOk) return rc;
  }
  total = 1 + (last_pos_ > 0 ? 1 : 0) + static_cast<int64_t>(ends.Total(next));
  return kOk;
}

}  // namespace lumapage
