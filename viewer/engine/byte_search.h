// The byte searches under the viewer's scans: a byte of two, its last
// place, a count over pairs of neighbours and a run of byte tests, each
// over a run of bytes in memory. They are written once for each instruction
// set, AVX2 (32 bytes a step), SSE2 (16) and plain loops, and the widest the
// processor runs is chosen once, at the first search; the line scans and
// the string search above them are plain calls.
//
// Bytes are tested masked, or through (keep, value) pairs, so the character
// mask and the folding of letters cost one AND a byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumapage {

// A run of byte tests: byte b passes test j when (b & keep[j]) == value[j].
struct ByteTests {
  const uint8_t* keep = nullptr;
  const uint8_t* value = nullptr;
  size_t length = 0;  // at least 1 for the finders
};

// Whether p[0 .. tests.length) passes every test.
inline bool PassesAll(const uint8_t* p, const ByteTests& tests) {
  for (size_t j = 0; j < tests.length; ++j) {
    if ((p[j] & tests.keep[j]) != tests.value[j]) return false;
  }
  return true;
}

// The first index of p[0..n) whose byte, masked, is `a` or `b`; n when none.
size_t FindEitherByte(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b);

// The last such index; n when none.
size_t FindLastEitherByte(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b);

// How many i in [0, n) have p[i], masked, equal to `here` or the byte behind
// it, masked, equal to `after`; `next` stands behind p[n - 1].
uint64_t CountByteOrNext(const uint8_t* p, size_t n, uint8_t mask, uint8_t here, uint8_t after,
                         uint8_t next);

// The first start i in [0, starts) at which p[i ..] passes every test, or
// `starts` when none does; p holds starts + tests.length - 1 bytes. Many
// starts a step are picked out on the first and the last test; the others
// are checked only where both hold, so every start is found, overlapping
// ones included.
size_t FindFirstPassing(const uint8_t* p, size_t starts, const ByteTests& tests);

// The last such start, or `starts` when none.
size_t FindLastPassing(const uint8_t* p, size_t starts, const ByteTests& tests);

// The instruction sets the searches are written for, narrowest first.
enum class ByteSearchLevel { kPlain, kSse2, kAvx2 };

// The searches of one instruction set.
struct ByteSearchKernels {
  size_t (*find_either)(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b);
  size_t (*find_last_either)(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b);
  uint64_t (*count_byte_or_next)(const uint8_t* p, size_t n, uint8_t mask, uint8_t here,
                                 uint8_t after, uint8_t next);
  size_t (*find_first_passing)(const uint8_t* p, size_t starts, const ByteTests& tests);
  size_t (*find_last_passing)(const uint8_t* p, size_t starts, const ByteTests& tests);
};

// The level the searches above run at: the widest this build and processor
// have, chosen once.
ByteSearchLevel ChosenByteSearchLevel();

// The searches of `level`; nullptr when this build or processor has not got
// it. Tests hold each level to the plain one.
const ByteSearchKernels* ByteSearchKernelsOf(ByteSearchLevel level);

}  // namespace lumapage
