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
ViewerStatus FileScanner::ScanLineSpan(int64_t pos, size_t n, F&& f) {
  const bool more = pos + static_cast<int64_t>(n) <= reader_.last_pos();
  return Scan(pos, n + (more ? 1 : 0),
              [&](const uint8_t* p, size_t) { f(p, more ? p[n] : uint8_t{0}); });
}

ViewerStatus FileScanner::Forward(const SearchPattern& pattern, int64_t from, bool count_lines,
                                  ScanHit& hit) {
  hit = ScanHit{};
  if (!pattern.possible) return kOk;
  const int64_t end = reader_.last_pos() + 1;
  const int64_t m = static_cast<int64_t>(pattern.length);
  LineEndTally lines(reader_.char_mask());
  // Each chunk tests the starts [pos, pos + starts); the next one begins
  // behind them, m - 1 bytes being read again.
  for (int64_t pos = std::max<int64_t>(from, 0); pos + m <= end;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(LineReader::kChunkSize, end - pos));
    const size_t starts = n - static_cast<size_t>(m) + 1;
    size_t i = starts;
    uint64_t line_ends = 0;
    ViewerStatus rc = Scan(pos, n, [&](const uint8_t* p, size_t) {
      i = FindFirstMatch(p, starts, pattern);
      if (i < starts) {
        // The hit's first byte tells whether a CR just before it ends a line.
        if (count_lines) lines.Add(p, i);
        line_ends = lines.Total(p[i]);
      } else if (count_lines) {
        lines.Add(p, starts);
      }
    });
    if (rc != kOk) return rc;
    if (i < starts) {
      hit.pos = pos + static_cast<int64_t>(i);
      hit.line_ends = static_cast<int64_t>(line_ends);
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
  const uint8_t mask = reader_.char_mask();
  before = std::min(before, reader_.last_pos() + 1);
  int64_t lines = 0;
  // The byte at `top`, behind the bytes counted from a chunk. At first that
  // is the byte at `before`, a line start (the top line's or the end of the
  // file), so no CR before it is the first of a pair: a 0 stands for it.
  uint8_t next = 0;
  // The starts below `top` are still to test; a chunk [a, b) holds them from
  // a on, with the m - 1 bytes above `top` that they reach into.
  for (int64_t top = before; top > 0;) {
    const int64_t b = std::min(before, top + m - 1);
    const int64_t a = std::max<int64_t>(0, b - static_cast<int64_t>(LineReader::kChunkSize));
    if (b - a < m) break;
    const size_t n = static_cast<size_t>(b - a);
    const size_t starts = n - static_cast<size_t>(m) + 1;
    const size_t below_top = static_cast<size_t>(top - a);
    size_t i = starts;
    ViewerStatus rc = Scan(a, n, [&](const uint8_t* p, size_t) {
      i = FindLastMatch(p, starts, pattern);
      // Line ends from the hit (or the chunk's start) up to `top`.
      const size_t from = i < starts ? i : 0;
      if (count_lines) {
        lines +=
            static_cast<int64_t>(lumapage::CountLineEnds(p + from, below_top - from, mask, next));
      }
      next = p[0];
    });
    if (rc != kOk) return rc;
    if (i < starts) {
      hit.pos = a + static_cast<int64_t>(i);
      hit.line_ends = lines;
      return kOk;
    }
    rc = reader_.Charge(n);
    if (rc != kOk) return rc;
    top = a;
  }
  return kOk;
}

ViewerStatus FileScanner::CountLineEnds(int64_t from, int64_t to, int64_t& count) {
  count = 0;
  const uint8_t mask = reader_.char_mask();
  to = std::min(to, reader_.last_pos() + 1);
  for (int64_t pos = std::max<int64_t>(from, 0); pos < to;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(kLineSpan, to - pos));
    ViewerStatus rc = ScanLineSpan(pos, n, [&count, mask, n](const uint8_t* p, uint8_t next) {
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
  while (from < to && count < k) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(kLineSpan, to - from));
    const int64_t a = downwards ? to - static_cast<int64_t>(n) : from;
    bool reached = false;  // the k-th line end is in this chunk
    ViewerStatus rc = ScanLineSpan(a, n, [&](const uint8_t* p, uint8_t next) {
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
