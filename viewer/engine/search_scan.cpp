#include "viewer/engine/search_scan.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LUMAPAGE_HAVE_AVX2_SEARCH 1
#endif

namespace lumapage {

namespace {

constexpr uint8_t kCaseFold = 0xDF;  // clears the bit that tells a-z from A-Z

#if defined(LUMAPAGE_HAVE_AVX2_SEARCH)
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Bit j set when start i + j agrees with the pattern's first and last byte.
__attribute__((target("avx2"))) inline uint32_t CandidatesAvx2(const uint8_t* p, size_t last,
                                                               __m256i k0, __m256i v0, __m256i kl,
                                                               __m256i vl) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + last));
  const __m256i eq = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_and_si256(a, k0), v0),
                                      _mm256_cmpeq_epi8(_mm256_and_si256(b, kl), vl));
  return static_cast<uint32_t>(_mm256_movemask_epi8(eq));
}

// Forward over the starts [0, done) in steps of 32; `done` is where the
// steps ended. Returns the hit or SIZE_MAX.
__attribute__((target("avx2"))) size_t FirstAvx2(const uint8_t* p, size_t starts,
                                                 const SearchPattern& pat, size_t& done) {
  const size_t last = pat.length - 1;
  const __m256i k0 = _mm256_set1_epi8(static_cast<char>(pat.keep[0]));
  const __m256i v0 = _mm256_set1_epi8(static_cast<char>(pat.value[0]));
  const __m256i kl = _mm256_set1_epi8(static_cast<char>(pat.keep[last]));
  const __m256i vl = _mm256_set1_epi8(static_cast<char>(pat.value[last]));
  size_t i = 0;
  for (; i + 64 <= starts; i += 64) {
    uint64_t bits = CandidatesAvx2(p + i, last, k0, v0, kl, vl) |
                    static_cast<uint64_t>(CandidatesAvx2(p + i + 32, last, k0, v0, kl, vl)) << 32;
    while (bits != 0) {
      const size_t j = static_cast<size_t>(__builtin_ctzll(bits));
      if (MatchesAt(p + i + j, pat)) {
        done = i;
        return i + j;
      }
      bits &= bits - 1;
    }
  }
  done = i;
  return SIZE_MAX;
}

// Backward over the starts [done, starts) in steps of 32, from the top.
__attribute__((target("avx2"))) size_t LastAvx2(const uint8_t* p, size_t starts,
                                                const SearchPattern& pat, size_t& done) {
  const size_t last = pat.length - 1;
  const __m256i k0 = _mm256_set1_epi8(static_cast<char>(pat.keep[0]));
  const __m256i v0 = _mm256_set1_epi8(static_cast<char>(pat.value[0]));
  const __m256i kl = _mm256_set1_epi8(static_cast<char>(pat.keep[last]));
  const __m256i vl = _mm256_set1_epi8(static_cast<char>(pat.value[last]));
  size_t i = starts;  // starts [i, starts) are done
  while (i >= 64) {
    i -= 64;
    uint64_t bits = CandidatesAvx2(p + i, last, k0, v0, kl, vl) |
                    static_cast<uint64_t>(CandidatesAvx2(p + i + 32, last, k0, v0, kl, vl)) << 32;
    while (bits != 0) {
      const size_t j = 63 - static_cast<size_t>(__builtin_clzll(bits));
      if (MatchesAt(p + i + j, pat)) {
        done = i;
        return i + j;
      }
      bits &= ~(uint64_t{1} << j);
    }
  }
  done = i;
  return SIZE_MAX;
}
#endif

#if defined(__SSE2__)
// The first and the last byte of the pattern tested at 16 starts at once.
struct Sse2Filter {
  explicit Sse2Filter(const SearchPattern& pattern)
      : last(pattern.length - 1),
        k0(_mm_set1_epi8(static_cast<char>(pattern.keep[0]))),
        v0(_mm_set1_epi8(static_cast<char>(pattern.value[0]))),
        kl(_mm_set1_epi8(static_cast<char>(pattern.keep[last]))),
        vl(_mm_set1_epi8(static_cast<char>(pattern.value[last]))) {}

  // Bit j set: start p + j passes both tests.
  unsigned Candidates(const uint8_t* p) const {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + last));
    const __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(a, k0), v0),
                                     _mm_cmpeq_epi8(_mm_and_si128(b, kl), vl));
    return static_cast<unsigned>(_mm_movemask_epi8(eq));
  }

  size_t last;
  __m128i k0, v0, kl, vl;
};
#endif

}  // namespace

SearchPattern MakeSearchPattern(std::string_view text, bool ignore_case, uint8_t char_mask) {
  SearchPattern pattern;
  pattern.length = std::min(text.size(), kMaxSearchLength);
  pattern.possible = pattern.length > 0;
  for (size_t i = 0; i < pattern.length; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    uint8_t keep = char_mask;
    if (ignore_case && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (ignore_case && c >= 'A' && c <= 'Z') keep &= kCaseFold;
    if ((c & keep) != c) pattern.possible = false;
    pattern.keep[i] = keep;
    pattern.value[i] = c;
  }
  return pattern;
}

bool MatchesAt(const uint8_t* p, const SearchPattern& pattern) {
  for (size_t i = 0; i < pattern.length; ++i) {
    if ((p[i] & pattern.keep[i]) != pattern.value[i]) return false;
  }
  return true;
}

size_t FindFirstMatch(const uint8_t* p, size_t starts, const SearchPattern& pattern) {
  if (!pattern.possible) return starts;
  size_t i = 0;
#if defined(LUMAPAGE_HAVE_AVX2_SEARCH)
  if (HasAvx2()) {
    const size_t hit = FirstAvx2(p, starts, pattern, i);
    if (hit != SIZE_MAX) return hit;
  }
#endif
#if defined(__SSE2__)
  {
    const Sse2Filter filter(pattern);
    for (; i + 16 <= starts; i += 16) {
      unsigned bits = filter.Candidates(p + i);
      while (bits != 0) {
        const size_t j = static_cast<size_t>(__builtin_ctz(bits));
        if (MatchesAt(p + i + j, pattern)) return i + j;
        bits &= bits - 1;
      }
    }
  }
#endif
  for (; i < starts; ++i) {
    if (MatchesAt(p + i, pattern)) return i;
  }
  return starts;
}

size_t FindLastMatch(const uint8_t* p, size_t starts, const SearchPattern& pattern) {
  if (!pattern.possible) return starts;
  size_t top = starts;  // starts [top, starts) are done
#if defined(LUMAPAGE_HAVE_AVX2_SEARCH)
  if (HasAvx2()) {
    const size_t hit = LastAvx2(p, starts, pattern, top);
    if (hit != SIZE_MAX) return hit;
  }
#endif
#if defined(__SSE2__)
  {
    const Sse2Filter filter(pattern);
    while (top >= 16) {
      top -= 16;
      unsigned bits = filter.Candidates(p + top);
      while (bits != 0) {
        const size_t j = 31 - static_cast<size_t>(__builtin_clz(bits));
        if (MatchesAt(p + top + j, pattern)) return top + j;
        bits &= ~(1u << j);
      }
    }
  }
#endif
  while (top > 0) {
    --top;
    if (MatchesAt(p + top, pattern)) return top;
  }
  return starts;
}

}  // namespace lumapage
