// The help screens run the panes' own list over the topics; a key handler
// on the kit keeps the page beside the list in step with its highlight.
#include "shelfwise/accessories/help.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "screenkit/shelf/kit.h"
#include "shelfwise/accessories/help_pages.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

using fixed_colour::kBlack, fixed_colour::kWhite, fixed_colour::kYellow;

struct HelpTopic {
  std::string_view list_text;
  // The keys that run the topic's command on the main screen jump to it
  // here; 0 where there is none.
  uint8_t letter;
  uint8_t function_key;
  int page;
};

// The list pads every text to the longest, so the shorter "Printing" shows
// the same as the others.
constexpr std::array<HelpTopic, 20> kTopics = {{
    {"Conventions   ", 0, 0, 1},
    {"Copying       ", 'C', 0, 2},
    {"Deleting      ", 'D', 0, 3},
    {"Renaming      ", 'R', 0, 4},
    {"Moving        ", 'M', 0, 5},
    {"New           ", 'N', 0, 6},
    {"Disk Space    ", 'S', 0, 7},
    {"File Filter   ", 'F', 0, 7},
    {"Printing   ", 'P', 0, 8},
    {"DOS Commands  ", 'O', 0, 8},
    {"Quiting       ", 'Q', 0, 9},
    {"Help          ", 'H', key::kF1, 9},
    {"Locating      ", 'L', key::kF2, 10},
    {"Attributes    ", 'A', key::kF3, 11},
    {"Change Drives ", 0, key::kF4, 12},
    {"Sort Order    ", 0, key::kF5, 12},
    {"Viewing Files ", 'V', key::kF6, 13},
    {"Editing Files ", 'E', key::kF7, 13},
    {"Special Keys  ", 0, 0, 13},
    {"Tagging Files ", 'T', key::kF8, 14},
}};
constexpr int kTopicCount = static_cast<int>(kTopics.size());
constexpr int kListWidth = 14;

// The topic list's frame and the page beside it.
constexpr int kListCol = 3, kListRow = 10, kListRows = 11;
constexpr int kPageCol = 23, kPageRow = 8;

class TopicItems final : public PaneItems {
 public:
  int Count() const override { return kTopicCount; }
  int Longest() const override { return kListWidth; }
  std::string_view Text(int i) const override {
    return i >= 1 && i <= kTopicCount ? kTopics[static_cast<size_t>(i - 1)].list_text : "";
  }
};

const HelpTopic& Topic(int t) {
  return kTopics[static_cast<size_t>(std::clamp(t, 1, kTopicCount) - 1)];
}

// The topic a quick key (already a capital) jumps to, else 0.
int TopicOfQuickKey(uint8_t k) {
  if (k == 0) return 0;
  for (int t = 1; t <= kTopicCount; ++t) {
    if (Topic(t).letter == k || Topic(t).function_key == k) return t;
  }
  return 0;
}

// A topic reached by its quick key stands on the fifth row of the list
// whenever the list allows.
int TopAfterJump(int topic) { return std::clamp(topic - 4, 1, kTopicCount - kListRows + 1); }

// The help window stands over the panes, centred on a larger screen; its
// key line on the hint row below them.
void ShowPage(ShelfState& s, int page) {
  auto& kit = s.machine.kit;
  const screenkit::ScopedOrigin centred(kit, Layout(s).Middle());
  int row = kPageRow;
  for (const HelpLine& line : HelpPageOf(page)) {
    const bool title = line.kind == HelpLineKind::kTitle;
    kit.PutText(kPageCol, row++, Colour(s, title ? ColourRole::kHighlightFg : ColourRole::kFrameFg),
                Colour(s, title ? ColourRole::kHighlightBg : ColourRole::kScreenBg), line.text);
  }
}

