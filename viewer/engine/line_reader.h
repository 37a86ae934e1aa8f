// The browser's reading cursor: one file offset (`CurPos`) that walks over
// the file through the page cache, byte by byte in both directions, and the
// walks built on it: to the next and the previous line start (text mode) or
// row start (hexadecimal mode), the display length of a line, and the line
// total of the whole file.
//
// Text lines: a line ends with a LF, with a CR LF pair, or with a CR that no
// LF follows (the masked bytes, so 8Ah and 8Dh too while high bits are
// stripped); a CR LF pair is one line end also when the two lie on
// different pages. Text files of this system end their lines with LF alone;
// those of DOS with CR LF. The file's last line runs to `LastPos` + 1.
//
// Long walks test bytes in bulk inside the loaded page; a walk that has
// crossed many pages without meeting a line end goes on over large chunks
// handed over straight by the source (a host file's mapped windows), so a
// line of a gigabyte costs one pass over it. The long stretches walked
// without a line end are remembered, so the next walk over the same line,
// in either direction, passes them at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "viewer/engine/engine_codes.h"
#include "viewer/engine/page_cache.h"
#include "viewer/engine/page_source.h"

namespace lumapage {

// How the engine reaches the rest of the browser.
struct EngineHooks {
  // Shows an error the way the window kit does (`ReportError`). A read error
  // is reported here first; the failing operation then returns its code.
  std::function<void(ViewerStatus code, const std::string& message)> report_error;
  // Redraws the status line (`UpdateStatus`); called when the working text
  // is to come up.
  std::function<void()> update_status;
  // Asked now and then during long walks and scans (about every 4 MB of bytes
  // tested); false stops the walk, which then returns kStopped. It should not
  // consume keys other than the one that stops.
  std::function<bool()> keep_going;
};

class LineReader {
 public:
  // Bytes a walk tests between two questions to `keep_going`.
  static constexpr size_t kPollBytes = size_t{4} << 20;
  // Bytes a line walk passes through the cache before it reads ahead.
  static constexpr size_t kReadAheadAfter = 16 * kPageSize;
  // Bytes of one read straight from the source, past the page cache: a
  // read-ahead chunk, and a chunk of the bulk passes over the file.
  static constexpr size_t kChunkSize = size_t{256} << 10;

  // A stretch walked without meeting a line end is remembered from this
  // length on; shorter ones cost little to walk again.
  static constexpr int64_t kRememberFrom = static_cast<int64_t>(kReadAheadAfter);
  // How many stretches are remembered; the least recently used goes first.
  static constexpr size_t kStretches = 64;

  LineReader(PageCache& cache, EngineHooks& hooks) : cache_(cache), hooks_(hooks) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The file to walk (none while `source` is null) and its last offset.
  void Attach(PageSource* source, int64_t last_pos);
  // The same file, grown to `last_pos`: the cursor stays, the loaded page
  // and the remembered stretches are let go.
  void Extend(int64_t last_pos);
  void SetCharMask(uint8_t mask);
  // Hexadecimal mode walks rows of `row_length` bytes.
  void SetHexMode(bool hex, int row_length);

  // --- The cursor.
  int64_t cur_pos() const { return cur_pos_; }
  // `CurChar`: the masked byte at `CurPos` as of the last Fetch; 0 beyond
  // either end of the file.
  uint8_t cur_char() const { return cur_char_; }
  void MoveTo(int64_t pos) { cur_pos_ = pos; }
  void Advance() { ++cur_pos_; }
  void Retreat() { --cur_pos_; }
  // Reads the byte at `CurPos` into `CurChar`, loading its page when the
  // cursor has left the loaded one. Returns kOk or the reported read error.
  ViewerStatus Fetch() {
    uint64_t index = static_cast<uint64_t>(cur_pos_ - page_base_);
    if (index < page_count_) {
      cur_char_ = page_data_[index] & mask_;
      return kOk;
    }
    return FetchSlow();
  }
  // A line number carried along by walks (`LineCounter`).
  int64_t line_counter = 0;

