// The reading cursor's bulk passes: line ends searched, and the line total
// counted, over large chunks read straight from the source.
#include <algorithm>
#include <new>

#include "viewer/line_reader.h"
#include "viewer/line_scan.h"

namespace lumapage {

ViewerStatus LineReader::MakeChunk() {
  if (!chunk_) {
    chunk_.reset(new (std::nothrow) uint8_t[kChunkSize]);
    if (!chunk_) return ReadError(kErrorNoMemory);
  }
  return kOk;
}

ViewerStatus LineReader::ReadChunk(int64_t pos, size_t n) {
  if (ViewerStatus rc = MakeChunk(); rc != kOk) return rc;
  WorkingIndicator(false);
  size_t done = 0;
  ViewerStatus rc = source_->ReadAt(static_cast<uint64_t>(pos), chunk_.get(), n, done);
  if (rc != kOk) return ReadError(rc);
  if (done < n) return ReadError(kErrorReadFault);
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
  for (int64_t pos = from; pos <= last_pos_;) {
    size_t n = static_cast<size_t>(std::min<int64_t>(kChunkSize, last_pos_ + 1 - pos));
    ViewerStatus rc = ReadChunk(pos, n);
    if (rc != kOk) return rc;
    size_t k = FindLineEnd(chunk_.get(), n, mask_);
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
  for (int64_t end = from + 1; end > 0;) {  // bytes [0, end) are still to test
    size_t n = static_cast<size_t>(std::min<int64_t>(kChunkSize, end));
    int64_t pos = end - static_cast<int64_t>(n);
    ViewerStatus rc = ReadChunk(pos, n);
    if (rc != kOk) return rc;
    size_t k = FindLastLineEnd(chunk_.get(), n, mask_);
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
// starts are offset 0 and the offset behind each line end (behind its LF when
// one follows), and every CR is one line end. So the total is 1, plus 1 when
// `LastPos` > 0 (the step from offset 0), plus the CRs whose line start lies
// below `LastPos`: every CR up to `LastPos` - 3, and a CR at `LastPos` - 2
// unless a LF follows it.
ViewerStatus LineReader::CountLineTotal(int64_t& total) {
  total = 0;
  if (source_ == nullptr || last_pos_ < 0) return kOk;
  int64_t count = 0;
  int64_t end = last_pos_ - 2;  // the CRs in [0, end) all count
  if (end > 0) {
    if (ViewerStatus rc = MakeChunk(); rc != kOk) return rc;
  }
  auto count_chunk = [&count, mask = mask_](const uint8_t* p, size_t n) {
    count += static_cast<int64_t>(CountLineEnds(p, n, mask));
  };
  for (int64_t pos = 0; pos < end;) {
    size_t n = static_cast<size_t>(std::min<int64_t>(kChunkSize, end - pos));
    ViewerStatus rc = ScanDirect(pos, n, chunk_.get(), UseOf(count_chunk));
    if (rc != kOk) return rc;
    pos += static_cast<int64_t>(n);
    rc = Charge(n);
    if (rc != kOk) return rc;
  }
  if (last_pos_ >= 2) {
    ViewerStatus rc = ReadChunk(last_pos_ - 2, 2);
    if (rc != kOk) return rc;
    if ((chunk_[0] & mask_) == kCr && (chunk_[1] & mask_) != kLf) ++count;
  }
  total = 1 + (last_pos_ > 0 ? 1 : 0) + count;
  return kOk;
}

}  // namespace lumapage
