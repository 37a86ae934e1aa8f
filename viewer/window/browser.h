// `FileBrowser`: the viewer's one browser window. A command window of the
// kit that shows a file of any size through the page cache and reading
// cursor of its FileBuffer, as text or as a hexadecimal dump, moves over it
// by lines, pages and columns, and runs the commands of its key table.
//
// Every operation that reads the file returns kOk, a read error (already
// reported through the kit and pending there, which ends the command loop)
// or kStopped (a long walk stopped with Esc: the command is dropped and the
// window stays where it was).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "screenkit/viewer/colour_set.h"
#include "screenkit/viewer/command_window.h"
#include "screenkit/viewer/kit.h"
#include "viewer/engine/engine_codes.h"
#include "viewer/engine/file_buffer.h"
#include "viewer/engine/page_source.h"
#include "viewer/engine/search_scan.h"
#include "viewer/window/search.h"

namespace platform {
class Dos;
class Printer;
}  // namespace platform

namespace lumapage {

// A place in the file: a byte offset and the number of its line (row).
struct Mark {
  int64_t pos = 0;
  int64_t line = 0;
};

inline constexpr int kMarkers = 10;
// The unit code the kit hands to the error procedure.
inline constexpr uint8_t kBrowserUnitCode = 9;
// Colour-set pairs of the browser's own colours.
inline constexpr int kMatchColourPair = 5;
inline constexpr int kBlockColourPair = 15;
inline constexpr int kMarkerColourPair = 16;

// The longest answer a prompt takes unless told otherwise.
inline constexpr int kPromptMaxLength = 79;

// How GetString asks for a line of text.
struct PromptOptions {
  uint16_t code = 0;     // the prompt's number, for the hook
  std::string prompt{};  // the braces let a designated initialiser leave it out unwarned
  bool upper = false;    // the answer in capitals
  bool trim = false;     // blanks cut from both ends of the answer
  int max_length = kPromptMaxLength;  // the longest answer
};

// How GetFileName asks for a file name: a text prompt, and what the name
// must be.
struct FileNameOptions {
  uint16_t code = 0;        // the prompt's number, for the hook
  std::string prompt{};     // the braces let a designated initialiser leave it out unwarned
  bool upper = false;       // the answer in capitals
  bool trim = false;        // blanks cut from both ends of the answer
  bool writing = false;     // an existing file is overwritten only when the user agrees
  bool must_exist = false;  // a name of no file is refused
  int max_length = kPromptMaxLength;  // the longest answer

  // The text prompt the name is typed into.
  PromptOptions Prompt() const {
    return {.code = code, .prompt = prompt, .upper = upper, .trim = trim, .max_length = max_length};
  }
};

class FileBrowser : public screenkit::CommandWindow {
 public:
  using StatusHook = std::function<void(FileBrowser& browser)>;
  using PromptHook = std::function<bool(const PromptOptions& options, std::string& answer)>;
  // `extension` is the browser's own default extension, beside the options
  // the caller of GetFileName chose.
  using FileNameHook = std::function<bool(const FileNameOptions& options,
                                          const std::string& extension, std::string& name)>;

  explicit FileBrowser(screenkit::ViewerKit& kit);
  ~FileBrowser() override;

  // `Create`: the window (the browser adds the user-contents option) and
  // `buffer_size` bytes of page buffers. Returns kOk, or the creation status
  // (kErrorNoMemory when fewer than two page buffers fit).
  ViewerStatus Create(int x1, int y1, int x2, int y2, const screenkit::ColourSet& colours,
                      uint32_t options, uint64_t buffer_size);
  void Dispose() override;
  // The window at new bounds (the screen took another size): rows are
  // formatted for the new width, and a shown window is drawn there at once.
  ViewerStatus Place(int x1, int y1, int x2, int y2);

  // How OpenFile turns a name into a file source.
  void SetOpener(SourceOpener opener) { buffer_.SetOpener(std::move(opener)); }
  // `OpenFile`: its outcome is the pending error code (a failed open or an
  // empty file are fatal).
  void OpenFile(const std::string& name);
  const std::string& FileName() const { return buffer_.FileName(); }

  void SetStatusHook(StatusHook hook) { status_hook_ = std::move(hook); }
  void SetPromptHook(PromptHook hook) { prompt_hook_ = std::move(hook); }
  void SetFileNameHook(FileNameHook hook) { file_name_hook_ = std::move(hook); }

  // `OptionsOn`, `OptionsOff`: when the hexadecimal bit really changes, the
  // line totals of the two modes change places and the marks are cleared.
  void OptionsOn(uint16_t bits);
  void OptionsOff(uint16_t bits);
  uint16_t options() const { return buffer_.options(); }

