#include "shelfwise/commands/locate.h"

#include <algorithm>
#include <string_view>

#include "platform/dos/find.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/launcher.h"
#include "shelfwise/commands/locate_search.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;
using fixed_colour::kBlack, fixed_colour::kWhite, fixed_colour::kYellow;

constexpr std::string_view kTitle = "Locate a file anywhere on current drive";
constexpr std::string_view kPrompt = "Enter a full or partial name of the file to find ===>   ";
constexpr std::string_view kChoices = "__(C)ontinue_search__ __(V)iew_file__ __(S)witch_to_file__";
constexpr int kPatternWidth = 12;
constexpr size_t kFoundWidth = 64;
// The search window's text area, where the names passed over collect.
constexpr int kTextLeft = 3, kTextTop = 3, kTextRight = 78, kTextBottom = 18;
constexpr int kPassedRow = kTextBottom - 1;
// How often a search without matches looks for Esc: a few times a second on
// a large drive.
constexpr int kStopCheckDirectories = 256;

enum class Choice { kContinue = 1, kView, kSwitch };
enum class Outcome { kStop, kSwitched, kPassOver };

uint8_t Upper(uint8_t k) { return k >= 'a' && k <= 'z' ? static_cast<uint8_t>(k - 32) : k; }

// The search window stands over the panes, centred; the prompt frame's
// lines are written at their own places meanwhile, the window's through
// InSearchWindow.
screenkit::ShelfKit::Origin InSearchWindow(const ShelfState& s) { return Layout(s).Middle(); }

void OpenSearchWindow(ShelfState& s) {
  auto& kit = s.machine.kit;
  const int fg = Colour(s, ColourRole::kFrameFg), bg = Colour(s, ColourRole::kScreenBg);
  kit.OpenWindowAt(InSearchWindow(s), 1, 1, 80, 20, 0, 0, 0);
  kit.DrawBox(1, 2, 80, 20, fg, bg, 4);
  kit.PutCentred(1, kYellow, kBlack, "File Search Program");
  kit.ClearArea(kTextLeft, kTextTop, kTextRight, kTextBottom, fg, bg);
  kit.SetOrigin(Layout(s).Bottom());
}

// A name passed over becomes the last line of the text area; the earlier
// ones move up. The line below it stays free, as under a written line.
void PassOver(ShelfState& s, const std::string& name) {
  auto& kit = s.machine.kit;
  const screenkit::ScopedOrigin in_window(kit, InSearchWindow(s));
  const int fg = Colour(s, ColourRole::kFrameFg), bg = Colour(s, ColourRole::kScreenBg);
  kit.ScrollArea(kTextLeft, kTextTop, kTextRight, kPassedRow, screenkit::ShelfKit::Direction::kUp,
                 fg, bg);
  kit.PutText(kTextLeft, kPassedRow, fg, bg, name.substr(0, kTextRight - kTextLeft + 1));
}

void ShowFound(ShelfState& s, const std::string& name) {
  std::string shown = name.substr(0, kFoundWidth);
  shown.resize(kFoundWidth, ' ');
  const screenkit::ScopedOrigin in_window(s.machine.kit, InSearchWindow(s));
  s.machine.kit.PutText(2, 19, Colour(s, ColourRole::kHighlightFg),
                        Colour(s, ColourRole::kHighlightBg), " Found ===>  " + shown);
}

// Why the file pane would not list the match, or "" when it would.
std::string WhyNotListed(ShelfState& s, const LocateMatch& m) {
  if (m.volume_label) return "A volume label is not listed with the files";
  platform::FindState search;
  platform::FindData found;
  for (platform::DosError err =
           s.machine.dos.FindFirst(m.directory + s.FileFilter, kFileListMask, search, found);
       err == platform::DosError::kNone; err = s.machine.dos.FindNext(search, found)) {
    if (found.name == m.name) return "";
  }
  if (!platform::FcbMatch(platform::FcbPattern(s.FileFilter), platform::FcbName(m.name))) {
    return "The file filter " + s.FileFilter + " does not list " + m.name;
  }
  return m.name + " is no longer in its directory";
}

// The tree pane drawn with `entry` on its last line (or the top of the
// tree), marked as the directory the file pane lists.
void DrawTreeOn(ShelfState& s, int entry) {
  s.TreePane.PaneCurrent = s.TreePane.PaneRemembered = entry;
  s.TreePane.PaneTop = std::max(1, entry - Layout(s).PaneRows() + 1);
  DrawTreeAside(s);
}

