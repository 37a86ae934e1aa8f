// The buffer half of the viewer's `FileBrowser`: the open file, its page
// cache and reading cursor, the display options that change how bytes are
// cut into lines, the place of the window over the file (`TopPos`,
// `TopLine`, `BottomPos`, the line totals) and the row at the cursor as
// characters. The window, the marks and the commands are the browser's; it
// owns one FileBuffer and reaches the file only through it.
//
// Offsets, line numbers and page numbers are 64-bit. `LastPos` is the offset
// of the file's last byte; -1 while no file is open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "viewer/engine/engine_codes.h"
#include "viewer/engine/line_reader.h"
#include "viewer/engine/page_cache.h"
#include "viewer/engine/page_source.h"
#include "viewer/engine/text_row.h"
#include "viewer/engine/utf8_text.h"

namespace lumapage {

// Where the window stands over the file.
struct WindowPlace {
  int64_t top_pos = 0;           // `TopPos`: start of the line (row) in the top row
  int64_t bottom_pos = 0;        // `BottomPos`: start of the line (row) in the bottom row
  int64_t top_line = 0;          // `TopLine`: its number, from 1
  int64_t line_total = 0;        // `LineTotal`: lines (rows) of the file; 0 while not counted
  int64_t other_line_total = 0;  // `OtherLineTotal`: the total of the mode not in use
};

class FileBuffer {
 public:
  FileBuffer() = default;
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  // The page buffers out of `buffer_size` bytes (buffer_size div 4106, at most
  // 500) for a window `width` columns wide. Returns kOk, or kErrorNoMemory
  // when fewer than two buffers fit or the memory cannot be had.
  ViewerStatus Create(uint64_t buffer_size, int width);
  // Closes the file and frees the buffers.
  void Dispose();
  // The window is `width` columns wide from now on (the screen took another
  // size); the place in the file stays.
  void SetWidth(int width);

  void SetHooks(EngineHooks hooks) { hooks_ = std::move(hooks); }
  // How OpenFile turns a name into a source (the DOS layer in the program).
  void SetOpener(SourceOpener opener) { opener_ = std::move(opener); }

  // Opens `name` (upper-cased first) for browsing: the window goes back to
  // offset 0, line 1 with no totals; the options stay. A failed open is
  // reported with its DOS code and "Unable to open file", an empty file
  // with kErrorFileEmpty and "File is empty"; either way no file is open
  // afterwards and the code is returned.
  ViewerStatus OpenFile(const std::string& name);
  void CloseFile();
  // Asks the file's size again. When it grew, `LastPos` moves to its new
  // end, the cached pages are let go, a known text line total takes in the
  // lines of the bytes added (only those are read) and the row total is
  // counted again when needed; `grew` tells. A file that shrank (and a size
  // or a count that cannot be read) is the read error, reported and
  // returned; a count stopped with Esc leaves the total unknown.
  ViewerStatus TakeGrowth(bool& grew);
  bool file_open() const { return source_ != nullptr; }
  // The open file's source; null while none is open.
  PageSource* source() const { return source_.get(); }
  // `FileName`: the name the open file was opened under (upper case).
  const std::string& FileName() const { return file_name_; }

  // `OptionsOn` / `OptionsOff`: switch option bits and recompute `CharMask`.
  // When the hexadecimal bit really changes, `LineTotal` and
  // `OtherLineTotal` are swapped and the result is true (the browser then
  // clears its marks). When the stripping bit changes, the text-mode total
  // is forgotten, whichever of the two holds it.
  bool OptionsOn(uint16_t bits) { return SetOptions(options_ | bits); }
  bool OptionsOff(uint16_t bits) { return SetOptions(options_ & ~bits); }
  uint16_t options() const { return options_; }
  // Puts back options kept earlier, with nothing else (the caller puts back
  // the place and its totals with them).
  void RestoreOptions(uint16_t options) {
    options_ = options;
    ApplyOptions();
  }
  bool hex_mode() const { return (options_ & kOptionHexMode) != 0; }
  bool expand_tabs() const { return (options_ & kOptionExpandTabs) != 0; }
  // Text rows as UTF-8: the option, outside hexadecimal mode.
  bool utf8_rows() const { return (options_ & kOptionUtf8) != 0 && !hex_mode(); }
  uint8_t char_mask() const { return reader_.char_mask(); }  // `CharMask`

  int64_t last_pos() const { return last_pos_; }         // `LastPos`
  int width() const { return width_; }                   // `Width`
  int page_buffers() const { return cache_.buffers(); }  // `LastPage` + 1

  WindowPlace place;

  // The reading cursor (`CurPos`, `Fetch`, `NextLine`, `PrevLine`, ...).
  LineReader& cursor() { return reader_; }
  const PageCache& cache() const { return cache_; }

  // `SetCursorToTop`: the cursor to `TopPos` (in hexadecimal mode to the
  // start of its row). `SetCursorToBottom`: the cursor to `BottomPos`.
  void SetCursorToTop();
  void SetCursorToBottom() { reader_.MoveTo(place.bottom_pos); }

  // `CountLines`: makes `LineTotal` known when it is not. In text mode the
  // working text comes up and the whole file is counted; a stop through the
  // progress hook or a read error leaves it 0. The window's place does not
  // change; the cursor is left at `TopPos`.
  ViewerStatus CountLines();

  // `RowLength`, `RowStart`, `RowNumber` of hexadecimal mode.
  int RowLength() const { return HexLayoutFor(width_, last_pos_).bytes_per_row; }
  int64_t RowStart(int64_t p) const { return p / RowLength() * RowLength(); }
  int64_t RowNumber(int64_t p) const { return p / RowLength() + 1; }

  void WorkingIndicator(bool force) { reader_.WorkingIndicator(force); }
  uint8_t working() const { return reader_.working(); }
  void set_working(uint8_t value) { reader_.set_working(value); }

  // The characters of the row that starts at the cursor, `Width` of them,
  // with the first `horiz_offset` columns scrolled off. The cursor moves
  // behind the bytes used: in text mode to the line end (the CR of a CR LF
  // pair), the end of the
  // file or behind the last column shown; in hexadecimal mode behind the
  // row's bytes (also when the row is scrolled out of sight).
  // In UTF-8 mode (utf8_rows) the row's cells count as UTF-8 text lays them
  // out, and `glyphs`, when given, gets what each shows beside its byte.
  ViewerStatus FormatRowAtCursor(int64_t horiz_offset, RowText& row, RowGlyphs* glyphs = nullptr);

  // The cells of the line from the cursor in UTF-8 mode: over at most
  // `byte_limit` bytes (the rest taken as cut off), to the line end or until
  // `cell_limit` cells are reached. The cursor is left where counting
  // stopped.
  ViewerStatus CountUtf8LineCells(int64_t byte_limit, int64_t cell_limit, int64_t& cells);

 private:
  bool SetOptions(uint16_t options);
  void ApplyOptions();

  EngineHooks hooks_;
  SourceOpener opener_;
  PageCache cache_;
  LineReader reader_{cache_, hooks_};
  std::unique_ptr<PageSource> source_;
  std::string file_name_;
  int64_t last_pos_ = -1;
  int width_ = kMaxWidth;
  uint16_t options_ = kDefaultOptions;
};

}  // namespace lumapage
