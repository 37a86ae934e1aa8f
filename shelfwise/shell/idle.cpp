// The idle hook: runs between keys while the key reader waits.
#include "screenkit/shelf/kit.h"
#include "shelfwise/accessories/screen_saver.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/services/services.h"
#include "shelfwise/shell/main_screen.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

constexpr int64_t kMsPerHour = 3'600'000;
// The longest pause between two idle calls that still counts as waiting
// through the full hour (a slow file pane refresh may come between).
constexpr int64_t kHourBeepGapMs = 2000;
constexpr int kHintPauseMs = 200;
// The rest after which the file pane follows the tree highlight.
constexpr int64_t kFollowMs = 200;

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
  // Over the key line, as wide as it.
  const ShelfLayout l = Layout(s);
  const int c = l.Centre();
  kit.OpenWindow(1 + c, l.KeyRow(), 80 + c, l.KeyRow(), Colour(s, ColourRole::kFrameFg),
                 Colour(s, ColourRole::kScreenBg), 0);
  kit.PutHotKeyText((ctrl ? 2 : 10) + c, l.KeyRow(), Colour(s, ColourRole::kHighlightBg),
                    Colour(s, ColourRole::kScreenBg), Colour(s, ColourRole::kFrameFg),
                    Colour(s, ColourRole::kScreenBg), ctrl ? kCtrlHints : kAltHints);
  while (ctrl ? kit.CtrlHeld() : kit.AltHeld()) kit.WaitInput(20);
  kit.CloseWindow();
  NoteInput(s);
  return true;
}

// While the tree waits for keys and the user rests, the file pane shows the
// files of the highlighted directory.
void FollowTree(ShelfState& s) {
  if (!s.TreeWaiting || s.CommandBusy || s.machine.kit.WindowCount() > 0) return;
  if (IdleMs(s) <= kFollowMs) return;
  const DriveTreeRecord& tree = s.DriveTree;
  const int entry = s.TreePane.PaneCurrent;
  if (entry < 1 || entry > tree.TreeCount()) return;
  if (WithBackslash(tree.TreePaths[entry - 1]) != s.ListedPath) RefreshFileList(s);
}

}  // namespace

void IdleRoutine(ShelfState& s) {
  auto& kit = s.machine.kit;
  // Whatever reader it runs under, at the screen's own places.
  const screenkit::ScopedOrigin plain(kit, {});
  const platform::ClockReading now = s.machine.clock.Now();

  // The hourly beep, once when a full hour came between this call and the
  // last one a moment before. An hour that went by while the saver, a
  // command or a child program held the program (or a wall clock set on
  // over one) would otherwise beep late, out of the blue.
  const int64_t now_ms = platform::LocalMsFromReading(now);
  if (s.LastIdleMs >= 0 && now_ms / kMsPerHour > s.LastIdleMs / kMsPerHour &&
      now_ms - s.LastIdleMs <= kHourBeepGapMs) {
    Beep(s);
  }
  s.LastIdleMs = now_ms;

  if (SaverDue(s)) {
    RunScreenSaver(s);
  } else {
    FollowTree(s);
  }

  if (kit.KeyPressed() || MouseActive(s)) {
    NoteInput(s);
    RememberMouse(s);
  }

  // The clock is read again: the saver may have run for hours.
  if (AlarmDue(s.MenuSettings, s.machine.clock.Now())) RingAlarm(s);

  if (kit.CtrlHeld()) {
    if (!ShowModifierHints(s, true)) return;
  } else if (kit.AltHeld()) {
    if (!ShowModifierHints(s, false)) return;
  }

  if (s.DateLineOn) DrawDateLine(s);
  if (!s.CommandBusy) SummaryLine(s);
}

}  // namespace shelfwise
