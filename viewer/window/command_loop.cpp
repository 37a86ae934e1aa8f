// The browser's command loop: reads commands through the kit's command
// processor and runs them until the quit command, a user exit command, a
// mouse click outside the window or a fatal error ends it.
#include "screenkit/viewer/commands.h"
#include "viewer/window/browser.h"
#include "viewer/window/key_table.h"

namespace lumapage {

void FileBrowser::KeepWindow(KeptWindow& kept) const {
  kept.place = buffer_.place;
  kept.options = buffer_.options();
  kept.horiz_offset = horiz_offset_;
  kept.max_horiz_offset = max_horiz_offset_;
  kept.match_pos = match_pos_;
  kept.markers = markers_;
  kept.block_begin = block_begin_;
  kept.block_end = block_end_;
  kept.block_visible = block_visible_;
  kept.cells = kit_.screen().cells();
}

void FileBrowser::RestoreWindow(const KeptWindow& kept) {
  const bool same_modes = kept.options == buffer_.options();
  const int64_t learned_total = buffer_.place.line_total;
  buffer_.RestoreOptions(kept.options);
  buffer_.place = kept.place;
  // A line total counted before the stop is right for the same modes.
  if (same_modes && buffer_.place.line_total == 0) buffer_.place.line_total = learned_total;
  SetSidewaysLimit(kept.max_horiz_offset);
  horiz_offset_ = kept.horiz_offset;
  match_pos_ = kept.match_pos;
  markers_ = kept.markers;
  SetBlock(kept.block_begin, kept.block_end, kept.block_visible);
  kit_.screen().SetCells(kept.cells);
  buffer_.SetCursorToTop();
  UpdateScrollBars();
}

void FileBrowser::ProcessCommands() {
  SetScrollRanges();
  Draw();
  buffer_.set_working(kWorkingIdle);
  if (error_code() != 0) {
    SetLastCommand(CmdError);
    UpdateStatus();
    return;
  }
  if (draw_stopped_) {
    // Esc while the window is drawn: no window stands to go back to, so the
    // Esc quits, as it does as a key.
    SetLastCommand(CmdQuit);
    UpdateStatus();
    return;
  }
  int64_t seen_top = TopPos();
  int64_t seen_offset = horiz_offset_;
  kit_.HideCursor();
  kit_.SetCursor(1, 1);
  bool finish = false;
  KeptWindow kept;
  do {
    buffer_.set_working(kWorkingIdle);
    UpdateStatus();
    if (TopPos() != seen_top || horiz_offset_ != seen_offset) {
      UpdateScrollBars();
      seen_top = TopPos();
      seen_offset = horiz_offset_;
    }
    const uint16_t command = ReadCommand();
    // A walk stopped with Esc drops the command: the window, its modes and
    // marks, and the screen as drawn are put back as they were before it,
    // without walking again.
    KeepWindow(kept);
    if (RunCommand(command, finish) == kStopped) RestoreWindow(kept);
    if (error_code() != 0) SetLastCommand(CmdError);
  } while (!finish && LastCommand() != CmdError);
  UpdateStatus();
}

ViewerStatus FileBrowser::RunCommand(uint16_t command, bool& finish) {
  switch (command) {
    case CmdQuit:
      finish = true;
      return kOk;
    case CmdMouse:
    case CmdMouseTrackPress:
    case CmdMouseTrackMove:
      return MouseEvent(command, finish);
    case CmdHome:
      return ScrollHome();
    case CmdEnd: {
      // The longest line may be one added since the file was opened.
      const int64_t last = LastPos();
      ViewerStatus rc = TakeGrowth();
      if (rc == kOk && LastPos() != last) rc = Redraw();
      if (rc != kOk) return rc;
      return ScrollEnd();
    }
    case CmdLeft:
      return ScrollLeft(1);
    case CmdRight:
      return ScrollRight(1);
    case CmdLineUp:
      return LineUp();
    case CmdLineDown:
      return LineDown();
    case CmdTenLeft:
      return ScrollLeft(10);
    case CmdTenRight:
      return ScrollRight(10);
    case CmdPageUp:
      return PageUp();
    case CmdPageDown:
      return PageDown();
    case CmdFileStart:
      return ToTop();
    case CmdFileEnd: {
      const ViewerStatus rc = TakeGrowth();
      if (rc != kOk) return rc;
      return ToEnd(false);
    }
    case CmdHelp:
      RequestHelp();
      return kOk;
    case CmdHexMode:
      return ToggleHexMode();
    case CmdTabs:
      return ToggleTabExpansion();
    case CmdStripHighBit:
      return ToggleStripHighBit();
    case CmdUtf8:
      return ToggleUtf8();
    case CmdFollow:
      return Follow();
    case CmdBlockBegin:
      return BlockBeginAtTop();
    case CmdBlockEndTop:
      return BlockEndAtTop();
    case CmdBlockEndBottom:
      return BlockEndAtBottom();
    case CmdBlockHide:
      return ToggleBlockVisible();
    case CmdBlockWrite:
      WriteBlock(false);
      return kOk;
    case CmdBlockPrint:
      WriteBlock(true);
      return kOk;
    case CmdGoBlockBegin:
      return GoToBlockBegin();
    case CmdGoBlockEnd:
      return GoToBlockEnd();
    case CmdGoLine:
      return AskLineNumber();
    case CmdSearch:
      return Search(true);
    case CmdSearchAgain:
      return Search(false);
    case CmdNewFile: {
      // The old file is closed by the time the new one is drawn: a draw
      // stopped with Esc has no window to go back to and quits.
      const ViewerStatus rc = NewFile();
      if (rc == kStopped) {
        SetLastCommand(CmdQuit);
        finish = true;
        return kOk;
      }
      return rc;
    }
    default:
      if (command >= CmdSetMarker && command < CmdSetMarker + kMarkers) {
        return ToggleMarker(command - CmdSetMarker);
      }
      if (command >= CmdGoMarker && command < CmdGoMarker + kMarkers) {
        return GoToMarker(command - CmdGoMarker);
      }
      // Other commands are ignored.
      if (command >= CmdUserExit) finish = true;
      return kOk;
  }
}

ViewerStatus FileBrowser::MouseEvent(uint16_t command, bool& finish) {
  namespace region = screenkit::hit_region;
  const Hit hit = HitTest(kit_.mouse_col(), kit_.mouse_row());
  if (hit.handled) return kOk;
  const bool page_arrows = (options() & kOptionPageArrows) != 0;
  switch (hit.region) {
    case region::kInside:
      return kOk;
    case region::kUpArrow:
      return page_arrows ? PageUp() : LineUp();
    case region::kDownArrow:
      return page_arrows ? PageDown() : LineDown();
    case region::kLeftArrow:
      return ScrollLeft(10);
    case region::kRightArrow:
      return ScrollRight(10);
    case region::kScrollBar:
      if (hit.sub_code == screenkit::hit_sub::kVerticalTrack ||
          hit.sub_code == screenkit::hit_sub::kVerticalSlider) {
        return VerticalBarClick(hit.value);
      }
      return HorizontalBarClick(hit.value);
    default:
      // Outside the window: the loop ends, unless the button is only held.
      finish = command != CmdMouseTrackMove;
      return kOk;
  }
}

}  // namespace lumapage
