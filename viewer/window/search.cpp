// The browser's search: forwards from the line after the top line or from
// the start of the file, backwards from the top line's first byte or from
// the end, with or without regard to case. A hit's line comes to the top of
// the window, drawn in the match colour, and the window is scrolled sideways
// so that the hit can be seen.
#include "viewer/window/search.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/cp437.h"
#include "viewer/engine/file_scan.h"
#include "viewer/engine/text_row.h"
#include "viewer/window/browser.h"

namespace lumapage {

SearchFlags ParseSearchOptions(std::string_view options) {
  SearchFlags flags;
  for (char c : options) {
    switch (c) {
      case 'U':
      case 'u':
        flags.ignore_case = true;
        break;
      case 'B':
      case 'b':
        flags.backward = true;
        break;
      case 'G':
      case 'g':
        flags.from_end = true;
        break;
      default:
        break;
    }
  }
  return flags;
}

std::string Utf8SearchText(std::string_view typed) {
  const std::string utf8 = platform::Cp437ToUtf8(typed);
  // No character cut in two where the pattern's length ends.
  size_t keep = 0;
  while (keep < utf8.size()) {
    const size_t next = keep + platform::Utf8CharLength(utf8, keep);
    if (next > kMaxSearchLength) break;
    keep = next;
  }
  return utf8.substr(0, keep);
}

ViewerStatus FileBrowser::ByteAt(int64_t p, uint8_t& byte) {
  Cursor().MoveTo(p);
  const ViewerStatus rc = Cursor().Fetch();
  byte = Cursor().cur_char();
  return rc;
}

ViewerStatus FileBrowser::IsLineStart(int64_t p, bool& start) {
  start = true;
  if (p <= 0) return kOk;
  uint8_t before = 0;
  uint8_t here = 0;
  ViewerStatus rc = ByteAt(p - 1, before);
  if (rc == kOk) rc = ByteAt(p, here);
  start = before == kLf || (before == kCr && here != kLf);
  return rc;
}

ViewerStatus FileBrowser::LineOfHit(int64_t p, int64_t& line_start) {
  bool start = false;
  ViewerStatus rc = IsLineStart(p, start);
  if (rc != kOk) return rc;
  if (start) {
    line_start = p;
    return kOk;
  }
  Cursor().MoveTo(p);
  rc = Cursor().PrevLine();
  line_start = Cursor().cur_pos();
  return rc;
}

ViewerStatus FileBrowser::FindText(const SearchPattern& pattern, const SearchFlags& flags,
                                   SearchResult& result) {
  result = SearchResult{};
  const WindowPlace& place = buffer_.place;
  const bool hex = HexMode();
  FileScanner scanner(Cursor());
  ScanHit hit;
  int64_t line = 0;
  ViewerStatus rc = kOk;
  if (!flags.backward) {
    // From the window the top line itself is not searched.
    int64_t from = 0;
    int64_t from_line = 1;
    if (!flags.from_end) {
      buffer_.SetCursorToTop();
      rc = Cursor().NextLine();
      if (rc != kOk) return rc;
      from = Cursor().cur_pos();
      from_line = place.top_line + 1;
    }
    rc = scanner.Forward(pattern, from, !hex, hit);
    if (rc != kOk || hit.pos < 0) return rc;
    line = from_line + hit.line_ends;
  } else {
    // Only bytes before the top line's first byte (or the whole file from
    // its end) are searched.
    int64_t before = LastPos() + 1;
    if (!flags.from_end) {
      buffer_.SetCursorToTop();
      before = Cursor().cur_pos();
    }
    rc = scanner.Backward(pattern, before, !hex && !flags.from_end, hit);
    if (rc != kOk || hit.pos < 0) return rc;
    if (!hex && flags.from_end) {
      int64_t ends = 0;
      rc = scanner.CountLineEnds(0, hit.pos, ends);
      if (rc != kOk) return rc;
      line = 1 + ends;
    } else if (!hex) {
      line = place.top_line - hit.line_ends;
      // The end of a file without a final line end is numbered as one line
      // more than its last line by the line walks.
      bool start = true;
      if (before == LastPos() + 1) rc = IsLineStart(before, start);
      if (rc != kOk) return rc;
      if (!start) --line;
    }
  }
  result.pos = hit.pos;
  if (hex) {
    result.line_start = buffer_.RowStart(hit.pos);
    result.line = buffer_.RowNumber(hit.pos);
    return kOk;
  }
  result.line = line;
  return LineOfHit(hit.pos, result.line_start);
}

ViewerStatus FileBrowser::DisplayColumn(int64_t n, int64_t& column) {
  column = n;
  if (HexMode() || !buffer_.expand_tabs()) return kOk;
  buffer_.SetCursorToTop();
  column = 0;
  uint8_t bytes[1024];
  const uint8_t mask = buffer_.char_mask();
  const int64_t top = Cursor().cur_pos();
  int64_t done = 0;
  ViewerStatus rc = kOk;
  while (done < n) {
    size_t got = 0;
    Cursor().MoveTo(top + done);
    rc = Cursor().CopyBytes(bytes, static_cast<size_t>(std::min<int64_t>(sizeof bytes, n - done)),
                            false, got);
    if (rc != kOk || got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      column = (bytes[i] & mask) == kTab ? (column + 8) / 8 * 8 : column + 1;
    }
    done += static_cast<int64_t>(got);
  }
  // Bytes beyond the end of the file count one column each.
  if (rc == kOk) column += n - done;
  buffer_.SetCursorToTop();
  return rc;
}

ViewerStatus FileBrowser::PlaceHitSideways(const SearchResult& result, int64_t m) {
  const int width = buffer_.width();
  if (HexMode()) {
    FitHexRow();
    return kOk;
  }
  // c: the column (from 1) of the hit's last byte within its line.
  const int64_t c = result.pos + m - result.line_start;
  int64_t d = 0;
  // The cells before the hit: as many as its bytes before its last column,
  // unless its characters take other numbers of cells.
  int64_t before = 0;
  ViewerStatus rc = kOk;
  if (buffer_.utf8_rows()) {
    buffer_.SetCursorToTop();
    rc = buffer_.CountUtf8LineCells(c - m, INT64_MAX, before);
    buffer_.SetCursorToTop();
    if (rc == kOk) rc = buffer_.CountUtf8LineCells(c, INT64_MAX, d);
    buffer_.SetCursorToTop();
  } else {
    rc = DisplayColumn(c, d);
    before = d - m;
  }
  if (rc != kOk) return rc;
  int64_t offset = horiz_offset_;
  if (before < offset) {
    offset = before;
  } else if (width + offset < d) {
    offset = d - width;
  }
  horiz_offset_ = std::max<int64_t>(offset, 0);
  return kOk;
}

ViewerStatus FileBrowser::Search(bool prompted) {
  if (prompted && !GetString({.code = kSearchPromptCode,
                              .prompt = kSearchPrompt,
                              .max_length = static_cast<int>(kMaxSearchLength)},
                             search_text_)) {
    return kOk;
  }
  if (search_text_.empty()) return kOk;
  if (prompted && !GetString({.code = kOptionsPromptCode,
                              .prompt = kOptionsPrompt,
                              .max_length = static_cast<int>(kMaxSearchOptions)},
                             search_options_)) {
    return kOk;
  }
  SearchFlags flags = ParseSearchOptions(search_options_);
  // The repeated search always goes on from the window.
  if (!prompted) flags.from_end = false;
  const SearchPattern pattern =
      MakeSearchPattern(buffer_.utf8_rows() ? Utf8SearchText(search_text_) : search_text_,
                        flags.ignore_case, buffer_.char_mask());

  buffer_.WorkingIndicator(true);
  const int64_t kept_match = match_pos_;
  const int64_t kept_offset = horiz_offset_;
  match_pos_ = -1;
  SearchResult result;
  ViewerStatus rc = FindText(pattern, flags, result);
  if (rc == kStopped) {
    // Stopped with Esc: everything stays as it was.
    match_pos_ = kept_match;
    return rc;
  }
  if (rc != kOk) return rc;
  if (result.pos < 0) {
    rc = Redraw();
    ReportError(kErrorSearchNotFound, kMessageSearchNotFound);
    return rc;
  }
  WindowPlace& place = buffer_.place;
  const int64_t kept_top = place.top_pos;
  place.top_pos = result.line_start;
  rc = PlaceHitSideways(result, static_cast<int64_t>(pattern.length));
  if (rc != kOk) {
    place.top_pos = kept_top;
    horiz_offset_ = kept_offset;
    return rc;
  }
  place.top_line = result.line;
  match_pos_ = result.line_start;
  // A hit is always seen: the sideways limit goes as far as this one needs.
  SetSidewaysLimit(std::max<int64_t>(kMaxHorizOffset, horiz_offset_));
  return Redraw();
}

}  // namespace lumapage
