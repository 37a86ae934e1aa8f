// The pane list: geometry, drawing, and the keys that move the highlight.
#include "shelfwise/panes/pane_list.h"

#include <algorithm>
#include <string>

#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/tree_lines.h"
#include "shelfwise/services/host_name.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

// Shows a list of items as a page with one highlighted bar and moves that bar by key or mouse, for
// the directory tree and the file list alike. A PaneCursor holds the position and settings, and a
// PaneItems supplies the texts. Each pass measures the list afresh, brings the position back into
// range and only then draws or moves, because the list may have changed since the last pass. Item
// numbers and the page top count from 1. RunPaneList leaves the key that ended it in the cursor
// for its caller.
constexpr uint8_t kArrowUp = 0x18;
constexpr uint8_t kArrowDown = 0x19;
constexpr uint8_t kDoubleVertical = 0xBA;

// What the list looks like for the items it has now.
struct Geometry {
  int count = 0;
  int rows = 0;   // visible rows
  int width = 0;  // of the bar: mark, blank, text, blanks
  bool scrolls = false;
  // The top that puts the last item on the bottom row: 21 for 30 items in 10 rows, and 1 when
  // everything fits.
  int LastTop() const { return std::max(1, count - rows + 1); }
};

// The rows are limited by the settings, by the number of items and by the screen, where one row
// below the items is kept for the frame. With frame_row 9 on a screen of 25 rows and no origin
// offset, 20 wanted rows become 15, on rows 10 to 24.
Geometry Measure(const ShelfState& s, const PaneCursor& c, const PaneItems& items) {
  Geometry g;
  g.count = std::max(0, items.Count());
  g.rows = std::min(c.PaneSetup.rows, g.count);
  const int last_row = s.machine.kit.screen().rows() - c.PaneSetup.origin_row;
  if (c.PaneSetup.frame_row + g.rows + 1 > last_row) {
    g.rows = std::max(0, last_row - 1 - c.PaneSetup.frame_row);
  }
  // The three extra columns are the tag mark, the blank after it and one blank behind the longest
  // text. DrawItem takes the same three off again, so its text length cannot go negative.
  g.width = std::max(0, items.Longest()) + 3;
  g.scrolls = g.rows < g.count;
  return g;
}

// Keeps the top inside the list and, when asked, the highlight on an item
// and on the page (a list read again may have become shorter).
void KeepInRange(PaneCursor& c, const Geometry& g, bool follow_current) {
  c.PaneTop = std::clamp(c.PaneTop, 1, g.LastTop());
  if (!follow_current) return;
  // The inner max keeps the upper bound at 1 or more for an empty list, since clamp must not be
  // given bounds in reverse order.
  c.PaneCurrent = std::clamp(c.PaneCurrent, 1, std::max(1, g.count));
  if (c.PaneCurrent < c.PaneTop) c.PaneTop = c.PaneCurrent;
  // Scrolls just far enough to make the item the bottom row: with 10 rows, top 5 and item 17, the
  // top becomes 8.
  if (g.rows > 0 && c.PaneCurrent > c.PaneTop + g.rows - 1) c.PaneTop = c.PaneCurrent - g.rows + 1;
}

void DrawItem(ShelfState& s, const PaneCursor& c, const PaneItems& items, const Geometry& g, int i,
              bool highlight) {
  // Items off the page are passed over silently, so callers may ask for an item without checking
  // that it is visible.
  if (i < c.PaneTop || i > c.PaneTop + g.rows - 1 || i > g.count) return;
  const PaneSettings& p = c.PaneSetup;
  std::string text;
  text.reserve(static_cast<size_t>(g.width));
  text += p.tagging && IsTagged(s, i) ? static_cast<char>(kTagMark) : ' ';
  text += ' ';
  // For files this view lies in a buffer that the next Text call overwrites, so it is copied into
  // the bar at once.
  std::string_view item = items.Text(i);
  text += item.substr(0, static_cast<size_t>(g.width - 3));
  text.resize(static_cast<size_t>(g.width), ' ');
  // The flag only permits a highlight. Just the current item gets it, so an item the bar has left
  // is drawn plain by the same call.
  const bool high = highlight && i == c.PaneCurrent;
  const int row = p.frame_row + 1 + (i - c.PaneTop);
  auto& kit = s.machine.kit;
  const screenkit::ScopedOrigin at(kit, {p.origin_col, p.origin_row});
  const int fg = high ? kit.HighlightFg(p.high_fg) : p.item_fg;
  const int bg = high ? kit.HighlightBg(p.high_bg) : p.item_bg;
  if (p.host_width > 0) {
    // The bar runs on over the host name to one blank before the frame.
    text.resize(static_cast<size_t>(p.host_col - p.frame_col - 1), ' ');
    kit.PutText(p.frame_col + 1, row, fg, bg, text);
    DrawHostName(kit.screen(), kit.ScreenRow(row), kit.ScreenCol(p.host_col), p.host_width,
                 items.HostName(i), screenkit::Attr(fg, bg));
    kit.PutText(p.host_col + p.host_width, row, fg, bg, " ");
    return;
  }
  kit.PutText(p.frame_col + 1, row, fg, bg, text);
}

