// The key reader of the viewer's kit and its mouse layer.
#include <algorithm>

#include "screenkit/viewer/commands.h"
#include "screenkit/viewer/keys.h"
#include "screenkit/viewer/kit.h"

namespace screenkit {

// True means an event came, not that a key was queued: a resize or a plain mouse move may add
// nothing. Callers therefore look at keys_ afterwards.
bool ViewerKit::Pump(int timeout_ms) {
  platform::InputEvent event;
  if (!console_.Poll(event, timeout_ms)) return false;
  switch (event.kind) {
    case platform::EventKind::kKey:
      keys_.push_back(event.key);
      break;
    case platform::EventKind::kMouse:
      OnMouse(event);
      break;
    case platform::EventKind::kResize:
      // Resizing blanks the cells, so an unchanged size leaves them alone. The hook runs before
      // Present so that the new layout is what appears.
      if (console_.Size() != screen_.size()) {
        screen_.Resize(console_.Size());
        if (resize_hook_) resize_hook_();
      }
      Present();
      break;
    case platform::EventKind::kModifiers:
      break;
  }
  return true;
}

void ViewerKit::OnMouse(const platform::InputEvent& event) {
  const uint8_t kButtons = platform::kMouseLeft | platform::kMouseRight;
  const uint8_t now = event.buttons & kButtons;
  // Buttons down now that were not down at the last event. Adding right to a held left gives only
  // right here, but both in `now`, and so queues kKeyMouseBoth.
  const uint8_t pressed = now & static_cast<uint8_t>(~buttons_);
  const bool moved = event.col != mouse_col_ || event.row != mouse_row_;
  mouse_col_ = event.col;
  mouse_row_ = event.row;
  buttons_ = now;
  if (event.wheel != 0) {
    keys_.push_back(event.wheel < 0 ? kKeyUp : kKeyDown);
    return;
  }
  if (pressed != 0) {
    if (now == kButtons) {
      keys_.push_back(kKeyMouseBoth);
    } else if (pressed & platform::kMouseLeft) {
      keys_.push_back(tracking_ ? kKeyMouseTrackPress : kKeyMouseLeft);
      next_repeat_ms_ = clock_.MonotonicMs() + kRepeatDelayMs;
    } else {
      keys_.push_back(kKeyMouseRight);
    }
    return;
  }
  if (tracking_ && moved && now == platform::kMouseLeft) keys_.push_back(kKeyMouseTrackMove);
}

bool ViewerKit::RepeatDue() {
  if (!tracking_ || buttons_ != platform::kMouseLeft) return false;
  const int64_t now = clock_.MonotonicMs();
  if (now < next_repeat_ms_) return false;
  // Counted from now, not from the missed time, so a late call queues one move instead of a burst.
  next_repeat_ms_ = now + kRepeatTickMs;
  keys_.push_back(kKeyMouseTrackMove);
  return true;
}

void ViewerKit::SetMouseTracking(bool on) { tracking_ = on; }

uint16_t ViewerKit::ReadKeyWord() {
  Present();
  // The short waits let RepeatDue run while no events come, as with a button held still.
  while (keys_.empty()) {
    if (RepeatDue()) break;
    Pump(kPollMs);
  }
  uint16_t key = keys_.front();
  keys_.pop_front();
  return key;
}

bool ViewerKit::KeyPressed() {
  if (keys_.empty()) Pump(0);
  return !keys_.empty();
}

bool ViewerKit::WaitForKey(int timeout_ms) {
  const int64_t deadline = clock_.MonotonicMs() + timeout_ms;
  while (keys_.empty()) {
    const int64_t left = deadline - clock_.MonotonicMs();
    if (left <= 0) break;
    // The last wait is cut to the time left: 60 ms is waited as 25, 25 and 10.
    Pump(static_cast<int>(std::min<int64_t>(left, kPollMs)));
  }
  return !keys_.empty();
}

// Removes only the first stop key it finds; the keys around it keep their order.
bool ViewerKit::TakeStopKey() {
  // Everything typed ahead, but not without end.
  for (int i = 0; i < 256 && Pump(0); ++i) {}
  for (auto it = keys_.begin(); it != keys_.end(); ++it) {
    if (*it == kKeyEsc || *it == kKeyCtrlBreak) {
      keys_.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace screenkit
