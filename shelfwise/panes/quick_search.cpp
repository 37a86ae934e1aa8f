// The quick search of both panes.
#include "shelfwise/panes/quick_search.h"

#include <algorithm>

#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

// Searches the focused pane by name prefix, one keystroke at a time. The starting key gives the
// first character; QuickSearch then alternates between SearchFrom, which moves the highlight to a
// match, and a ReadLine that ends on the next search character. DirPaneActive picks the tree or
// the file list for counting, matching and drawing alike, so it must not change while a search
// runs.
constexpr size_t kSearchWidth = 12;
constexpr char kBranchDash = '\xC4';

// The letters of the Alt+letter codes, 128 + scan code from 144 on.
constexpr std::string_view kAltLetters = "QWERTYUIOP____ASDFGHJKL_____ZXCVBNM";

int Count(const ShelfState& s) {
  return s.DirPaneActive ? s.DriveTree.TreeCount()
                         : std::min(s.FileCount, static_cast<int>(s.FileEntries.size()));
}

bool Matches(const ShelfState& s, int i, std::string_view text) {
  if (s.DirPaneActive) {
    // Entry numbers are 1-based, so entry i is lines[i - 1]; a number outside the tree matches
    // nothing.
    const auto& lines = s.DriveTree.TreeLines;
    return i >= 1 && i <= static_cast<int>(lines.size()) &&
           DirectoryEntryMatches(lines[i - 1], text);
  }
  return FileEntryMatches(s, i, text);
}

void DrawFocusedPane(ShelfState& s) {
  if (s.DirPaneActive) {
    RunPaneList(s, s.TreePane, TreeItems(s), PaneMode::kDrawHighlight);
  } else {
    DrawFileList(s, PaneMode::kDrawHighlight);
  }
}

bool IsSearchChar(uint8_t k) {
  return (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z') || k == '.';
}

}  // namespace

bool IsQuickSearchKey(uint8_t k) {
  // These ranges are the letter runs of kAltLetters: 144 is Q, 158 is A, 172 is Z. The codes
  // between them fall on the table's underscores, for which SearchStartChar returns 0.
  const bool alt_letter =
      (k >= 144 && k <= 153) || (k >= 158 && k <= 166) || (k >= 172 && k <= 178);
  const bool alt_digit = k >= 248 || k == 134 || k == 135;
  return alt_letter || alt_digit;
}

char SearchStartChar(const ShelfState& s, uint8_t k) {
  if (k >= 144 && k <= 178) {
    const char c = kAltLetters[static_cast<size_t>(k - 144)];
    return c == '_' ? 0 : c;
  }
  if (k >= 248) return static_cast<char>('1' + (k - 248));
  if (k == 134) return '9';
  if (k == 135) return '0';
  if (k == 'L' || k == 'l' || k == key::kF2) {
    const auto& lines = s.DriveTree.TreeLines;
    const int entry = s.TreePane.PaneCurrent;
    if (entry < 1 || entry > static_cast<int>(lines.size())) return 0;
    for (char c : lines[entry - 1]) {
      if (c >= 'A' && c <= 'Z') return c;
    }
  }
  return 0;
}

bool DirectoryEntryMatches(std::string_view tree_line, std::string_view text) {
  const size_t dash = tree_line.find(kBranchDash);
  const std::string_view name =
      dash == std::string_view::npos ? tree_line : tree_line.substr(dash + 1);
  // An empty text matches any name; a text longer than the name can't match, as "DOSX" is compared
  // with the whole of "DOS".
  return name.substr(0, text.size()) == text;
}

bool FileEntryMatches(const ShelfState& s, int i, std::string_view text) {
  const std::string name = EntryFileName(s, i);
  return std::string_view(name).substr(0, text.size()) == text;
}

bool SearchFrom(ShelfState& s, int start, std::string_view text) {
  const int count = Count(s);
  if (count <= 0) return false;
  PaneCursor& pane = FocusedPane(s);
  const int rows = std::max(1, std::min(pane.PaneSetup.rows, count));
  // With 10 entries and the highlight on 4, a search from 5 tries 5 to 10, then 1 to 3, and stops.
  // On entry 1 there is none before it, so the last entry ends the search.
  const int stop = pane.PaneCurrent > 1 && pane.PaneCurrent <= count ? pane.PaneCurrent - 1 : count;
  int top = pane.PaneTop;
  int i = start < 1 ? 1 : start;
  for (int tried = 0; tried <= count; ++tried) {
    if (i > count) {
      i = 1;
      top = 1;
    }
    // The top row moves on a copy, so a failed search leaves the pane as it was. With top 1, 20
    // rows and 50 entries, reaching entry 7 makes top 2; it stops growing once the last entry is
    // in view.
    if (i > top + kFollowRow && top + rows - 1 < count) ++top;
    if (Matches(s, i, text)) {
      pane.PaneCurrent = i;
      pane.PaneTop = top;
      DrawFocusedPane(s);
      return true;
    }
    if (i == stop) break;
    ++i;
  }
  return false;
}

void QuickSearch(ShelfState& s, uint8_t k) {
  auto& kit = s.machine.kit;
  std::string text;
  if (const char c = SearchStartChar(s, k); c != 0) text += c;
  // Esc puts the highlight back where the search began.
  PaneCursor& pane = FocusedPane(s);
  const PaneCursor began = pane;
  OpenPromptFrame(s, s.DirPaneActive ? "Directory Search" : "File Search");
  kit.PutHotKeyText(32, 25, fixed_colour::kYellow, fixed_colour::kBlack, fixed_colour::kWhite,
                    fixed_colour::kBlack, "^Space^-Next match");
  // Search characters end the read, so that the list is searched again after each one instead of
  // after Enter.
  std::vector<uint8_t> end_keys = {key::kSpace, '.', key::kLeft, key::kMouseRightButton};
  for (uint8_t c = '0'; c <= '9'; ++c) end_keys.push_back(c);
  for (uint8_t c = 'A'; c <= 'Z'; ++c) {
    end_keys.push_back(c);
    end_keys.push_back(static_cast<uint8_t>(c + 32));
  }
  int from = pane.PaneCurrent;
  for (;;) {
    SearchFrom(s, from, text);
    // After a failed search this is still the old highlight, so the next key goes on from there.
    from = pane.PaneCurrent;
    kit.SetReadLineEndKeys(end_keys);
    std::string field = text;
    uint8_t typed = kit.ReadLine(25, 23, static_cast<int>(kSearchWidth), "Enter search string >   ",
                                 field, true);
    kit.SetReadLineEndKeys({});
    if (typed != key::kEsc) text = field;
    if (typed >= 'a' && typed <= 'z') typed = static_cast<uint8_t>(typed - 32);
    if (typed == key::kEsc) {
      pane.PaneCurrent = began.PaneCurrent;
      pane.PaneTop = began.PaneTop;
      DrawFocusedPane(s);
      break;
    }
    if (typed == key::kEnter || typed == key::kMouseRightButton) break;
    if (typed == key::kSpace) {
      ++from;
    } else if (typed == key::kLeft) {
      // The start stays on the highlighted entry, which still begins with the shortened text, so a
      // highlight that matched does not move.
      if (!text.empty()) text.pop_back();
    } else if (IsSearchChar(typed)) {
      ++from;
      if (text.size() < kSearchWidth) text += static_cast<char>(typed);
    }
  }
  kit.CloseWindow();
}

}  // namespace shelfwise
