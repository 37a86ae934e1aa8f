// Bulk passes over the browser's file for searches and line jumps: large
// chunks taken straight from the file's source (past the page cache; a host
// file's through a mapped window, without a copy), tested many bytes at a
// time. A search counts line ends only once it has a hit, and only those
// between its start and the hit, so a search that finds nothing tests each
// byte once. Each pass asks the reader's progress hook now and then and stops
// with kStopped when told to.
//
// Line ends are those of viewer/engine/line_scan.h, tested with the reader's
// character mask: one byte each, the LF of a CR LF pair.
#pragma once

#include <cstdint>
#include <vector>

#include "viewer/engine/line_reader.h"
#include "viewer/engine/search_scan.h"

namespace lumapage {

// What a search pass found.
struct ScanHit {
  int64_t pos = -1;       // the hit's first byte; -1 when there is none
  int64_t line_ends = 0;  // line ends between the pass's start and the hit (see below)
};

class FileScanner {
 public:
  explicit FileScanner(LineReader& reader) : reader_(reader) {}

  // The first occurrence that starts at `from` or later. With `count_lines`,
  // line_ends counts the line ends in [from, pos).
  ViewerStatus Forward(const SearchPattern& pattern, int64_t from, bool count_lines, ScanHit& hit);
  // The last occurrence that lies wholly before `before` (it may start
  // anywhere from offset 0). With `count_lines`, line_ends counts the line
  // ends in [pos, before).
  ViewerStatus Backward(const SearchPattern& pattern, int64_t before, bool count_lines,
                        ScanHit& hit);
  // The line ends in [from, to).
  ViewerStatus CountLineEnds(int64_t from, int64_t to, int64_t& count);
  // The k-th line end (k >= 1) in [from, to), counted upwards from `from`
  // (or downwards from `to` with `downwards`). `count` is how many were
  // passed, at most k; `found` the offset of the last one passed (-1 when
  // none).
  ViewerStatus FindLineEnd(int64_t from, int64_t to, int64_t k, bool downwards, int64_t& found,
                           int64_t& count);

 private:
  // Bytes a line pass takes at a time: a chunk but one, so that the byte
  // behind them fits too.
  static constexpr size_t kLineSpan = LineReader::kChunkSize - 1;

  // Hands the file bytes [pos, pos + n) to f(bytes, n): mapped, or read into
  // the chunk buffer. `f` only tests bytes and sets plain values (see
  // BulkUse); the bytes are gone when it returns.
  template <class F>
  ViewerStatus Scan(int64_t pos, size_t n, F&& f);
  // The same for f(bytes, next): `next` is the byte behind them (0 at the end
  // of the file, and where `line_start_behind` says a line starts there),
  // which tells whether a CR at the end ends a line.
  template <class F>
  ViewerStatus ScanLineSpan(int64_t pos, size_t n, bool line_start_behind, F&& f);
  // The line ends in [from, to), `to` being a line start (the top line's
  // first byte or the end of the file): a CR just below it ends a line.
  ViewerStatus CountLineEndsBelowLineStart(int64_t from, int64_t to, int64_t& count);
  ViewerStatus CountEnds(int64_t from, int64_t to, bool line_start_at_to, int64_t& count);

  LineReader& reader_;
  std::vector<uint8_t> chunk_;
};

}  // namespace lumapage