// The arrows on the left frame line tell that more items lie above or below;
// without them the frame line is drawn again.
void DrawArrows(ShelfState& s, const PaneCursor& c, const Geometry& g) {
  // With no rows the lower position would fall on the frame's top line.
  if (g.rows == 0) return;
  const PaneSettings& p = c.PaneSetup;
  auto& kit = s.machine.kit;
  const screenkit::ScopedOrigin at(kit, {p.origin_col, p.origin_row});
  const int fg = Colour(s, ColourRole::kFrameFg), bg = Colour(s, ColourRole::kScreenBg);
  const bool above = g.scrolls && c.PaneTop > 1;
  const bool below = g.scrolls && c.PaneTop + g.rows - 1 < g.count;
  const uint8_t first = above ? kArrowUp : kDoubleVertical;
  const uint8_t last = below ? kArrowDown : kDoubleVertical;
  kit.PutText(p.frame_col, p.frame_row + 1, fg, bg, std::string(1, static_cast<char>(first)));
  kit.PutText(p.frame_col, p.frame_row + g.rows, fg, bg, std::string(1, static_cast<char>(last)));
}

void DrawPage(ShelfState& s, const PaneCursor& c, const PaneItems& items, const Geometry& g,
              bool highlight) {
  for (int i = c.PaneTop; i <= c.PaneTop + g.rows - 1 && i <= g.count; ++i) {
    DrawItem(s, c, items, g, i, highlight);
  }
  // A plain drawing leaves the frame line as it is, arrows included.
  if (highlight) DrawArrows(s, c, g);
}

// Esc and the right mouse button end a list whatever its settings say.
bool IsEndKey(const PaneCursor& c, uint8_t k) {
  if (k == key::kEsc || k == key::kMouseRightButton) return true;
  const auto& keys = c.PaneSetup.end_keys;
  return std::find(keys.begin(), keys.end(), k) != keys.end();
}

// Moves the highlight for one key; true when the page has to be drawn again,
// otherwise the old and the new highlighted item are drawn.
bool Move(PaneCursor& c, const Geometry& g, uint8_t k) {
  const int count = g.count;
  const int r = g.rows;
  int& cur = c.PaneCurrent;
  int& top = c.PaneTop;
  switch (k) {
    case key::kDown:
    case key::kMouseDown:
      if (cur < count) {
        ++cur;
        if (cur > top + r - 1) {
          // The bar has left the bottom row, so the page follows by one line and every visible row
          // changes.
          ++top;
          return true;
        }
      } else if (!g.scrolls && k == key::kDown) {
        // Wrapping round is for the arrow key in a list that fits its page. The mouse stops at the
        // ends, and so does the key in a scrolling list.
        cur = 1;
      }
      return false;
    case key::kUp:
    case key::kMouseUp:
      if (cur > 1) {
        --cur;
        if (cur < top) {
          --top;
          return true;
        }
      } else if (!g.scrolls && k == key::kUp) {
        cur = count;
      }
      return false;
    case key::kHome:
      // Nothing to do for the page either: KeepInRange has run before, and with the first item
      // current it leaves the top at 1.
      if (cur == 1) return false;
      cur = top = 1;
      return true;
    case key::kEnd:
      if (cur == count) return false;
      cur = count;
      top = g.LastTop();
      return true;
    case key::kPgUp:
      if (!g.scrolls) {
        cur = 1;
        return false;
      }
      if (cur > r) {
        cur -= r;
        // Bar and top go back by the same amount, so the bar keeps its row unless the top is
        // stopped at 1. With 10 rows, item 15 and top 12 become 5 and 2.
        top = top > r ? top - r : 1;
      } else {
        cur = top = 1;
      }
      return true;
    case key::kPgDn:
      if (!g.scrolls) {
        cur = count;
        return false;
      }
      if (cur + r <= count) {
        cur += r;
        // The test looks at the last row of the next page. With 30 items in 10 rows, top 5 moves
        // to 15, as that page ends at 24; from top 12 it would end at 31, so the top stops at 21.
        top = top + 2 * r - 1 > count ? count - r + 1 : top + r;
      } else {
        cur = count;
        top = count - r + 1;
      }
      return true;
    default:
      return false;
  }
}