  // The kit's error report for a viewer result; the fatal ones stay pending
  // and end the command loop.
  void ReportError(ViewerStatus code, const std::string& message) {
    CommandWindow::ReportError(Code(code), message);
  }

  // Operations the browser adds to the kit's command window.
  virtual bool GetFileName(const FileNameOptions& options, std::string& name);
  virtual bool GetString(const PromptOptions& options, std::string& text);
  virtual void UpdateStatus();
  virtual void PageLoaded(const uint8_t* /*buffer*/, size_t /*count*/) {}
  virtual ViewerStatus DrawLine(int row);
  // Writes the visible block to a file named by the user, or prints it.
  virtual void WriteBlock(bool to_printer);
  virtual void UpdateScrollBars();
  // Replaced operations of the kit window.
  // A read error while drawing is reported and stays pending in the kit; a
  // draw stopped with Esc is noted (DrawStopped), and the command loop then
  // ends as Esc ends it, since no window stands to go back to.
  void DrawContents() override { draw_stopped_ = Redraw() == kStopped; }
  bool DrawStopped() const { return draw_stopped_; }
  void ProcessCommands() override;

  // --- Display (text and hexadecimal rows, sideways scrolling, modes).
  ViewerStatus LineLength(int64_t& length);
  ViewerStatus ScrollLeft(int64_t n);
  ViewerStatus ScrollRight(int64_t n);
  ViewerStatus ScrollHome() { return ScrollLeft(max_horiz_offset_); }
  ViewerStatus ScrollEnd();
  ViewerStatus HorizontalBarClick(int64_t value);
  ViewerStatus ToggleHexMode();
  ViewerStatus ToggleStripHighBit();
  ViewerStatus ToggleTabExpansion();
  // UTF-8 text rows on or off; the place and the marks stay.
  ViewerStatus ToggleUtf8();

  // --- Vertical navigation.
  // `DrawContents` with its result.
  ViewerStatus Redraw();
  ViewerStatus GoTo(int64_t offset, int64_t line);
  ViewerStatus LineUp();
  ViewerStatus LineDown();
  ViewerStatus PageUp();
  ViewerStatus PageDown();
  ViewerStatus ToTop();
  ViewerStatus ToEnd(bool without_paging_back);
  // Takes in what was added to the file since it was opened or last looked
  // at (its size asked again): `LastPos` moves on, the line total of text
  // mode is counted again when next needed. A file that shrank is the read
  // error ("Error reading file"), reported here.
  ViewerStatus TakeGrowth();
  // Keeps the end of the file in the window while it grows, until a key is
  // pressed (the key is taken).
  ViewerStatus Follow();
  // A stopped walk returns kStopped, the place as it was; after a read
  // error the place is kept too and the redraw that follows meets the error.
  ViewerStatus GoToPosition(int64_t p);
  void SetScrollRanges();
  ViewerStatus VerticalBarClick(int64_t value);

  // --- Search and go to line.
  ViewerStatus Search(bool prompted);
  ViewerStatus AskLineNumber();
  ViewerStatus GoToLine(int64_t n);
  // The display column reached after the first n bytes of the top line.
  ViewerStatus DisplayColumn(int64_t n, int64_t& column);
  const std::string& SearchText() const { return search_text_; }
  const std::string& SearchOptions() const { return search_options_; }
  void SetSearch(std::string text, std::string options) {
    search_text_ = std::move(text);
    search_options_ = std::move(options);
  }

  // --- Markers and blocks.
  ViewerStatus ToggleMarker(int i);
  ViewerStatus GoToMarker(int i);
  ViewerStatus BlockBeginAtTop();
  ViewerStatus BlockEndAtTop();
  ViewerStatus BlockEndAtBottom();
  ViewerStatus ToggleBlockVisible();
  ViewerStatus GoToBlockBegin();
  ViewerStatus GoToBlockEnd();
  Mark BlockBegin() const { return block_begin_; }
  Mark BlockEnd() const { return block_end_; }
  bool BlockVisible() const { return block_visible_; }

  // --- New file.
  ViewerStatus NewFile();
  // The DOS layer for the files the browser writes and looks for, and the
  // printer for blocks (without one, LPT1 as the settings name it).
  void SetDos(platform::Dos* dos) { dos_ = dos; }
  void SetPrinter(platform::Printer* printer) { printer_ = printer; }

  // --- The command loop.
  // Runs one command; `finish` is set when it ends the loop.
  ViewerStatus RunCommand(uint16_t command, bool& finish);
  ViewerStatus MouseEvent(uint16_t command, bool& finish);

