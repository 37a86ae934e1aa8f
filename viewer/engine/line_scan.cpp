#include "viewer/engine/line_scan.h"

#include <algorithm>

#include "viewer/engine/engine_codes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LUMAPAGE_HAVE_AVX2_PATH 1
#endif

namespace lumapage {

namespace {

inline bool IsBreak(uint8_t byte, uint8_t mask) {
  const uint8_t b = byte & mask;
  return b == kLf || b == kCr;
}

// Whether the byte at p[i] ends a line, `next` standing behind p[n - 1].
inline bool EndsLine(const uint8_t* p, size_t i, size_t n, uint8_t mask, uint8_t next) {
  const uint8_t b = p[i] & mask;
  if (b == kLf) return true;
  if (b != kCr) return false;
  return ((i + 1 < n ? p[i + 1] : next) & mask) != kLf;
}

#if defined(__SSE2__)
// Bit i set when byte i of the 16 at p is a CR or a LF.
inline unsigned BreakBits(const uint8_t* p, __m128i mask, __m128i lf, __m128i cr) {
  const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), mask);
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
}
#endif

// The counting steps count, for each byte, whether it is a CR or the byte
// behind it is a LF, which takes two tests a byte where the line-end rule
// takes three. Over bytes [a, b) the two counts differ by the LF at a less
// the LF at b: a LF is counted at the byte before it, and a CR LF pair once
// either way. So a run of steps over [a, b) adds this to its count (-1 as
// its unsigned wrap, the sum never being below 0).
inline uint64_t StepsCorrection(const uint8_t* p, size_t a, size_t b, uint8_t mask) {
  if (a == b) return 0;
  return static_cast<uint64_t>((p[a] & mask) == kLf) - static_cast<uint64_t>((p[b] & mask) == kLf);
}

#if defined(LUMAPAGE_HAVE_AVX2_PATH)
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

__attribute__((target("avx2"))) inline unsigned BreakBits32(const uint8_t* p, __m256i mask,
                                                            __m256i lf, __m256i cr) {
  const __m256i v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), mask);
  return static_cast<unsigned>(
      _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, lf), _mm256_cmpeq_epi8(v, cr))));
}

// The first CR or LF of p[0..n) in steps of 32 bytes; `done` is how far the
// steps came when there is none among them.
__attribute__((target("avx2"))) size_t FindBreakAvx2(const uint8_t* p, size_t n, uint8_t mask,
                                                     size_t& done) {
  const __m256i vmask = _mm256_set1_epi8(static_cast<char>(mask));
  const __m256i vlf = _mm256_set1_epi8(static_cast<char>(kLf));
  const __m256i vcr = _mm256_set1_epi8(static_cast<char>(kCr));
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const unsigned bits = BreakBits32(p + i, vmask, vlf, vcr);
    if (bits != 0) return i + static_cast<size_t>(__builtin_ctz(bits));
  }
  done = i;
  return n;
}

// The last CR or LF of p[0..n) in steps of 32 bytes down from the end;
// `left` is how many bytes at the front the steps did not test.
__attribute__((target("avx2"))) size_t FindLastBreakAvx2(const uint8_t* p, size_t n, uint8_t mask,
                                                         size_t& left) {
  const __m256i vmask = _mm256_set1_epi8(static_cast<char>(mask));
  const __m256i vlf = _mm256_set1_epi8(static_cast<char>(kLf));
  const __m256i vcr = _mm256_set1_epi8(static_cast<char>(kCr));
  size_t end = n;
  for (; end >= 32; end -= 32) {
    const unsigned bits = BreakBits32(p + end - 32, vmask, vlf, vcr);
    if (bits != 0) return end - 32 + static_cast<size_t>(31 - __builtin_clz(bits));
  }
  left = end;
  return n;
}

