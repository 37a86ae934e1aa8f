/*
 * Searches and counts bytes through one of three sets of kernels that give the same answers at
 * different widths. The public functions fetch a table of function pointers from Chosen(), which
 * settles on a set at its first call and keeps it. Inside a wide kernel, vector compares become a
 * bit mask or lane counts, and the bytes too few for a block go to the narrower set. A finder
 * returns an index from the start of its run, or the length of the run when nothing matches, and
 * the hand-over between sets depends on that.
 */
#include "viewer/engine/byte_search.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && defined(__SSE2__)
#include <immintrin.h>
// The target attribute of GCC and Clang lets single functions use AVX2 in a build for plain
// x86-64; whether the processor has it is asked at run time. SSE2 is required as well because the
// AVX2 kernels pass their remainders to the sse2 ones.
#define LUMAPAGE_HAVE_AVX2_PATH 1
#endif

namespace lumapage {

namespace {

// Each level takes the steps of its width and hands what is left at the end
// (or at the front, going backwards) to the level below it.

// Whether a start that passed the first and the last test passes those
// between them.
inline bool PassesBetween(const uint8_t* p, const ByteTests& tests) {
  // Five tests leave j = 1, 2 and 3 to check; one or two tests leave none, and the start passes.
  for (size_t j = 1; j + 1 < tests.length; ++j) {
    if ((p[j] & tests.keep[j]) != tests.value[j]) return false;
  }
  return true;
}

namespace plain {

// `a` and `b` are compared with the masked byte as they stand, so a bit outside `mask` keeps them
// from matching: with mask 7Fh, 8Dh is never found. The wide versions behave the same way.
size_t FindEither(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = p[i] & mask;
    if (c == a || c == b) return i;
  }
  return n;
}

size_t FindLastEither(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b) {
  // The index is lowered inside the body because size_t cannot go below zero; an empty run skips
  // the loop and returns 0, which is n.
  for (size_t i = n; i > 0;) {
    --i;
    const uint8_t c = p[i] & mask;
    if (c == a || c == b) return i;
  }
  return n;
}

// A position counts once even when both conditions hold. With here = 0Dh, after = 0Ah and next =
// 0, the bytes 41 0D 0A 42 0A give 2: one at the 0D, one at the 42 before the lone 0A.
uint64_t CountByteOrNext(const uint8_t* p, size_t n, uint8_t mask, uint8_t here, uint8_t after,
                         uint8_t next) {
  uint64_t total = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t behind = (i + 1 < n ? p[i + 1] : next) & mask;
    total += ((p[i] & mask) == here || behind == after) ? 1 : 0;
  }
  return total;
}

size_t FindFirstPassing(const uint8_t* p, size_t starts, const ByteTests& tests) {
  for (size_t i = 0; i < starts; ++i) {
    if (PassesAll(p + i, tests)) return i;
  }
  return starts;
}

size_t FindLastPassing(const uint8_t* p, size_t starts, const ByteTests& tests) {
  for (size_t i = starts; i > 0;) {
    --i;
    if (PassesAll(p + i, tests)) return i;
  }
  return starts;
}

// The order must follow the fields of ByteSearchKernels. The two byte finders share a signature,
// and so do the two test finders, so swapping a pair would still compile.
constexpr ByteSearchKernels kKernels = {FindEither, FindLastEither, CountByteOrNext,
                                        FindFirstPassing, FindLastPassing};

}  // namespace plain

#if defined(__SSE2__)
namespace sse2 {

// Bit i set when byte i of the 16 at p, masked, is a or b.
inline unsigned EitherBits(const uint8_t* p, __m128i mask, __m128i a, __m128i b) {
  const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), mask);
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b))));
}

size_t FindEither(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b) {
  const __m128i vmask = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i va = _mm_set1_epi8(static_cast<char>(a));
  const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
  size_t i = 0;
  // The bound keeps every 16-byte load inside p[0 .. n).
  for (; i + 16 <= n; i += 16) {
    const unsigned bits = EitherBits(p + i, vmask, va, vb);
    // The lowest set bit is the lowest address: bits 0028h give offset 3.
    if (bits != 0) return i + static_cast<size_t>(__builtin_ctz(bits));
  }
  // The tail returns its own length when it finds nothing, so the sum is then n: for n = 20, 16 +
  // 4.
  return i + plain::FindEither(p + i, n - i, mask, a, b);
}

