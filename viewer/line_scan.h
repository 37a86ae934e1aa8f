// Bulk tests for line ends over a run of bytes in memory. A byte ends a line
// when its value ANDed with the character mask is CR (so while high bits are
// stripped, 8Dh ends a line too). These test many bytes per step (memchr or
// 16 bytes at a time), never one call per byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumapage {

// Index of the first byte of p[0..n) whose masked value is CR; n when none.
size_t FindLineEnd(const uint8_t* p, size_t n, uint8_t mask);

// Index of the last byte of p[0..n) whose masked value is CR; n when none.
size_t FindLastLineEnd(const uint8_t* p, size_t n, uint8_t mask);

// Number of bytes of p[0..n) whose masked value is CR.
uint64_t CountLineEnds(const uint8_t* p, size_t n, uint8_t mask);

}  // namespace lumapage
