// Windows of the viewer's kit: a rectangle of interior cells with a frame
// (one cell outside the interior unless set otherwise), frame texts,
// dividers and scroll bars on its right and bottom borders. Drawing saves
// the screen it covers and erasing brings it back. A window also carries the
// kit's error state: `ReportError` shows an error through the window's error
// procedure and keeps the fatal ones pending.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screenkit/core/screen.h"
#include "screenkit/viewer/colour_set.h"
#include "screenkit/viewer/kit.h"
#include "screenkit/viewer/scroll_bar.h"

namespace screenkit {

// Window options.
inline constexpr uint32_t kWindowFramed = 0x01;
inline constexpr uint32_t kWindowClear = 0x02;         // Draw clears the interior
inline constexpr uint32_t kWindowUserContents = 0x08;  // DrawContents fills the interior

// The status of a window's creation; one dropped is a compile error.
enum class [[nodiscard]] WindowStatus : uint8_t{kOk = 0, kBadCoordinates = 1, kNoMemory = 8};

enum class FrameTextPlace { kOffset, kTopCentre, kBottomCentre };

// The characters of a frame: single vertical, double horizontal lines.
inline constexpr uint8_t kFrameTopLeft = 0xD5;
inline constexpr uint8_t kFrameTopRight = 0xB8;
inline constexpr uint8_t kFrameBottomLeft = 0xD4;
inline constexpr uint8_t kFrameBottomRight = 0xBE;
inline constexpr uint8_t kFrameHorizontal = 0xCD;
inline constexpr uint8_t kFrameVertical = 0xB3;

class KitWindow {
 public:
  // The error procedure: (unit code, error code, message).
  using ErrorProc = std::function<void(uint8_t unit, int& code, const std::string& message)>;

  struct Hit {
    int region = 0;        // hit_region::*
    int sub_code = 0;      // hit_sub::*
    int64_t value = 0;     // the scroll value of a bar position
    bool handled = false;  // the kit acted on it itself
  };

  explicit KitWindow(ViewerKit& kit);
  virtual ~KitWindow();
  KitWindow(const KitWindow&) = delete;
  KitWindow& operator=(const KitWindow&) = delete;

  // Interior columns x1..x2, rows y1..y2; a frame one cell outside with
  // kWindowFramed. Returns a creation status.
  WindowStatus Create(int x1, int y1, int x2, int y2, const ColourSet& colours, uint32_t options);
  virtual void Dispose();

  // Places the window anew (a screen of another size): the interior, and the
  // frame one cell outside with kWindowFramed (SetFrame may set it after);
  // texts, dividers and bars stay. What it covered belongs to the old
  // screen: a shown window takes what is there now at its next Draw.
  WindowStatus Move(int x1, int y1, int x2, int y2);
  // What the window covers is the screen as it stands now (drawn anew under
  // a shown window after a resize), so that Erase gives that back.
  void TakeUnder();
  void SetFrame(int x1, int y1, int x2, int y2);
  // A text on the frame: at a column and row offset from the frame's top left
  // corner, or centred in the top or bottom border (with a margin of one cell).
  void AddFrameText(std::string text, FrameTextPlace place, int col_offset, int row_offset,
                    ColourPair colour);
  // A divider across the frame's full width at a row offset from its top.
  void AddDivider(int row_offset, uint8_t left, uint8_t middle, uint8_t right);
  // Scroll bars: on the right border (vertical) or the bottom border.
  void AddScrollBar(bool vertical, int64_t min, int64_t max);
  void SetScrollRange(bool vertical, int64_t min, int64_t max);
  void SetScrollValue(bool vertical, int64_t value);
  const ScrollBar& scroll_bar(bool vertical) const { return vertical ? vbar_ : hbar_; }
  void DrawScrollBars();
  void SetCursorHidden(bool hidden) { cursor_hidden_ = hidden; }

  // Shows the window: saves what it covers (the first time), draws the frame,
  // texts, dividers and bars, clears the interior with kWindowClear and
  // calls DrawContents. It becomes the current window.
  void Draw();
  // The interior in the text colour.
  void Clear();
  // Brings back the screen the window covered.
  void Erase();
  virtual void DrawContents() {}
  // Writes at an interior row and column (from 1), cut at the interior's edge.
  void WriteAt(int row, int col, std::string_view text, uint8_t attr);
  bool IsCurrent() const { return kit_.CurrentWindow() == this; }
  bool shown() const { return shown_; }

  // Where (col, row) lies in the window.
  Hit HitTest(int col, int row) const;

  // Errors. A code whose remainder by 10000 is not 0 goes to the error
  // procedure (by default only the beep). It stays pending unless its class
  // (code div 10000) is 1, 2 or 3.
  void SetErrorProc(ErrorProc proc) { error_proc_ = std::move(proc); }
  void set_unit_code(uint8_t unit) { unit_code_ = unit; }
  uint8_t unit_code() const { return unit_code_; }
  void ReportError(int code, const std::string& message);
  int error_code() const { return error_code_; }
  int TakeError();
  static bool FatalClass(int code) { return code / 10000 < 1 || code / 10000 > 3; }

  int x1() const { return x1_; }
  int y1() const { return y1_; }
  int x2() const { return x2_; }
  int y2() const { return y2_; }
  int frame_x1() const { return fx1_; }
  int frame_y1() const { return fy1_; }
  int frame_x2() const { return fx2_; }
  int frame_y2() const { return fy2_; }
  uint32_t options() const { return options_; }
  const ColourSet& colours() const { return colours_; }
  // The attribute of a colour role for this display.
  uint8_t RoleAttr(int role) const { return kit_.Pick(colours_[static_cast<size_t>(role)]); }
  ViewerKit& kit() { return kit_; }

 protected:
  ViewerKit& kit_;

 private:
  struct FrameText {
    std::string text;
    FrameTextPlace place;
    int col_offset;
    int row_offset;
    ColourPair colour;
  };
  struct Divider {
    int row_offset;
    uint8_t left, middle, right;
  };

  void DrawFrame();
  void PlaceBars();
  void DrawBar(const ScrollBar& bar);

  int x1_ = 1, y1_ = 1, x2_ = 1, y2_ = 1;
  int fx1_ = 1, fy1_ = 1, fx2_ = 1, fy2_ = 1;
  uint32_t options_ = 0;
  ColourSet colours_{};
  std::vector<FrameText> texts_;
  std::vector<Divider> dividers_;
  ScrollBar vbar_;
  ScrollBar hbar_;
  bool cursor_hidden_ = false;
  bool shown_ = false;
  bool OnScreen(int col, int row) const;

  Screen::Cells under_;
  int under_cursor_col_ = 1, under_cursor_row_ = 1;
  bool under_cursor_visible_ = true;
  ErrorProc error_proc_;
  uint8_t unit_code_ = 0;
  int error_code_ = 0;
};

}  // namespace screenkit