size_t FindLastEither(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b) {
  const __m128i vmask = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i va = _mm_set1_epi8(static_cast<char>(a));
  const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
  size_t end = n;  // bytes [0, end) not yet tested
  for (; end >= 16; end -= 16) {
    const unsigned bits = EitherBits(p + end - 16, vmask, va, vb);
    // Going backwards the highest set bit is wanted: with end = 40 and bits 0028h the offset is 5
    // and the result 24 + 5 = 29.
    if (bits != 0) return end - 16 + static_cast<size_t>(31 - __builtin_clz(bits));
  }
  const size_t k = plain::FindLastEither(p, end, mask, a, b);
  // A miss in the front part comes back as `end`, not n, and has to be translated, or it would
  // look like a match at `end`.
  return k < end ? k : n;
}

uint64_t CountByteOrNext(const uint8_t* p, size_t n, uint8_t mask, uint8_t here, uint8_t after,
                         uint8_t next) {
  const __m128i vmask = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i vhere = _mm_set1_epi8(static_cast<char>(here));
  const __m128i vafter = _mm_set1_epi8(static_cast<char>(after));
  const __m128i zero = _mm_setzero_si128();
  uint64_t total = 0;
  size_t i = 0;
  // Each step reads one byte beyond the 16 it tests; byte lanes count up to
  // 255 before they are summed.
  while (i + 17 <= n) {
    // One byte is held back for the load at i + 1, so n = 33 gives two blocks and n = 32 only one.
    // The loop condition makes this at least 1.
    const size_t blocks = std::min<size_t>((n - 1 - i) / 16, 255);
    __m128i acc = zero;
    for (size_t k = 0; k < blocks; ++k, i += 16) {
      const __m128i at =
          _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), vmask);
      const __m128i behind =
          _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1)), vmask);
      // A matching lane compares to FFh, which is -1, so subtracting it adds 1. The OR comes first
      // so that a lane meeting both conditions adds 1, not 2.
      acc = _mm_sub_epi8(acc,
                         _mm_or_si128(_mm_cmpeq_epi8(at, vhere), _mm_cmpeq_epi8(behind, vafter)));
    }
    // The sum of absolute differences from zero adds up each group of eight lanes, at most 8 * 255
    // = 2040, into a 64-bit half; both halves then go into the total.
    const __m128i sums = _mm_sad_epu8(acc, zero);
    total += static_cast<uint64_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
  // For a run that is not empty at least one byte is left here, so `next` is applied in the plain
  // loop, behind the true last byte.
  return total + plain::CountByteOrNext(p + i, n - i, mask, here, after, next);
}

// The first and the last test at 16 starts at once.
struct Filter {
  // Members are initialised in the order they are declared, so `last` must stay declared ahead of
  // kl and vl, which index with it. A length of 0 would wrap `last`; with length 1 both tests look
  // at the same byte.
  explicit Filter(const ByteTests& tests)
      : last(tests.length - 1),
        k0(_mm_set1_epi8(static_cast<char>(tests.keep[0]))),
        v0(_mm_set1_epi8(static_cast<char>(tests.value[0]))),
        kl(_mm_set1_epi8(static_cast<char>(tests.keep[last]))),
        vl(_mm_set1_epi8(static_cast<char>(tests.value[last]))) {}

  // Bit j set: start p + j passes both tests.
  unsigned Candidates(const uint8_t* p) const {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // This load reaches p + last + 15. The callers keep 16 starts in hand, so that is at most byte
    // starts + length - 2 of the run, the last one it holds.
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + last));
    const __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(a, k0), v0),
                                     _mm_cmpeq_epi8(_mm_and_si128(b, kl), vl));
    return static_cast<unsigned>(_mm_movemask_epi8(eq));
  }

  size_t last;
  __m128i k0, v0, kl, vl;
};