  // --- Walks. Each returns kOk, a reported read error or kStopped; on an
  // error or a stop the cursor is back where the walk began.
  // From the start of a line (row) to the start of the next one; from the
  // last line to `LastPos` + 1.
  ViewerStatus NextLine();
  // From the start of a line (row) to the start of the one before it; from
  // any other offset to the start of its own line. Nothing at offset 0.
  ViewerStatus PrevLine();
  // Display columns of the line from `CurPos` to its line end (the CR of a
  // CR LF pair) or the end of the file, a TAB moving on to the next multiple of 8 when
  // `expand_tabs` is set. Counting stops once `limit` columns are reached. The cursor is left where
  // counting stopped.
  ViewerStatus LineLength(bool expand_tabs, int64_t limit, int64_t& length);
  // The number of text lines as a walk with NextLine from offset 0 counts
  // them: one more than the walk's steps while `CurPos` < `LastPos`.
  // Bytes are counted in chunks read straight from the source. The cursor
  // does not move.
  ViewerStatus CountLineTotal(int64_t& total);
  // Copies up to `max` raw bytes from `CurPos` on (fewer at the end of the
  // file) through the cache; with `to_line_end`, no further than the first
  // CR or LF, which is copied. The cursor does not move.
  ViewerStatus CopyBytes(uint8_t* out, size_t max, bool to_line_end, size_t& got);
  // Hands the file bytes [pos, pos + n) straight from the source to `use`,
  // past the page cache, for the bulk passes of searches, line jumps and the
  // line total (PageSource::Scan: mapped, or read into `scratch`, which
  // holds n bytes). Returns kOk or the reported read error. The cursor does
  // not move.
  ViewerStatus ScanDirect(int64_t pos, size_t n, uint8_t* scratch, BulkUse use);
  // Counts `bytes` tested by a bulk pass and asks `keep_going` every
  // kPollBytes: kOk, or kStopped when the pass is to stop.
  ViewerStatus Charge(size_t bytes);
  // Held over one bulk pass of ScanDirect calls: the source gets ready for
  // them once (ScanPass).
  ScanPass BulkPass() { return ScanPass(source_); }

  // --- The working indicator (`Working`): the first disk read of a command
  // arms it, the second shows it; `force` shows it at once.
  void WorkingIndicator(bool force);
  uint8_t working() const { return working_; }
  void set_working(uint8_t value) { working_ = value; }

  int64_t last_pos() const { return last_pos_; }
  uint8_t char_mask() const { return mask_; }

 private:
  ViewerStatus FetchSlow();
  ViewerStatus LoadPage(int64_t page);
  void Invalidate();
  ViewerStatus ReadError(ViewerStatus code);
  // The chunk buffer of kChunkSize bytes, made on first use.
  ViewerStatus MakeChunk();
  // The first line end at `from` or later (-1 when none), over chunks
  // handed over by the source.
  ViewerStatus ScanForward(int64_t from, int64_t& found);
  // The last line end at `from` or earlier (-1 when none), likewise.
  ViewerStatus ScanBackward(int64_t from, int64_t& found);

  // Stretches of the file known to hold no byte that is a CR or LF under
  // the mask in use: bytes [from, to).
  struct Stretch {
    int64_t from = 0;
    int64_t to = 0;
    uint64_t used = 0;  // when it was last met, for the choice of the one to forget
  };
  // Notes that [from, to) holds no CR or LF, when it is long enough to be
  // worth it; stretches that meet or overlap become one.
  void Remember(int64_t from, int64_t to);
  // The first offset at `pos` or later that no remembered stretch passes
  // over (`pos` itself when none holds it).
  int64_t PastStretchForward(int64_t pos);
  // The last offset at `pos` or earlier that no remembered stretch holds
  // (-1 when one reaches down to offset 0).
  int64_t PastStretchBackward(int64_t pos);
  void ForgetStretches() { stretch_count_ = 0; }
  // The last line end at `from` or earlier, through the cache first.
  ViewerStatus FindLineEndBackward(int64_t from, int64_t& found);
  ViewerStatus NextTextLine();
  ViewerStatus PrevTextLine();

  PageCache& cache_;
  EngineHooks& hooks_;
  PageSource* source_ = nullptr;
  int64_t last_pos_ = -1;
  uint8_t mask_ = 0xFF;
  bool hex_ = false;
  int row_length_ = 16;

  int64_t cur_pos_ = 0;
  uint8_t cur_char_ = 0;
  // The loaded page: file offset of its first byte, its valid bytes.
  int64_t page_base_ = 0;
  uint64_t page_count_ = 0;
  const uint8_t* page_data_ = nullptr;

  uint8_t working_ = kWorkingIdle;
  size_t unpolled_bytes_ = 0;
  std::unique_ptr<uint8_t[]> chunk_;
  std::array<Stretch, kStretches> stretches_{};
  size_t stretch_count_ = 0;
  uint64_t stretch_clock_ = 0;
};

}  // namespace lumapage