// Moves the highlight for a key and draws the page, or the two items whose
// highlight changed.
void MoveAndDraw(ShelfState& s, PaneCursor& c, const PaneItems& items, const Geometry& g,
                 uint8_t k) {
  const int before = c.PaneCurrent;
  // A false result means the top has not moved, so two rows are enough and the arrows still hold.
  if (Move(c, g, k)) {
    DrawPage(s, c, items, g, true);
  } else if (c.PaneCurrent != before) {
    DrawItem(s, c, items, g, before, true);
    DrawItem(s, c, items, g, c.PaneCurrent, true);
  }
}

}  // namespace

int TreeItems::Count() const { return tree_.TreeCount(); }
// Tree lines are drawn 26 wide (the root padded), whoever loaded or edited the tree.
int TreeItems::Longest() const { return static_cast<int>(kTreeLineWidth); }
// Checked against the lines themselves rather than Count, so a number without a line gives an
// empty text.
std::string_view TreeItems::Text(int i) const {
  const auto& lines = tree_.TreeLines;
  return i >= 1 && i <= static_cast<int>(lines.size()) ? std::string_view(lines[i - 1]) : "";
}

// The smaller of the two figures, so a count that is out of step with the entries never leads past
// their end.
int FileItems::Count() const {
  return std::min(s_.FileCount, static_cast<int>(s_.FileEntries.size()));
}
int FileItems::Longest() const { return s_.FileLongestLine; }
// The view stays valid only until the next call, which builds its line in the same buffer.
std::string_view FileItems::Text(int i) const {
  if (i < 1 || i > Count()) return "";
  // Uses the form noted when the list was read, not the present option, so the lines agree with
  // the width measured then.
  line_ = EntryLine(s_.FileEntries[i - 1], s_.FileLinesShowTimes);
  return line_;
}
std::string_view FileItems::HostName(int i) const {
  return i >= 1 && i <= Count() ? std::string_view(s_.FileEntries[i - 1].host_name) : "";
}

std::span<const FileEntry> ListedFiles(const ShelfState& s) {
  // A negative count is raised to 0 before the conversion, which would otherwise turn it into a
  // huge size.
  const size_t n = std::min(static_cast<size_t>(std::max(0, s.FileCount)), s.FileEntries.size());
  return std::span<const FileEntry>(s.FileEntries).first(n);
}

bool IsTagged(const ShelfState& s, int entry) { return s.FilePane.PaneTags.IsTagged(entry); }

// Only setting a tag on a nameless entry is refused; clearing one always goes through.
void SetTag(ShelfState& s, int entry, bool on) {
  const std::span<const FileEntry> listed = ListedFiles(s);
  // The line of an empty list ("No Files Found") names no file to tag.
  if (on && entry >= 1 && entry <= static_cast<int>(listed.size()) &&
      listed[entry - 1].name.empty()) {
    return;
  }
  s.FilePane.PaneTags.Set(entry, on, listed);
}

void ClearAllTags(ShelfState& s) { s.FilePane.PaneTags.Clear(); }

void RecountTags(ShelfState& s) { s.FilePane.PaneTags.Recount(ListedFiles(s)); }