size_t FindFirstPassing(const uint8_t* p, size_t starts, const ByteTests& tests) {
  const Filter filter(tests);
  size_t i = 0;
  for (; i + 16 <= starts; i += 16) {
    unsigned bits = filter.Candidates(p + i);
    while (bits != 0) {
      const size_t j = static_cast<size_t>(__builtin_ctz(bits));
      if (PassesBetween(p + i + j, tests)) return i + j;
      // Drops the lowest candidate, so the next round takes the next higher start: 1010b becomes
      // 1000b.
      bits &= bits - 1;
    }
  }
  return i + plain::FindFirstPassing(p + i, starts - i, tests);
}

size_t FindLastPassing(const uint8_t* p, size_t starts, const ByteTests& tests) {
  const Filter filter(tests);
  size_t top = starts;  // starts [top, starts) are done
  while (top >= 16) {
    top -= 16;
    unsigned bits = filter.Candidates(p + top);
    while (bits != 0) {
      // Candidates are tried from the highest bit down, so the first to pass is the last match in
      // the run.
      const size_t j = 31 - static_cast<size_t>(__builtin_clz(bits));
      if (PassesBetween(p + top + j, tests)) return top + j;
      bits &= ~(1u << j);
    }
  }
  const size_t k = plain::FindLastPassing(p, top, tests);
  // As in FindLastEither, a miss in the part below `top` is turned into `starts`.
  return k < top ? k : starts;
}

constexpr ByteSearchKernels kKernels = {FindEither, FindLastEither, CountByteOrNext,
                                        FindFirstPassing, FindLastPassing};

}  // namespace sse2
#endif

#if defined(LUMAPAGE_HAVE_AVX2_PATH)
namespace avx2 {

// Functions marked with this may hold AVX2 instructions, so they must be reached only after Runs()
// has returned true.
#define LUMAPAGE_AVX2 __attribute__((target("avx2")))

LUMAPAGE_AVX2 inline unsigned EitherBits(const uint8_t* p, __m256i mask, __m256i a, __m256i b) {
  const __m256i v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), mask);
  return static_cast<unsigned>(
      _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, a), _mm256_cmpeq_epi8(v, b))));
}

LUMAPAGE_AVX2 size_t FindEither(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b) {
  const __m256i vmask = _mm256_set1_epi8(static_cast<char>(mask));
  const __m256i va = _mm256_set1_epi8(static_cast<char>(a));
  const __m256i vb = _mm256_set1_epi8(static_cast<char>(b));
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const unsigned bits = EitherBits(p + i, vmask, va, vb);
    if (bits != 0) return i + static_cast<size_t>(__builtin_ctz(bits));
  }
  // A remainder can pass through both narrower sets: n = 60 is 32 bytes here, 16 in sse2 and 12 in
  // the plain loop.
  return i + sse2::FindEither(p + i, n - i, mask, a, b);
}

LUMAPAGE_AVX2 size_t FindLastEither(const uint8_t* p, size_t n, uint8_t mask, uint8_t a,
                                    uint8_t b) {
  const __m256i vmask = _mm256_set1_epi8(static_cast<char>(mask));
  const __m256i va = _mm256_set1_epi8(static_cast<char>(a));
  const __m256i vb = _mm256_set1_epi8(static_cast<char>(b));
  size_t end = n;  // bytes [0, end) not yet tested
  // Blocks are cut from the top, so what is left lies at the front: for n = 60, bytes 28 to 59 are
  // tested here and 0 to 27 below.
  for (; end >= 32; end -= 32) {
    const unsigned bits = EitherBits(p + end - 32, vmask, va, vb);
    if (bits != 0) return end - 32 + static_cast<size_t>(31 - __builtin_clz(bits));
  }
  const size_t k = sse2::FindLastEither(p, end, mask, a, b);
  return k < end ? k : n;
}

