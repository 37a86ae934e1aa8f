// Bulk tests for line ends over a run of bytes in memory. A line ends at a
// LF, or at a CR that no LF follows; of a CR LF pair the LF is the line end
// and the CR goes with it, so every line end is one byte and the next line
// starts right behind it. Bytes are tested masked with the character mask,
// so while high bits are stripped 8Ah and 8Dh end lines too. These test many
// bytes per step (the searches of viewer/engine/byte_search.h, 16 or 32
// bytes at a time), never one call per byte.
//
// A CR at the end of a run needs the byte behind it: the functions that tell
// line ends apart take it as `next` (0 where the file ends, which no LF
// follows).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumapage {

// Index of the first byte of p[0..n) whose masked value is CR or LF (a line
// end, or the CR of a CR LF pair); n when none.
size_t FindLineBreak(const uint8_t* p, size_t n, uint8_t mask);

// Index of the last byte of p[0..n) whose masked value is CR or LF; n when
// none.
size_t FindLastLineBreak(const uint8_t* p, size_t n, uint8_t mask);

// Number of line ends among p[0..n), `next` following p[n - 1].
uint64_t CountLineEnds(const uint8_t* p, size_t n, uint8_t mask, uint8_t next);

// Index of the first line end of p[0..n), `next` following p[n - 1]; n when
// none.
size_t FindLineEnd(const uint8_t* p, size_t n, uint8_t mask, uint8_t next);

// Index of the last line end of p[0..n), likewise; n when none.
size_t FindLastLineEnd(const uint8_t* p, size_t n, uint8_t mask, uint8_t next);

// Counts the line ends of consecutive runs of the file handed over in file
// order, where a run need not know the byte behind it: a CR at the end of a
// run waits for the first byte of the next one.
class LineEndTally {
 public:
  explicit LineEndTally(uint8_t mask) : mask_(mask) {}
  void Add(const uint8_t* p, size_t n);
  // The line ends of all runs added, `next` following the last of them.
  uint64_t Total(uint8_t next) const;

 private:
  uint8_t mask_;
  bool cr_pending_ = false;  // the last byte added is a CR
  uint64_t total_ = 0;
};

}  // namespace lumapage