// Reading fresh drops the tags and returns to the remembered item before anything is drawn. The
// two drawing modes stop after the page; the others go on to the key loop until an end key
// arrives.
void RunPaneList(ShelfState& s, PaneCursor& c, const PaneItems& items, PaneMode mode) {
  if (mode == PaneMode::kReadFresh) {
    ClearAllTags(s);
    c.PaneCurrent = c.PaneRemembered;
  }
  Geometry g = Measure(s, c, items);
  const bool highlight = mode != PaneMode::kDrawPlain;
  KeepInRange(c, g, highlight);
  DrawPage(s, c, items, g, highlight);
  if (mode == PaneMode::kDrawPlain || mode == PaneMode::kDrawHighlight) return;

  for (;;) {
    uint8_t k = s.machine.kit.ReadKey();
    // Decided on the key as it was read, because the tag step below may replace it.
    const bool end = IsEndKey(c, k);
    // The key hook may have read the list again or moved the highlight.
    g = Measure(s, c, items);
    KeepInRange(c, g, true);
    if (c.PaneSetup.tagging && (k == key::kSpace || k == key::kMouseMiddleButton)) {
      SetTag(s, c.PaneCurrent, !IsTagged(s, c.PaneCurrent));
      DrawItem(s, c, items, g, c.PaneCurrent, true);
      // Tagging goes on as a press of Down, so repeated presses tag one item after another. On the
      // last item of a list that fits its page the bar wraps to the first.
      k = key::kDown;
    }
    // End keys pass through here too; one that Move does not know leaves the bar where it is.
    MoveAndDraw(s, c, items, g, k);
    if (end) {
      c.PaneLastKey = k;
      // The remembered item changes only here, on leaving, and is where a later fresh run starts.
      c.PaneRemembered = c.PaneCurrent;
      return;
    }
  }
}

// One step of the key loop for a key the caller already has. Neither the last key nor the
// remembered item is touched.
void MovePaneHighlight(ShelfState& s, PaneCursor& c, const PaneItems& items, uint8_t k) {
  const Geometry g = Measure(s, c, items);
  KeepInRange(c, g, true);
  MoveAndDraw(s, c, items, g, k);
}

// The choice is made at the call: a reference kept while the focus changes still names the former
// pane.
PaneCursor& FocusedPane(ShelfState& s) {
  return s.DirPaneActive ? s.TreePane : static_cast<PaneCursor&>(s.FilePane);
}
const PaneCursor& FocusedPane(const ShelfState& s) {
  return s.DirPaneActive ? s.TreePane : static_cast<const PaneCursor&>(s.FilePane);
}

// Looks at the key that ended the focused pane's last run, so it tells something only after
// RunPaneList has returned for that pane.
bool ExitChosen(const ShelfState& s) {
  const uint8_t k = FocusedPane(s).PaneLastKey;
  return (k == key::kEnter || k == key::kEsc || k == key::kMouseLeftButton) &&
         s.OptionIndex == kExitOption;
}

void SetUpDirectoryPane(ShelfState& s) { s.TreePane.PaneSetup = DirectoryPaneSettings(s); }

// Starts from default settings and changes nothing in the state, so fields not set here, the host
// name columns among them, keep their defaults.
PaneSettings DirectoryPaneSettings(const ShelfState& s) {
  PaneSettings p;
  p.frame_col = 3;
  p.frame_row = 9;
  p.rows = Layout(s).PaneRows();
  // Right ends this pane and Left ends the file pane. The opposite arrow is in neither the end
  // keys nor Move, so it has no effect in the list.
  p.end_keys = {0,
                key::kEnter,
                key::kMouseRightMiddle,
                key::kMouseRightButton,
                key::kMouseLeftButton,
                key::kF2,
                key::kF4,
                key::kF6,
                key::kRight};
  p.tagging = false;
  p.item_fg = Colour(s, ColourRole::kTextFg);
  p.item_bg = Colour(s, ColourRole::kScreenBg);
  p.high_fg = Colour(s, ColourRole::kHighlightFg);
  p.high_bg = Colour(s, ColourRole::kHighlightBg);
  return p;
}

// Writes into the settings the pane already has, so the fields not named here, such as the origin,
// keep their values. The frame position puts the first item at column 34, row 10, the corner from
// which the file list code clears the pane; the two must change together.
void SetUpFilePane(ShelfState& s) {
  PaneSettings& p = s.FilePane.PaneSetup;
  const ShelfLayout l = Layout(s);
  p.frame_col = 33;
  p.frame_row = 9;
  p.rows = l.PaneRows();
  p.host_col = l.HostCol();
  p.host_width = l.HostWidth();
  p.end_keys = {
      0,        key::kEnter, 'F',       'L', key::kMouseRightButton, key::kMouseLeftButton,
      key::kF2, key::kF4,    key::kLeft};
  p.tagging = true;
  p.item_fg = Colour(s, ColourRole::kTextFg);
  p.item_bg = Colour(s, ColourRole::kScreenBg);
  p.high_fg = Colour(s, ColourRole::kHighlightFg);
  p.high_bg = Colour(s, ColourRole::kHighlightBg);
}

}  // namespace shelfwise
