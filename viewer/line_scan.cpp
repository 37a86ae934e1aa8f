/*
 * Finds the first or last line end in a run of bytes, or counts them, testing many bytes per step.
 * Both searches hand the work to memchr or memrchr when the mask is FFh, since masking then
 * changes nothing; other masks take SSE2 blocks of 16 and finish byte by byte. Counting takes AVX2
 * blocks first where the processor has them, then SSE2, then single bytes, each stage going on
 * from the index the last one reached.
 */
#include "viewer/line_scan.h"

#include <algorithm>
#include <cstring>

#include "viewer/engine_codes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LUMAPAGE_HAVE_AVX2_PATH 1
#endif

namespace lumapage {

namespace {

// With mask 7Fh, 8Dh becomes 0Dh and matches; with FFh only 0Dh does.
inline bool IsLineEnd(uint8_t byte, uint8_t mask) { return (byte & mask) == kCr; }

#if defined(__SSE2__)
// Bit i set when byte i of the 16 at p is a line end.
inline unsigned LineEndBits(const uint8_t* p, __m128i mask, __m128i cr) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, mask), cr)));
}
#endif

#if defined(LUMAPAGE_HAVE_AVX2_PATH)
// 32 bytes a step where the processor has AVX2; the caller counts the rest.
__attribute__((target("avx2"))) uint64_t CountLineEndsAvx2(const uint8_t* p, size_t n, uint8_t mask,
                                                           size_t& done) {
  const __m256i vmask = _mm256_set1_epi8(static_cast<char>(mask));
  const __m256i vcr = _mm256_set1_epi8(static_cast<char>(kCr));
  const __m256i zero = _mm256_setzero_si256();
  uint64_t total = 0;
  size_t i = 0;
  while (i + 32 <= n) {
    // Each byte lane gains at most 1 per block, so 255 blocks (8160 bytes) is the most it can hold
    // before it would wrap to 0.
    size_t blocks = std::min<size_t>((n - i) / 32, 255);
    __m256i acc = zero;
    for (size_t b = 0; b < blocks; ++b, i += 32) {
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      // A matching lane compares to FFh, which is -1, so subtracting it adds 1.
      acc = _mm256_sub_epi8(acc, _mm256_cmpeq_epi8(_mm256_and_si256(v, vmask), vcr));
    }
    // Adds the byte lanes up in groups of eight, leaving four 64-bit sums.
    __m256i sums = _mm256_sad_epu8(acc, zero);
    total += static_cast<uint64_t>(_mm256_extract_epi64(sums, 0)) +
             static_cast<uint64_t>(_mm256_extract_epi64(sums, 1)) +
             static_cast<uint64_t>(_mm256_extract_epi64(sums, 2)) +
             static_cast<uint64_t>(_mm256_extract_epi64(sums, 3));
  }
  done = i;
  return total;
}

bool HasAvx2() {
  // The processor is asked once, on the first call; the AVX2 code may run only when this is true.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

size_t FindLineEnd(const uint8_t* p, size_t n, uint8_t mask) {
  if (mask == 0xFF) {
    const void* hit = n == 0 ? nullptr : std::memchr(p, kCr, n);
    return hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - p) : n;
  }
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i vmask = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i vcr = _mm_set1_epi8(static_cast<char>(kCr));
  for (; i + 16 <= n; i += 16) {
    unsigned bits = LineEndBits(p + i, vmask, vcr);
    // The lowest set bit is the earliest byte; the zero test must come first, as ctz of 0 is
    // undefined.
    if (bits != 0) return i + static_cast<size_t>(__builtin_ctz(bits));
  }
#endif
  for (; i < n; ++i) {
    if (IsLineEnd(p[i], mask)) return i;
  }
  return n;
}

size_t FindLastLineEnd(const uint8_t* p, size_t n, uint8_t mask) {
  if (mask == 0xFF) {
    const void* hit = n == 0 ? nullptr : memrchr(p, kCr, n);
    return hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - p) : n;
  }
  size_t end = n;  // bytes [0, end) not yet tested
#if defined(__SSE2__)
  const __m128i vmask = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i vcr = _mm_set1_epi8(static_cast<char>(kCr));
  for (; end >= 16; end -= 16) {
    unsigned bits = LineEndBits(p + end - 16, vmask, vcr);
    // The highest set bit is the last byte: bits 0120h give 31 - 23 = 8.
    if (bits != 0) return end - 16 + static_cast<size_t>(31 - __builtin_clz(bits));
  }
#endif
  while (end > 0) {
    --end;
    if (IsLineEnd(p[end], mask)) return end;
  }
  return n;
}

uint64_t CountLineEnds(const uint8_t* p, size_t n, uint8_t mask) {
  uint64_t total = 0;
  size_t i = 0;
#if defined(LUMAPAGE_HAVE_AVX2_PATH)
  // Leaves fewer than 32 bytes: of 120, AVX2 counts 96, SSE2 16 and the last loop 8.
  if (HasAvx2()) total = CountLineEndsAvx2(p, n, mask, i);
#endif
#if defined(__SSE2__)
  const __m128i vmask = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i vcr = _mm_set1_epi8(static_cast<char>(kCr));
  const __m128i zero = _mm_setzero_si128();
  while (i + 16 <= n) {
    // Byte lanes count up to 255 hits before they are summed.
    size_t blocks = (n - i) / 16;
    if (blocks > 255) blocks = 255;
    __m128i acc = zero;
    for (size_t b = 0; b < blocks; ++b, i += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(_mm_and_si128(v, vmask), vcr));
    }
    __m128i sums = _mm_sad_epu8(acc, zero);
    total += static_cast<uint64_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; i < n; ++i) total += IsLineEnd(p[i], mask) ? 1 : 0;
  return total;
}

}  // namespace lumapage
