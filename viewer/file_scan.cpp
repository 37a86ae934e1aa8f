#include "viewer/file_scan.h"

#include <algorithm>

#include "viewer/line_scan.h"

namespace lumapage {

ViewerStatus FileScanner::Read(int64_t pos, size_t n) {
  // Only as large as the reads ask for: small files take small buffers.
  if (chunk_.size() < n) {
    chunk_.resize(std::min(std::max(n, chunk_.size() * 2), LineReader::kChunkSize));
  }
  return reader_.ReadDirect(pos, chunk_.data(), n);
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
    ViewerStatus rc = Read(pos, n);
    if (rc != kOk) return rc;
    const size_t starts = n - static_cast<size_t>(m) + 1;
    const uint8_t* p = chunk_.data();
    const size_t i = FindFirstMatch(p, starts, pattern);
    if (i < starts) {
      // The hit's first byte tells whether a CR just before it ends a line.
      if (count_lines) lines.Add(p, i);
      hit.pos = pos + static_cast<int64_t>(i);
      hit.line_ends = static_cast<int64_t>(lines.Total(p[i]));
      return kOk;
    }
    if (count_lines) lines.Add(p, starts);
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
    ViewerStatus rc = Read(a, n);
    if (rc != kOk) return rc;
    const size_t starts = n - static_cast<size_t>(m) + 1;
    const uint8_t* p = chunk_.data();
    const size_t i = FindLastMatch(p, starts, pattern);
    if (i < starts) {
      if (count_lines) {
        lines += static_cast<int64_t>(
            lumapage::CountLineEnds(p + i, static_cast<size_t>(top - a) - i, mask, next));
      }
      hit.pos = a + static_cast<int64_t>(i);
      hit.line_ends = lines;
      return kOk;
    }
    if (count_lines) {
      lines += static_cast<int64_t>(
          lumapage::CountLineEnds(p, static_cast<size_t>(top - a), mask, next));
    }
    next = p[0];
    rc = reader_.Charge(n);
    if (rc != kOk) return rc;
    top = a;
  }
  return kOk;
}

ViewerStatus FileScanner::ReadLineSpan(int64_t pos, size_t n, uint8_t& next) {
  const bool more = pos + static_cast<int64_t>(n) <= reader_.last_pos();
  ViewerStatus rc = Read(pos, n + (more ? 1 : 0));
  next = more && rc == kOk ? chunk_[n] : 0;
  return rc;
}

ViewerStatus FileScanner::CountLineEnds(int64_t from, int64_t to, int64_t& count) {
  count = 0;
  const uint8_t mask = reader_.char_mask();
  to = std::min(to, reader_.last_pos() + 1);
  for (int64_t pos = std::max<int64_t>(from, 0); pos < to;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(kLineSpan, to - pos));
    uint8_t next = 0;
    ViewerStatus rc = ReadLineSpan(pos, n, next);
    if (rc != kOk) return rc;
    count += static_cast<int64_t>(lumapage::CountLineEnds(chunk_.data(), n, mask, next));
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
    uint8_t next = 0;
    ViewerStatus rc = ReadLineSpan(a, n, next);
    if (rc != kOk) return rc;
    const uint8_t* p = chunk_.data();
    const int64_t here = static_cast<int64_t>(lumapage::CountLineEnds(p, n, mask, next));
    if (count + here < k) {
      // All of this chunk's line ends are passed; the last one passed is
      // the one farthest along the walk.
      if (here > 0) {
        found = a + static_cast<int64_t>(downwards ? lumapage::FindLineEnd(p, n, mask, next)
                                                   : FindLastLineEnd(p, n, mask, next));
      }
      count += here;
    } else {
      // The k-th lies in this chunk: step to it one line end at a time.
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
      return kOk;
    }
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
