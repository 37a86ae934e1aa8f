#include "viewer/engine/file_buffer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "viewer/engine/file_scan.h"

namespace lumapage {

namespace {

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

ViewerStatus FileBuffer::Create(uint64_t buffer_size, int width) {
  width_ = std::clamp(width, 1, kMaxWidth);
  options_ = kDefaultOptions;
  ApplyOptions();
  return cache_.Create(buffer_size);
}

void FileBuffer::SetWidth(int width) { width_ = std::clamp(width, 1, kMaxWidth); }

void FileBuffer::Dispose() {
  CloseFile();
  cache_.Dispose();
}

void FileBuffer::CloseFile() {
  reader_.Attach(nullptr, -1);
  source_.reset();
  last_pos_ = -1;
}

ViewerStatus FileBuffer::OpenFile(const std::string& name) {
  CloseFile();
  place = WindowPlace{};
  reader_.set_working(kWorkingIdle);
  file_name_ = UpperCase(name);

  std::unique_ptr<PageSource> source;
  ViewerStatus rc = opener_ ? opener_(file_name_, source) : kErrorFileNotFound;
  uint64_t size = 0;
  if (rc == kOk && source == nullptr) rc = kErrorFileNotFound;
  if (rc == kOk) rc = source->Size(size);
  if (rc != kOk) {
    if (hooks_.report_error) hooks_.report_error(rc, kMessageUnableToOpen);
    return rc;
  }
  if (size == 0) {
    if (hooks_.report_error) hooks_.report_error(kErrorFileEmpty, kMessageFileEmpty);
    return kErrorFileEmpty;
  }
  source_ = std::move(source);
  last_pos_ = static_cast<int64_t>(size - 1);
  place.top_line = 1;
  cache_.Clear();
  reader_.Attach(source_.get(), last_pos_);
  ApplyOptions();
  return kOk;
}

ViewerStatus FileBuffer::TakeGrowth(bool& grew) {
  grew = false;
  if (source_ == nullptr) return kOk;
  uint64_t size = 0;
  ViewerStatus rc = source_->Size(size);
  // Fewer bytes than were shown: the file was cut short under the window.
  if (rc == kOk && static_cast<int64_t>(size) - 1 < last_pos_) rc = kErrorReadFault;
  if (rc != kOk) {
    if (hooks_.report_error) hooks_.report_error(rc, kMessageReadError);
    return rc;
  }
  if (static_cast<int64_t>(size) - 1 == last_pos_) return kOk;
  const int64_t old_last = last_pos_;
  last_pos_ = static_cast<int64_t>(size) - 1;
  cache_.Clear();
  reader_.Extend(last_pos_);
  ApplyOptions();  // the hexadecimal rows may need another offset width
  grew = true;
  // The text lines: those counted before and the line ends among the bytes
  // that were not. The whole count takes the line ends before the last
  // byte's neighbour ([0, LastPos - 1), a CR judged by the byte behind it),
  // so the new ones lie in [old LastPos - 1, new LastPos - 1); following a
  // long file then costs only what it gained. The rows are counted again
  // when needed, in no time.
  int64_t& text_total = hex_mode() ? place.other_line_total : place.line_total;
  (hex_mode() ? place.line_total : place.other_line_total) = 0;
  if (text_total == 0) return kOk;
  const int64_t at = reader_.cur_pos();
  int64_t ends = 0;
  FileScanner scanner(reader_);
  const ViewerStatus counted =
      scanner.CountLineEnds(std::max<int64_t>(old_last - 1, 0), last_pos_ - 1, ends);
  reader_.MoveTo(at);
  text_total = counted == kOk ? text_total + ends + (old_last == 0 ? 1 : 0) : 0;
  return counted == kStopped || counted == kOk ? kOk : counted;
}

bool FileBuffer::SetOptions(uint16_t options) {
  uint16_t changed = options_ ^ options;
  options_ = options;
  bool hex_changed = (changed & kOptionHexMode) != 0;
  if (hex_changed) std::swap(place.line_total, place.other_line_total);
  if (changed & kOptionStripHighBit) {
    // 8Dh ends lines only while stripping, so the text lines were counted
    // under the other mask.
    (hex_mode() ? place.other_line_total : place.line_total) = 0;
  }
  ApplyOptions();
  return hex_changed;
}

void FileBuffer::ApplyOptions() {
  reader_.SetCharMask((options_ & kOptionStripHighBit) ? 0x7F : 0xFF);
  reader_.SetHexMode(hex_mode(), RowLength());
}

void FileBuffer::SetCursorToTop() {
  reader_.MoveTo(hex_mode() ? RowStart(std::max<int64_t>(place.top_pos, 0)) : place.top_pos);
}

ViewerStatus FileBuffer::CountLines() {
  if (place.line_total != 0) return kOk;
  ViewerStatus rc = kOk;
  if (hex_mode()) {
    place.line_total = RowNumber(std::max<int64_t>(last_pos_, 0));
  } else {
    WorkingIndicator(true);
    int64_t total = 0;
    rc = reader_.CountLineTotal(total);
    if (rc == kOk) place.line_total = total;
  }
  SetCursorToTop();
  return rc;
}

namespace {

// The bytes a UTF-8 row asks for at first: four a cell and a few for the
// marks; a row that needs more (marks piled up) asks again for twice as many.
size_t FirstUtf8Ask(int64_t horiz_offset, int width) {
  return static_cast<size_t>(horiz_offset + width) * 4 + 16;
}
// Beyond this many bytes a row is formatted from what it has.
constexpr size_t kMostUtf8RowBytes = size_t{16} << 20;
// Bytes a count over a line takes in one go.
constexpr size_t kUtf8CountChunk = 64 * 1024;

}  // namespace

ViewerStatus FileBuffer::FormatRowAtCursor(int64_t horiz_offset, RowText& row, RowGlyphs* glyphs) {
  horiz_offset = std::max<int64_t>(horiz_offset, 0);
  if (utf8_rows()) {
    RowGlyphs unused;
    RowGlyphs& shown = glyphs != nullptr ? *glyphs : unused;
    const int64_t start = reader_.cur_pos();
    std::vector<uint8_t> bytes(FirstUtf8Ask(horiz_offset, width_));
    for (;;) {
      size_t got = 0;
      const ViewerStatus rc = reader_.CopyBytes(bytes.data(), bytes.size(), true, got);
      if (rc != kOk) return rc;
      // The copy stops at the line end (copied) or the file's end before it
      // fills what was asked for.
      const bool goes_on = got == bytes.size() && bytes.size() < kMostUtf8RowBytes &&
                           (bytes[got - 1] & char_mask()) != kCr &&
                           (bytes[got - 1] & char_mask()) != kLf;
      bool more = false;
      const size_t used = FormatUtf8Row(bytes.data(), got, goes_on, char_mask(), expand_tabs(),
                                        horiz_offset, width_, row.data(), shown.data(), more);
      if (!more) {
        reader_.MoveTo(start + static_cast<int64_t>(used));
        return kOk;
      }
      bytes.resize(std::min(bytes.size() * 2, kMostUtf8RowBytes));
    }
  }
  // Enough bytes for every column up to the last one shown: each byte takes
  // at least one column.
  uint8_t bytes[kMaxHorizOffset + kMaxWidth + 1];
  size_t got = 0;
  ViewerStatus rc;
  if (hex_mode()) {
    const int64_t start = reader_.cur_pos();
    const HexLayout& layout = HexLayoutFor(width_, last_pos_);
    rc = reader_.CopyBytes(bytes, static_cast<size_t>(layout.bytes_per_row), false, got);
    if (rc != kOk) return rc;
    FormatHexRow(start, bytes, got, char_mask(), layout,
                 static_cast<int>(std::min<int64_t>(horiz_offset, layout.row_length)), width_,
                 row.data());
    reader_.MoveTo(start + static_cast<int64_t>(got));
    return kOk;
  }
  if (horiz_offset > kMaxHorizOffset) {
    // Further right than the bytes held here reach (a search hit far along
    // a long line): the columns before are walked over, a multiple of 8 of
    // them so that the tab stops after them stay where they were.
    const int64_t skip = (horiz_offset - kMaxHorizOffset + 7) / 8 * 8;
    int64_t walked = 0;
    rc = reader_.LineLength(expand_tabs(), skip, walked);
    if (rc != kOk) return rc;
    if (walked < skip) {
      // The line ends before the window: a blank row, the cursor at its end.
      row.fill(' ');
      return kOk;
    }
    horiz_offset -= skip;
  }
  const int64_t start = reader_.cur_pos();
  const int offset = static_cast<int>(horiz_offset);
  rc = reader_.CopyBytes(bytes, static_cast<size_t>(offset + width_), true, got);
  if (rc != kOk) return rc;
  size_t used = FormatTextRow(bytes, got, char_mask(), expand_tabs(), offset, width_, row.data());
  reader_.MoveTo(start + static_cast<int64_t>(used));
  return kOk;
}

ViewerStatus FileBuffer::CountUtf8LineCells(int64_t byte_limit, int64_t cell_limit,
                                            int64_t& cells) {
  cells = 0;
  std::vector<uint8_t> bytes(kUtf8CountChunk + 4);
  int64_t left = byte_limit;
  for (;;) {
    const int64_t at = reader_.cur_pos();
    const size_t ask =
        static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(bytes.size())));
    size_t got = 0;
    if (ask > 0) {
      const ViewerStatus rc = reader_.CopyBytes(bytes.data(), ask, true, got);
      if (rc != kOk) return rc;
    }
    const bool line_end =
        got > 0 && ((bytes[got - 1] & char_mask()) == kCr || (bytes[got - 1] & char_mask()) == kLf);
    const bool goes_on = got == ask && !line_end && left > static_cast<int64_t>(got);
    bool more = false;
    const size_t used = CountUtf8Cells(bytes.data(), got, goes_on, char_mask(), expand_tabs(),
                                       cell_limit, cells, more);
    reader_.MoveTo(at + static_cast<int64_t>(used));
    left -= static_cast<int64_t>(used);
    // Another chunk only when this one ended inside the line with bytes
    // used (a sequence cut by the chunk's end is read again whole).
    if (!more || used == 0) return kOk;
  }
}

}  // namespace lumapage
