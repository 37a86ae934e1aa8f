/*
 * Ties the page-cache engine to the kit window: the window's life, the marks kept over the file,
 * and the prompts and status line handed to outside hooks. The engine calls back through three
 * hooks set in the constructor, for errors, status and the stop key. Create comes before OpenFile,
 * which needs its page buffers. A new file or a switch of hexadecimal mode goes through
 * ClearMarks.
 */
#include "viewer/window/browser.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/printer.h"
#include "viewer/window/key_table.h"

namespace lumapage {

FileBrowser::FileBrowser(screenkit::ViewerKit& kit)
    : screenkit::CommandWindow(kit, BrowserKeyTable(), CmdMouseTrackPress, CmdMouseTrackMove) {
  EngineHooks hooks;
  hooks.report_error = [this](ViewerStatus code, const std::string& message) {
    ReportError(code, message);
  };
  hooks.update_status = [this] { UpdateStatus(); };
  // Esc or Ctrl+Break stops a long walk; other keys typed meanwhile wait.
  hooks.keep_going = [this] { return !kit_.TakeStopKey(); };
  buffer_.SetHooks(std::move(hooks));
  ClearMarks();
}

FileBrowser::~FileBrowser() { buffer_.Dispose(); }

ViewerStatus FileBrowser::Create(int x1, int y1, int x2, int y2,
                                 const screenkit::ColourSet& colours, uint32_t options,
                                 uint64_t buffer_size) {
  const screenkit::WindowStatus window =
      KitWindow::Create(x1, y1, x2, y2, colours, options | screenkit::kWindowUserContents);
  if (window != screenkit::WindowStatus::kOk) return FromKit(static_cast<int>(window));
  set_unit_code(kBrowserUnitCode);
  set_help_index(0);
  default_extension_.clear();
  printer_number_ = 1;
  block_colour_ = colours[kBlockColourPair];
  marker_colour_ = colours[kMarkerColourPair];
  match_colour_ = colours[kMatchColourPair];
  // The bounds are inclusive: columns 0 to 79 give a width of 80.
  const ViewerStatus status = buffer_.Create(buffer_size, x2 - x1 + 1);
  if (status != kOk) {
    buffer_.Dispose();
    return status;
  }
  return kOk;
}

ViewerStatus FileBrowser::Place(int x1, int y1, int x2, int y2) {
  const screenkit::WindowStatus window = Move(x1, y1, x2, y2);
  if (window != screenkit::WindowStatus::kOk) return FromKit(static_cast<int>(window));
  // The width is set before the drawing, so that rows are formatted for the new bounds.
  buffer_.SetWidth(x2 - x1 + 1);
  if (HexMode()) FitHexRow();
  if (shown()) Draw();
  return kOk;
}

void FileBrowser::Dispose() {
  buffer_.Dispose();
  CommandWindow::Dispose();
}

void FileBrowser::OpenFile(const std::string& name) {
  horiz_offset_ = 0;
  // ClearMarks leaves this flag alone, so a new file has to hide the block itself.
  block_visible_ = false;
  ClearMarks();
  if (buffer_.OpenFile(name) == kOk) SetScrollRanges();
}

void FileBrowser::ClearMarks() {
  // Offset 0 is a real place, so -1 stands for an unset marker; the block needs no such value,
  // since equal ends make it empty.
  for (Mark& m : markers_) m = Mark{-1, -1};
  block_begin_ = Mark{};
  block_end_ = Mark{};
  match_pos_ = -1;
  // The window went beyond the usual limit only for the hit.
  SetSidewaysLimit(kMaxHorizOffset);
}

void FileBrowser::SetSidewaysLimit(int64_t limit) {
  max_horiz_offset_ = limit;
  // Lowering the limit pulls the window back: offset 300 under a limit of 250 becomes 250.
  horiz_offset_ = std::min(horiz_offset_, max_horiz_offset_);
  SetScrollRange(false, 0, max_horiz_offset_);
}

void FileBrowser::SetBlock(Mark begin, Mark end, bool visible) {
  block_begin_ = begin;
  block_end_ = end;
  block_visible_ = visible;
}

void FileBrowser::OptionsOn(uint16_t bits) {
  // Marks hold row numbers, which differ between text and hexadecimal mode.
  if (buffer_.OptionsOn(bits)) ClearMarks();
}

void FileBrowser::OptionsOff(uint16_t bits) {
  if (buffer_.OptionsOff(bits)) ClearMarks();
}

bool FileBrowser::GetFileName(const FileNameOptions& options, std::string& name) {
  if (!file_name_hook_) return false;
  // An empty answer counts as a cancelled prompt, so WriteBlock then returns without opening
  // anything.
  return file_name_hook_(options, default_extension_, name) && !name.empty();
}

bool FileBrowser::GetString(const PromptOptions& options, std::string& text) {
  if (!prompt_hook_) return false;
  return prompt_hook_(options, text);
}

void FileBrowser::UpdateStatus() {
  if (!status_hook_ || !IsCurrent()) return;
  status_hook_(*this);
  // The working text must be seen while a long walk runs.
  kit_.Present();
}

}  // namespace lumapage