// Both panes on the match: true when the file pane shows it highlighted.
bool SwitchToFile(ShelfState& s, const LocateMatch& m) {
  auto& kit = s.machine.kit;
  if (const std::string why = WhyNotListed(s, m); !why.empty()) {
    // The search window stays: the main screen shows nothing of the match.
    ShowError(s, why, MessageCode::kSubjectIsMessage);
    return false;
  }
  s.CurrentPath = m.directory;
  kit.CloseWindowsTo(0);
  DrawTreeOn(s, m.entry);
  s.ListedPath = m.directory;
  (void)EnterDirectory(s, m.directory);  // one that cannot be entered is reported, still listed
  ReadFileList(s, m.directory + s.FileFilter, true);
  int index = 0;
  for (int i = 1; i <= static_cast<int>(s.FileEntries.size()); ++i) {
    if (s.FileEntries[i - 1].name == m.name) {
      index = i;
      break;
    }
  }
  FilePaneRecord& pane = s.FilePane;
  pane.PaneCurrent = pane.PaneRemembered = std::max(1, index);
  pane.PaneTop = std::max(1, pane.PaneCurrent - Layout(s).PaneRows() + 1);
  const screenkit::ScopedOrigin plain(kit, {});  // the panes' own places
  kit.ClearArea(34, 10, Layout(s).FileInsideRight(), Layout(s).LastItemRow(),
                Colour(s, ColourRole::kTextFg), Colour(s, ColourRole::kScreenBg));
  DrawDirectoryHeading(s, Colour(s, ColourRole::kTextFg), Colour(s, ColourRole::kScreenBg), 31);
  DrawFileList(s, PaneMode::kDrawHighlight);
  SummaryLine(s);
  return index != 0;
}

// The choices at one match, until one of them moves the search on.
Outcome OfferMatch(ShelfState& s, const LocateMatch& m, const ViewFoundFile& view) {
  auto& kit = s.machine.kit;
  const std::string name = m.FullName();
  ShowFound(s, name);
  for (;;) {
    OpenPromptFrame(s, "");
    kit.SetOptionBarEndKeys({'C', 'V', 'S', 'c', 'v', 's'});
    const uint8_t k = Upper(kit.OptionBar(12, 23, "", kChoices, s.LocateChooserPosition, true));
    kit.SetOptionBarEndKeys({});
    if (k == key::kEsc || k == key::kMouseRightButton) return Outcome::kStop;
    if (k == 'C') s.LocateChooserPosition = static_cast<int>(Choice::kContinue);
    if (k == 'V') s.LocateChooserPosition = static_cast<int>(Choice::kView);
    if (k == 'S') s.LocateChooserPosition = static_cast<int>(Choice::kSwitch);
    switch (static_cast<Choice>(s.LocateChooserPosition)) {
      case Choice::kView:
        view(s, name);
        continue;
      case Choice::kSwitch:
        if (SwitchToFile(s, m)) return Outcome::kSwitched;
        if (kit.WindowCount() == 0) {
          // The file went between the check and the listing: the search
          // goes on in a window of its own again.
          OpenPromptFrame(s, "");
          OpenSearchWindow(s);
        }
        return Outcome::kPassOver;
      case Choice::kContinue:
        return Outcome::kPassOver;
    }
    return Outcome::kPassOver;
  }
}

}  // namespace

void LocateFile(ShelfState& s) {
  LocateFile(s, [](ShelfState& state, const std::string& full_name) {
    LaunchProgram(state, 'V', full_name);
  });
}

void LocateFile(ShelfState& s, const ViewFoundFile& view) {
  auto& kit = s.machine.kit;
  OpenPromptFrame(s, kTitle);
  kit.SetOptionBarColours(Colour(s, ColourRole::kHighlightFg), Colour(s, ColourRole::kHighlightBg),
                          kWhite, kBlack);
  kit.SetReadLineEndKeys({});
  std::string pattern = s.RememberedLocate;
  const uint8_t k = kit.ReadLine(6, 23, kPatternWidth, kPrompt, pattern, true);
  if (k == key::kEsc || k == key::kMouseRightButton || pattern.empty()) return;
  s.RememberedLocate = pattern;
  // The clock line would write over the search window.
  s.DateLineOn = false;
  OpenSearchWindow(s);

  bool found = false;
  LocateSearch search(s.machine.dos, s.DriveTree, pattern);
  // Esc stops a search that goes on long without a match; other keys wait
  // for nothing here and are dropped.
  search.SetStopCheck([&kit] { return kit.KeyPressed() && kit.ReadKey() == key::kEsc; },
                      kStopCheckDirectories);
  for (LocateMatch m; search.Next(m);) {
    found = true;
    const Outcome outcome = OfferMatch(s, m, view);
    if (outcome == Outcome::kStop) return;
    if (outcome == Outcome::kSwitched) {
      SetUpFilePane(s);
      return;
    }
    PassOver(s, m.FullName());
  }
  if (search.stopped()) return;
  kit.ClearRow(25, kWhite, kBlack);
  Beep(s);
  const int fg = Colour(s, ColourRole::kHighlightFg), bg = Colour(s, ColourRole::kHighlightBg);
  kit.ClearArea(2, 23, 79, 23, fg, bg);
  kit.PutCentred(23, fg, bg, found ? "No more matches found" : "No matches found");
  WaitAnyKey(s, 25);
  SetUpFilePane(s);
}

}  // namespace shelfwise
