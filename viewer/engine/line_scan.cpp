#include "viewer/engine/line_scan.h"

#include "viewer/engine/byte_search.h"
#include "viewer/engine/engine_codes.h"

namespace lumapage {

namespace {

// Whether the byte at p[i] ends a line, `next` standing behind p[n - 1].
inline bool EndsLine(const uint8_t* p, size_t i, size_t n, uint8_t mask, uint8_t next) {
  const uint8_t b = p[i] & mask;
  if (b == kLf) return true;
  if (b != kCr) return false;
  return ((i + 1 < n ? p[i + 1] : next) & mask) != kLf;
}

}  // namespace

size_t FindLineBreak(const uint8_t* p, size_t n, uint8_t mask) {
  return FindEitherByte(p, n, mask, kLf, kCr);
}

size_t FindLastLineBreak(const uint8_t* p, size_t n, uint8_t mask) {
  return FindLastEitherByte(p, n, mask, kLf, kCr);
}

uint64_t CountLineEnds(const uint8_t* p, size_t n, uint8_t mask, uint8_t next) {
  if (n == 0) return 0;
  // Counted is, for each byte, whether it is a CR or the byte behind it is a
  // LF, which takes two tests a byte where the line-end rule takes three.
  // The two counts differ by the LF at p[0] less the LF behind the run: a LF
  // is counted at the byte before it, and a CR LF pair once either way. (The
  // sum may pass below 0 on the way, as its unsigned wrap; it ends at 0 or
  // above.)
  return CountByteOrNext(p, n, mask, kCr, kLf, next) + static_cast<uint64_t>((p[0] & mask) == kLf) -
         static_cast<uint64_t>((next & mask) == kLf);
}

size_t FindLineEnd(const uint8_t* p, size_t n, uint8_t mask, uint8_t next) {
  const size_t k = FindLineBreak(p, n, mask);
  // A CR that a LF follows leaves the line end to that LF (n when the LF
  // lies behind the run).
  if (k < n && !EndsLine(p, k, n, mask, next)) return k + 1;
  return k;
}

size_t FindLastLineEnd(const uint8_t* p, size_t n, uint8_t mask, uint8_t next) {
  const size_t k = FindLastLineBreak(p, n, mask);
  if (k == n || EndsLine(p, k, n, mask, next)) return k;
  // Only a CR in the last place, with the LF behind the run, ends no line;
  // any CR or LF before it does.
  const size_t before = FindLastLineBreak(p, k, mask);
  return before < k ? before : n;
}

void LineEndTally::Add(const uint8_t* p, size_t n) {
  if (n == 0) return;
  if (cr_pending_ && (p[0] & mask_) != kLf) ++total_;
  const uint8_t last = p[n - 1] & mask_;
  total_ += CountLineEnds(p, n - 1, mask_, last);
  total_ += last == kLf ? 1 : 0;
  cr_pending_ = last == kCr;
}

uint64_t LineEndTally::Total(uint8_t next) const {
  return total_ + (cr_pending_ && (next & mask_) != kLf ? 1 : 0);
}

}  // namespace lumapage