// The count over the first `done` bytes of p, 64 a step; each step reads one
// byte beyond the 64 it tests. Two steps of 32 bytes a round, and the mask
// left out while it keeps every bit, keep the round short enough to run at
// the speed of the loads.
template <bool kMasked>
LUMAPAGE_AVX2 uint64_t CountSteps(const uint8_t* p, size_t n, uint8_t mask, uint8_t here,
                                  uint8_t after, size_t& done) {
  const __m256i vmask = _mm256_set1_epi8(static_cast<char>(mask));
  const __m256i vhere = _mm256_set1_epi8(static_cast<char>(here));
  const __m256i vafter = _mm256_set1_epi8(static_cast<char>(after));
  const __m256i zero = _mm256_setzero_si256();

  uint64_t total = 0;
  size_t i = 0;
  // The cap of 127 rounds lets a lane reach 254 at most; with 128 it could reach 256 and wrap to
  // 0, losing the count.
  while (i + 65 <= n) {
    // Byte lanes count up to 255 (two a round) before they are summed.
    const size_t rounds = std::min<size_t>((n - 1 - i) / 64, 127);
    __m256i acc = zero;
    for (size_t r = 0; r < rounds; ++r, i += 64) {
      __m256i at0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      __m256i behind0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
      __m256i at1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
      __m256i behind1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 33));
      // Settled at compile time, so the unmasked version has no AND in its loop.
      if constexpr (kMasked) {
        at0 = _mm256_and_si256(at0, vmask);
        behind0 = _mm256_and_si256(behind0, vmask);
        at1 = _mm256_and_si256(at1, vmask);
        behind1 = _mm256_and_si256(behind1, vmask);
      }
      acc = _mm256_sub_epi8(
          acc, _mm256_or_si256(_mm256_cmpeq_epi8(at0, vhere), _mm256_cmpeq_epi8(behind0, vafter)));
      acc = _mm256_sub_epi8(
          acc, _mm256_or_si256(_mm256_cmpeq_epi8(at1, vhere), _mm256_cmpeq_epi8(behind1, vafter)));
    }
    const __m256i sums = _mm256_sad_epu8(acc, zero);
    total += static_cast<uint64_t>(_mm256_extract_epi64(sums, 0)) +
             static_cast<uint64_t>(_mm256_extract_epi64(sums, 1)) +
             static_cast<uint64_t>(_mm256_extract_epi64(sums, 2)) +
             static_cast<uint64_t>(_mm256_extract_epi64(sums, 3));
  }
  // Tells the caller where to go on. It stays below n for a run that is not empty, since each step
  // needs a byte beyond its 64.
  done = i;
  return total;
}

LUMAPAGE_AVX2 uint64_t CountByteOrNext(const uint8_t* p, size_t n, uint8_t mask, uint8_t here,
                                       uint8_t after, uint8_t next) {
  size_t i = 0;
  // A mask of FFh changes no byte, so the version without it gives the same count.
  const uint64_t total = mask == 0xFF ? CountSteps<false>(p, n, mask, here, after, i)
                                      : CountSteps<true>(p, n, mask, here, after, i);
  return total + sse2::CountByteOrNext(p + i, n - i, mask, here, after, next);
}

// Bit j set when start p + j passes the first and the last test.
LUMAPAGE_AVX2 inline uint32_t Candidates(const uint8_t* p, size_t last, __m256i k0, __m256i v0,
                                         __m256i kl, __m256i vl) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + last));
  const __m256i eq = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_and_si256(a, k0), v0),
                                      _mm256_cmpeq_epi8(_mm256_and_si256(b, kl), vl));
  return static_cast<uint32_t>(_mm256_movemask_epi8(eq));
}

// Forward over the starts in steps of 64.
LUMAPAGE_AVX2 size_t FindFirstPassing(const uint8_t* p, size_t starts, const ByteTests& tests) {
  const size_t last = tests.length - 1;
  const __m256i k0 = _mm256_set1_epi8(static_cast<char>(tests.keep[0]));
  const __m256i v0 = _mm256_set1_epi8(static_cast<char>(tests.value[0]));
  const __m256i kl = _mm256_set1_epi8(static_cast<char>(tests.keep[last]));
  const __m256i vl = _mm256_set1_epi8(static_cast<char>(tests.value[last]));
  size_t i = 0;
  for (; i + 64 <= starts; i += 64) {
    // The upper half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // Candidates returns an unsigned type so that bit 31 of the lower half does not spread into
    // the upper one.
    uint64_t bits = Candidates(p + i, last, k0, v0, kl, vl) |
                    static_cast<uint64_t>(Candidates(p + i + 32, last, k0, v0, kl, vl)) << 32;
    while (bits != 0) {
      const size_t j = static_cast<size_t>(__builtin_ctzll(bits));
      if (PassesBetween(p + i + j, tests)) return i + j;
      bits &= bits - 1;
    }
  }
  return i + sse2::FindFirstPassing(p + i, starts - i, tests);
}