// Called by the list with every key before it acts on the key, so that the
// page shown always belongs to the topic the list highlights after it. The
// key itself is left as it is for the list.
void OnHelpKey(ShelfState& s, PaneCursor& list, uint8_t k) {
  NoteInput(s);
  if (k == key::kEsc) return;
  const uint8_t capital = screenkit::CapitalKey(k);
  int t = std::clamp(list.PaneCurrent, 1, kTopicCount);
  if (const int topic = TopicOfQuickKey(capital); topic != 0) {
    list.PaneTop = TopAfterJump(topic);
    list.PaneCurrent = t = topic;
  } else {
    switch (capital) {
      case key::kUp:
      case key::kMouseUp:
        if (t > 1) --t;
        break;
      case key::kDown:
      case key::kMouseDown:
        if (t < kTopicCount) ++t;
        break;
      // The same steps as the list's, a page being its visible rows.
      case key::kPgUp:
        t = t > kListRows ? t - kListRows : 1;
        break;
      case key::kPgDn:
        t = t + kListRows <= kTopicCount ? t + kListRows : kTopicCount;
        break;
      case key::kHome:
        ShowPage(s, Topic(1).page);
        return;
      case key::kEnd:
        ShowPage(s, Topic(kTopicCount).page);
        return;
      default:
        break;
    }
  }
  ShowPage(s, Topic(t).page);
}

// The topic list has a position of its own: the panes' stay as they are
// under the help screen.
PaneCursor TopicList(const ShelfState& s) {
  PaneCursor list;
  PaneSettings& p = list.PaneSetup;
  p.frame_col = kListCol;
  p.frame_row = kListRow;
  p.rows = kListRows;
  p.end_keys = {key::kEsc, key::kMouseRightButton};
  for (const HelpTopic& topic : kTopics) {
    if (topic.letter != 0) {
      p.end_keys.push_back(topic.letter);
      p.end_keys.push_back(static_cast<uint8_t>(topic.letter - 'A' + 'a'));
    }
    if (topic.function_key != 0) p.end_keys.push_back(topic.function_key);
  }
  p.tagging = false;
  p.item_fg = Colour(s, ColourRole::kFrameFg);
  p.item_bg = Colour(s, ColourRole::kScreenBg);
  p.high_fg = Colour(s, ColourRole::kHighlightFg);
  p.high_bg = Colour(s, ColourRole::kHighlightBg);
  p.origin_col = Layout(s).Middle().col;
  p.origin_row = Layout(s).Middle().row;
  return list;
}

void DrawHelpFrame(ShelfState& s) {
  auto& kit = s.machine.kit;
  const screenkit::ScopedOrigin centred(kit, Layout(s).Middle());
  const int fg = Colour(s, ColourRole::kFrameFg), bg = Colour(s, ColourRole::kScreenBg);
  kit.DrawBox(3, 8, 79, 22, fg, bg, 0);
  kit.DrawBox(3, 8, 21, 22, fg, bg, 2);
  kit.PutBetween(3, 21, 9, fg, bg, "S W - H E L P ");
  // The divider under the title joins the double frame.
  kit.PutText(3, 10, fg, bg, "\xCC" + std::string(17, '\xCD') + "\xB9");
  const screenkit::ScopedOrigin below(kit, Layout(s).Bottom());
  kit.ClearArea(2, 23, 31, 23, kWhite, kBlack);
  kit.PutHotKeyText(6, 23, kYellow, kBlack, kWhite, kBlack, "^Esc^-Quit Help");
  kit.PutHotKeyText(33, 23, kYellow, kBlack, kWhite, kBlack,
                    "Press any hilighted key for quick Help");
}

}  // namespace

void ShowHelp(ShelfState& s) {
  auto& kit = s.machine.kit;
  constexpr int kSlot = 1;
  kit.SaveScreen(kSlot);
  DrawHelpFrame(s);
  PaneCursor list = TopicList(s);
  ShowPage(s, Topic(1).page);

  const screenkit::ShelfKit::KeyHook previous = kit.key_hook();
  kit.SetKeyHook([&s, &list](uint8_t& k) { OnHelpKey(s, list, k); });
  // A quick key ends the list with the highlight moved by the key handler;
  // the list runs again from there.
  const TopicItems topics;
  do {
    RunPaneList(s, list, topics, PaneMode::kReadKeys);
  } while (list.PaneLastKey != key::kEsc && list.PaneLastKey != key::kMouseRightButton);
  kit.SetKeyHook(previous);

  kit.RestoreScreen(kSlot);
  kit.FreeScreen(kSlot);
}

}  // namespace shelfwise
