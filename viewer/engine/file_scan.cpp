#include "viewer/engine/file_scan.h"

#include <algorithm>

#include "viewer/engine/line_scan.h"

namespace lumapage {

template <class F>
ViewerStatus FileScanner::Scan(int64_t pos, size_t n, F&& f) {
  // Only as large as the reads ask for: small files take small buffers.
  if (chunk_.size() < n) {
    chunk_.resize(std::min(std::max(n, chunk_.size() * 2), LineReader::kChunkSize));
  }
  return reader_.ScanDirect(pos, n, chunk_.data(), UseOf(f));
}

template <class F>
ViewerStatus FileScanner::ScanLineSpan(int64_t pos, size_t n, bool line_start_behind, F&& f) {
  const bool more = !line_start_behind && pos + static_cast<int64_t>(n) <= reader_.last_pos();
  return Scan(pos, n + (more ? 1 : 0),
              [&](const uint8_t* p, size_t) { f(p, more ? p[n] : uint8_t{0}); });
}

ViewerStatus FileScanner::Forward(const SearchPattern& pattern, int64_t from, bool count_lines,
                                  ScanHit& hit) {
  hit = ScanHit{};
  if (!pattern.possible) return kOk;
  const int64_t end = reader_.last_pos() + 1;
  const int64_t m = static_cast<int64_t>(pattern.length);
  from = std::max<int64_t>(from, 0);
  const ScanPass pass = reader_.BulkPass();
  // Each chunk tests the starts [pos, pos + starts); the next one begins
  // behind them, m - 1 bytes being read again.
  for (int64_t pos = from; pos + m <= end;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(LineReader::kChunkSize, end - pos));
    const size_t starts = n - static_cast<size_t>(m) + 1;
    size_t i = starts;
    ViewerStatus rc =
        Scan(pos, n, [&](const uint8_t* p, size_t) { i = FindFirstMatch(p, starts, pattern); });
    if (rc != kOk) return rc;
    if (i < starts) {
      // Only the hit needs its line: the line ends up to it are counted now,
      // over the bytes just searched, and none beyond it.
      const int64_t at = pos + static_cast<int64_t>(i);
      if (count_lines) {
        rc = CountLineEnds(from, at, hit.line_ends);
        if (rc != kOk) return rc;
      }
      hit.pos = at;
      return kOk;
    }
    rc = reader_.Charge(n);
    if (rc != kOk) return rc;
    pos += static_cast<int64_t>(starts);
  }
  return kOk;
}

ViewerStatus FileScanner::Backward(const SearchPattern& pattern, int64_t before, bool count_lines,
                                   ScanHit& hit) {
  hit = ScanHit{};
  if (!pattern.possible) return kOk;
  const int64_t m = static_cast<int64_t>(pattern.length);
  before = std::min(before, reader_.last_pos() + 1);
  const ScanPass pass = reader_.BulkPass();
  // The starts below `top` are still to test; a chunk [a, b) holds them from
  // a on, with the m - 1 bytes above `top` that they reach into.
  for (int64_t top = before; top > 0;) {
    const int64_t b = std::min(before, top + m - 1);
    const int64_t a = std::max<int64_t>(0, b - static_cast<int64_t>(LineReader::kChunkSize));
    if (b - a < m) break;
    const size_t n = static_cast<size_t>(b - a);
    const size_t starts = n - static_cast<size_t>(m) + 1;
    size_t i = starts;
    ViewerStatus rc =
        Scan(a, n, [&](const uint8_t* p, size_t) { i = FindLastMatch(p, starts, pattern); });
    if (rc != kOk) return rc;
    if (i < starts) {
      // Line ends from the hit up to `before`. The byte at `before` is a
      // line start (the top line's or the end of the file), so no CR just
      // below it is the first of a pair: the count stops short of it.
      const int64_t at = a + static_cast<int64_t>(i);
      if (count_lines) {
        rc = CountLineEndsBelowLineStart(at, before, hit.line_ends);
        if (rc != kOk) return rc;
      }
      hit.pos = at;
      return kOk;
    }
    rc = reader_.Charge(n);
    if (rc != kOk) return rc;
    top = a;
  }
  return kOk;
}

ViewerStatus FileScanner::CountLineEnds(int64_t from, int64_t to, int64_t& count) {
  return CountEnds(from, to, false, count);
}

ViewerStatus FileScanner::CountLineEndsBelowLineStart(int64_t from, int64_t to, int64_t& count) {
  return CountEnds(from, to, true, count);
}

ViewerStatus FileScanner::CountEnds(int64_t from, int64_t to, bool line_start_at_to,
                                    int64_t& count) {
  count = 0;
  const uint8_t mask = reader_.char_mask();
  to = std::min(to, reader_.last_pos() + 1);
  const ScanPass pass = reader_.BulkPass();
  for (int64_t pos = std::max<int64_t>(from, 0); pos < to;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(kLineSpan, to - pos));
    const bool last = pos + static_cast<int64_t>(n) == to;
    ViewerStatus rc = ScanLineSpan(
        pos, n, last && line_start_at_to, [&count, mask, n](const uint8_t* p, uint8_t next) {
          count += static_cast<int64_t>(lumapage::CountLineEnds(p, n, mask, next));
        });
    if (rc != kOk) return rc;
    rc = reader_.Charge(n);
    if (rc != kOk) return rc;
    pos += static_cast<int64_t>(n);
  }
  return kOk;
}

ViewerStatus FileScanner::FindLineEnd(int64_t from, int64_t to, int64_t k, bool downwards,
                                      int64_t& found, int64_t& count) {
  found = -1;
  count = 0;
  const uint8_t mask = reader_.char_mask();
  from = std::max<int64_t>(from, 0);
  to = std::min(to, reader_.last_pos() + 1);
  const ScanPass pass = reader_.BulkPass();
  while (from < to && count < k) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(kLineSpan, to - from));
    const int64_t a = downwards ? to - static_cast<int64_t>(n) : from;
    bool reached = false;  // the k-th line end is in this chunk
    ViewerStatus rc = ScanLineSpan(a, n, false, [&](const uint8_t* p, uint8_t next) {
      const int64_t here = static_cast<int64_t>(lumapage::CountLineEnds(p, n, mask, next));
      if (count + here < k) {
        // All of this chunk's line ends are passed; the last one passed is
        // the one farthest along the walk.
        if (here > 0) {
          found = a + static_cast<int64_t>(downwards ? lumapage::FindLineEnd(p, n, mask, next)
                                                     : FindLastLineEnd(p, n, mask, next));
        }
        count += here;
        return;
      }
      // The k-th lies in this chunk: step to it one line end at a time.
      reached = true;
      size_t lo = 0;
      size_t hi = n;  // line ends in [lo, hi) are not yet passed
      while (count < k) {
        if (downwards) {
          hi = FindLastLineEnd(p, hi, mask, hi < n ? p[hi] : next);
          found = a + static_cast<int64_t>(hi);
        } else {
          lo = lumapage::FindLineEnd(p + lo, n - lo, mask, next) + lo;
          found = a + static_cast<int64_t>(lo);
          ++lo;
        }
        ++count;
      }
    });
    if (rc != kOk || reached) return rc;
    rc = reader_.Charge(n);
    if (rc != kOk) return rc;
    if (downwards) {
      to = a;
    } else {
      from = a + static_cast<int64_t>(n);
    }
  }
  return kOk;
}

}  // namespace lumapage
