// The idle hook: runs between keys while the key reader waits.
#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/services/services.h"
#include "shelfwise/shell/main_screen.h"

namespace shelfwise {
namespace {

constexpr int64_t kMsPerHour = 3'600'000;
constexpr int kHintPauseMs = 200;
// The rest after which the file pane follows the tree highlight.
constexpr double kFollowSeconds = 0.2;

constexpr std::string_view kCtrlHints =
    "^Ctrl^+^C^ Click          ^Ctrl^+^S^ Sound         ^Ctrl^+^Enter^-Execute highlighted file";
constexpr std::string_view kAltHints =
    "^Alt^+^F2^ Calendar       ^Alt^+^F3^ Calculator      ^Alt^+^A^ thru ^Z^  Search";

// Shows the hint line of a held modifier over the key line until it is let
// go; false when a key came within the first moment (no hint then).
bool ShowModifierHints(ShelfState& s, bool ctrl) {
  auto& kit = s.machine.kit;
  kit.Delay(kHintPauseMs);
  if (kit.KeyPressed()) return false;
  kit.OpenWindow(1, 25, 80, 25, Colour(s, ColourRole::kFrameFg), Colour(s, ColourRole::kScreenBg),
                 0);
  kit.PutHotKeyText(ctrl ? 2 : 10, 25, Colour(s, ColourRole::kHighlightBg),
                    Colour(s, ColourRole::kScreenBg), Colour(s, ColourRole::kFrameFg),
                    Colour(s, ColourRole::kScreenBg), ctrl ? kCtrlHints : kAltHints);
  while (ctrl ? kit.CtrlHeld() : kit.AltHeld()) kit.WaitInput(20);
  kit.CloseWindow();
  s.LastInputTime = s.machine.clock.Now();
  return true;
}

// While the tree waits for keys and the user rests, the file pane shows the
// files of the highlighted directory.
void FollowTree(ShelfState& s, const platform::ClockReading& now) {
  if (!s.TreeWaiting || s.CommandBusy || s.machine.kit.WindowCount() > 0) return;
  if (ElapsedSeconds(s.LastInputTime, now) <= kFollowSeconds) return;
  const DriveTreeRecord& tree = s.DriveTree;
  if (s.PaneCurrent < 1 || s.PaneCurrent > tree.TreeCount()) return;
  if (WithBackslash(tree.TreePaths[s.PaneCurrent - 1]) != s.ListedPath) RefreshFileList(s);
}

}  // namespace

void IdleRoutine(ShelfState& s) {
  auto& kit = s.machine.kit;
  const platform::ClockReading now = s.machine.clock.Now();

  // The hourly beep, once when a full hour has passed since the last call.
  const int64_t now_ms = platform::LocalMsFromReading(now);
  if (s.LastIdleMs >= 0 && now_ms / kMsPerHour > s.LastIdleMs / kMsPerHour) Beep(s);
  s.LastIdleMs = now_ms;

  FollowTree(s, now);

  if (kit.KeyPressed() ||
      (kit.MousePresent() &&
       (kit.mouse_col() != s.RememberedMouseCol || kit.mouse_row() != s.RememberedMouseRow ||
        kit.right_releases() != s.RememberedRightReleases ||
        kit.middle_releases() != s.RememberedMiddleReleases))) {
    s.LastInputTime = now;
    s.RememberedMouseCol = kit.mouse_col();
    s.RememberedMouseRow = kit.mouse_row();
    s.RememberedRightReleases = kit.right_releases();
    s.RememberedMiddleReleases = kit.middle_releases();
  }

  if (kit.CtrlHeld()) {
    if (!ShowModifierHints(s, true)) return;
  } else if (kit.AltHeld()) {
    if (!ShowModifierHints(s, false)) return;
  }

  if (s.DateLineOn) DrawDateLine(s);
  if (!s.CommandBusy) SummaryLine(s);
}

}  // namespace shelfwise