// Backward over the starts in steps of 64, from the top.
LUMAPAGE_AVX2 size_t FindLastPassing(const uint8_t* p, size_t starts, const ByteTests& tests) {
  const size_t last = tests.length - 1;
  const __m256i k0 = _mm256_set1_epi8(static_cast<char>(tests.keep[0]));
  const __m256i v0 = _mm256_set1_epi8(static_cast<char>(tests.value[0]));
  const __m256i kl = _mm256_set1_epi8(static_cast<char>(tests.keep[last]));
  const __m256i vl = _mm256_set1_epi8(static_cast<char>(tests.value[last]));
  size_t top = starts;  // starts [top, starts) are done
  while (top >= 64) {
    top -= 64;
    uint64_t bits = Candidates(p + top, last, k0, v0, kl, vl) |
                    static_cast<uint64_t>(Candidates(p + top + 32, last, k0, v0, kl, vl)) << 32;
    while (bits != 0) {
      const size_t j = 63 - static_cast<size_t>(__builtin_clzll(bits));
      if (PassesBetween(p + top + j, tests)) return top + j;
      // The one must be 64 bits wide, because j runs up to 63.
      bits &= ~(uint64_t{1} << j);
    }
  }
  const size_t k = sse2::FindLastPassing(p, top, tests);
  return k < top ? k : starts;
}

#undef LUMAPAGE_AVX2

constexpr ByteSearchKernels kKernels = {FindEither, FindLastEither, CountByteOrNext,
                                        FindFirstPassing, FindLastPassing};

// The processor is asked at the first call and the answer is kept.
bool Runs() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace avx2
#endif

// The one choice of the level the searches run at.
ByteSearchLevel WidestLevel() {
#if defined(LUMAPAGE_HAVE_AVX2_PATH)
  // Levels are tried widest first, and one is named only if this build contains its kernels.
  if (avx2::Runs()) return ByteSearchLevel::kAvx2;
#endif
#if defined(__SSE2__)
  return ByteSearchLevel::kSse2;
#else
  return ByteSearchLevel::kPlain;
#endif
}

const ByteSearchKernels& Chosen() {
  // The pointer can be dereferenced unchecked because WidestLevel names only levels for which
  // ByteSearchKernelsOf has a table.
  static const ByteSearchKernels& kernels = *ByteSearchKernelsOf(WidestLevel());
  return kernels;
}

}  // namespace

ByteSearchLevel ChosenByteSearchLevel() { return WidestLevel(); }

const ByteSearchKernels* ByteSearchKernelsOf(ByteSearchLevel level) {
  switch (level) {
    case ByteSearchLevel::kPlain:
      return &plain::kKernels;
    case ByteSearchLevel::kSse2:
#if defined(__SSE2__)
      return &sse2::kKernels;
#else
      return nullptr;
#endif
    case ByteSearchLevel::kAvx2:
#if defined(LUMAPAGE_HAVE_AVX2_PATH)
      // The processor is checked here too, so a caller naming this level directly gets no table
      // whose instructions would fault.
      return avx2::Runs() ? &avx2::kKernels : nullptr;
#else
      return nullptr;
#endif
  }
  return nullptr;
}

size_t FindEitherByte(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b) {
  return Chosen().find_either(p, n, mask, a, b);
}

size_t FindLastEitherByte(const uint8_t* p, size_t n, uint8_t mask, uint8_t a, uint8_t b) {
  return Chosen().find_last_either(p, n, mask, a, b);
}

uint64_t CountByteOrNext(const uint8_t* p, size_t n, uint8_t mask, uint8_t here, uint8_t after,
                         uint8_t next) {
  return Chosen().count_byte_or_next(p, n, mask, here, after, next);
}

// `tests.length` must be at least 1: the wide kernels index the last test with length - 1.
size_t FindFirstPassing(const uint8_t* p, size_t starts, const ByteTests& tests) {
  return Chosen().find_first_passing(p, starts, tests);
}

size_t FindLastPassing(const uint8_t* p, size_t starts, const ByteTests& tests) {
  return Chosen().find_last_passing(p, starts, tests);
}

}  // namespace lumapage