  // State for the status line and for tests.
  int64_t TopPos() const { return buffer_.place.top_pos; }
  int64_t TopLine() const { return buffer_.place.top_line; }
  int64_t BottomPos() const { return buffer_.place.bottom_pos; }
  int64_t LineTotal() const { return buffer_.place.line_total; }
  int64_t LastPos() const { return buffer_.last_pos(); }
  int64_t HorizOffset() const { return horiz_offset_; }
  int64_t MaxHorizOffset() const { return max_horiz_offset_; }
  bool WorkingShown() const { return buffer_.working() == kWorkingShown; }
  int64_t MatchPos() const { return match_pos_; }
  const std::array<Mark, kMarkers>& markers() const { return markers_; }
  FileBuffer& buffer() { return buffer_; }

  // The marks as later commands set them.
  void SetMarker(int i, Mark mark) { markers_[static_cast<size_t>(i)] = mark; }
  void SetBlock(Mark begin, Mark end, bool visible);
  void SetMatchPos(int64_t pos) { match_pos_ = pos; }

 private:
  // Window rows (h).
  int Rows() const { return y2() - y1() + 1; }
  bool HexMode() const { return buffer_.hex_mode(); }
  LineReader& Cursor() { return buffer_.cursor(); }
  void ClearMarks();
  // In hexadecimal mode: the sideways offset at which the whole row is
  // seen, or its end when the window is narrower than the row.
  void FitHexRow();
  // `MaxHorizOffset` and the horizontal scroll range; the window no further.
  void SetSidewaysLimit(int64_t limit);
  uint8_t TextAttr() const { return RoleAttr(screenkit::colour_role::kText); }
  // DrawLine of a UTF-8 text row, its marker (or -1) and colour chosen.
  ViewerStatus DrawUtf8Line(int row, int marker, uint8_t attr);
  // The walks of GoToPosition, without its recovery.
  ViewerStatus WalkTo(int64_t p);

  // What a command may change of the window: its place, modes, sideways
  // offset, marks and the screen as drawn. A command stopped with Esc puts
  // it all back, so the window is the one before the key.
  struct KeptWindow {
    WindowPlace place;
    uint16_t options = 0;
    int64_t horiz_offset = 0;
    int64_t max_horiz_offset = 0;
    int64_t match_pos = -1;
    std::array<Mark, kMarkers> markers{};
    Mark block_begin{};
    Mark block_end{};
    bool block_visible = false;
    screenkit::Screen::Cells cells;
  };
  void KeepWindow(KeptWindow& kept) const;
  void RestoreWindow(const KeptWindow& kept);

  // Search helpers (search.cpp).
  struct SearchResult {
    int64_t pos = -1;        // the hit's first byte; -1 when not found
    int64_t line = 0;        // the number of its line (row)
    int64_t line_start = 0;  // the start of that line (row)
  };
  ViewerStatus FindText(const SearchPattern& pattern, const SearchFlags& flags,
                        SearchResult& result);
  ViewerStatus PlaceHitSideways(const SearchResult& result, int64_t m);
  ViewerStatus ByteAt(int64_t p, uint8_t& byte);
  ViewerStatus IsLineStart(int64_t p, bool& start);
  ViewerStatus LineOfHit(int64_t p, int64_t& line_start);
  // Line walks of GoToLine (goto_line.cpp).
  ViewerStatus WalkLinesDown(int64_t n, int64_t& pos, int64_t& line);
  ViewerStatus WalkLinesUp(int64_t n, int64_t& pos, int64_t& line);
  // Block output (blocks.cpp).
  ViewerStatus CopyBlock(const std::function<ViewerStatus(const uint8_t*, size_t)>& write,
                         bool& reported);
  bool IsViewedFile(const std::string& name);
  // New file (new_file.cpp).
  bool FileExists(const std::string& name);
  bool SameFile(const std::string& a, const std::string& b);

  FileBuffer buffer_;
  StatusHook status_hook_;
  PromptHook prompt_hook_;
  FileNameHook file_name_hook_;
  std::string default_extension_;
  int printer_number_ = 1;
  screenkit::ColourPair block_colour_{};
  screenkit::ColourPair marker_colour_{};
  screenkit::ColourPair match_colour_{};
  int64_t horiz_offset_ = 0;  // `HorizOffset`
  // `MaxHorizOffset`: kMaxHorizOffset, or as far as the last search hit
  // needed to be seen, until its highlight is cleared (a new file, a
  // switch of hexadecimal mode).
  int64_t max_horiz_offset_ = kMaxHorizOffset;
  int64_t match_pos_ = -1;  // `MatchPos`
  std::array<Mark, kMarkers> markers_{};
  Mark block_begin_{};
  Mark block_end_{};
  bool block_visible_ = false;
  bool draw_stopped_ = false;   // the last DrawContents was stopped with Esc
  std::string search_text_;     // `SearchText`
  std::string search_options_;  // `SearchOptions`
  platform::Dos* dos_ = nullptr;
  platform::Printer* printer_ = nullptr;
  std::unique_ptr<platform::Printer> own_printer_;
};

}  // namespace lumapage