// The CRs and the bytes before a LF among the first `done` bytes of p, 64 a
// step; each step reads one byte beyond the 64 it tests, so p[done] is the
// byte behind them. Two steps of 32 bytes a round, and the mask left out
// while it keeps every bit, keep the round short enough to run at the speed
// of the loads.
template <bool kMasked>
__attribute__((target("avx2"))) uint64_t CountStepsAvx2(const uint8_t* p, size_t n, uint8_t mask,
                                                        size_t& done) {
  const __m256i vmask = _mm256_set1_epi8(static_cast<char>(mask));
  const __m256i vlf = _mm256_set1_epi8(static_cast<char>(kLf));
  const __m256i vcr = _mm256_set1_epi8(static_cast<char>(kCr));
  const __m256i zero = _mm256_setzero_si256();

  uint64_t total = 0;
  size_t i = 0;
  while (i + 65 <= n) {
    // Byte lanes count up to 255 (two a round) before they are summed.
    const size_t rounds = std::min<size_t>((n - 1 - i) / 64, 127);
    __m256i acc = zero;
    for (size_t r = 0; r < rounds; ++r, i += 64) {
      __m256i here0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      __m256i after0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
      __m256i here1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
      __m256i after1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 33));
      if constexpr (kMasked) {
        here0 = _mm256_and_si256(here0, vmask);
        after0 = _mm256_and_si256(after0, vmask);
        here1 = _mm256_and_si256(here1, vmask);
        after1 = _mm256_and_si256(after1, vmask);
      }
      acc = _mm256_sub_epi8(
          acc, _mm256_or_si256(_mm256_cmpeq_epi8(here0, vcr), _mm256_cmpeq_epi8(after0, vlf)));
      acc = _mm256_sub_epi8(
          acc, _mm256_or_si256(_mm256_cmpeq_epi8(here1, vcr), _mm256_cmpeq_epi8(after1, vlf)));
    }
    const __m256i sums = _mm256_sad_epu8(acc, zero);
    total += static_cast<uint64_t>(_mm256_extract_epi64(sums, 0)) +
             static_cast<uint64_t>(_mm256_extract_epi64(sums, 1)) +
             static_cast<uint64_t>(_mm256_extract_epi64(sums, 2)) +
             static_cast<uint64_t>(_mm256_extract_epi64(sums, 3));
  }
  done = i;
  return total;
}
#endif

}  // namespace

size_t FindLineBreak(const uint8_t* p, size_t n, uint8_t mask) {
  size_t i = 0;
#if defined(LUMAPAGE_HAVE_AVX2_PATH)
  if (HasAvx2()) {
    const size_t k = FindBreakAvx2(p, n, mask, i);
    if (k < n) return k;
  }
#endif
#if defined(__SSE2__)
  const __m128i vmask = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i vlf = _mm_set1_epi8(static_cast<char>(kLf));
  const __m128i vcr = _mm_set1_epi8(static_cast<char>(kCr));
  for (; i + 16 <= n; i += 16) {
    const unsigned bits = BreakBits(p + i, vmask, vlf, vcr);
    if (bits != 0) return i + static_cast<size_t>(__builtin_ctz(bits));
  }
#endif
  for (; i < n; ++i) {
    if (IsBreak(p[i], mask)) return i;
  }
  return n;
}

size_t FindLastLineBreak(const uint8_t* p, size_t n, uint8_t mask) {
  size_t end = n;  // bytes [0, end) not yet tested
#if defined(LUMAPAGE_HAVE_AVX2_PATH)
  if (HasAvx2()) {
    const size_t k = FindLastBreakAvx2(p, n, mask, end);
    if (k < n) return k;
  }
#endif
#if defined(__SSE2__)
  const __m128i vmask = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i vlf = _mm_set1_epi8(static_cast<char>(kLf));
  const __m128i vcr = _mm_set1_epi8(static_cast<char>(kCr));
  for (; end >= 16; end -= 16) {
    const unsigned bits = BreakBits(p + end - 16, vmask, vlf, vcr);
    if (bits != 0) return end - 16 + static_cast<size_t>(31 - __builtin_clz(bits));
  }
#endif
  while (end > 0) {
    --end;
    if (IsBreak(p[end], mask)) return end;
  }
  return n;
}

uint64_t CountLineEnds(const uint8_t* p, size_t n, uint8_t mask, uint8_t next) {
  uint64_t total = 0;
  size_t i = 0;
#if defined(LUMAPAGE_HAVE_AVX2_PATH)
  if (HasAvx2()) {
    total =
        mask == 0xFF ? CountStepsAvx2<false>(p, n, mask, i) : CountStepsAvx2<true>(p, n, mask, i);
    total += StepsCorrection(p, 0, i, mask);
  }
#endif
#if defined(__SSE2__)
  const __m128i vmask = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i vlf = _mm_set1_epi8(static_cast<char>(kLf));
  const __m128i vcr = _mm_set1_epi8(static_cast<char>(kCr));
  const __m128i zero = _mm_setzero_si128();
  const size_t start = i;
  while (i + 17 <= n) {
    // As in the wide steps: one byte read beyond, 255 a lane.
    const size_t blocks = std::min<size_t>((n - 1 - i) / 16, 255);
    __m128i acc = zero;
    for (size_t b = 0; b < blocks; ++b, i += 16) {
      const __m128i here =
          _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), vmask);
      const __m128i after =
          _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1)), vmask);
      acc = _mm_sub_epi8(acc, _mm_or_si128(_mm_cmpeq_epi8(here, vcr), _mm_cmpeq_epi8(after, vlf)));
    }
    const __m128i sums = _mm_sad_epu8(acc, zero);
    total += static_cast<uint64_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
  total += StepsCorrection(p, start, i, mask);
#endif
  for (; i < n; ++i) total += EndsLine(p, i, n, mask, next) ? 1 : 0;
  return total;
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
