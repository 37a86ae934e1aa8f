// The key reader of the file manager's kit: key words become key codes,
// mouse reports become pointer moves and button codes, and the idle and key
// hooks run around them.
#include <algorithm>
#include <cstdlib>

#include "screenkit/shelf/kit.h"

namespace screenkit {
namespace {

// How long one wait for input lasts; the idle hook runs between waits.
constexpr int kPollMs = 20;
// A click is read 200 ms after its first button went down, once released.
constexpr int kClickPauseMs = 200;
// The most events taken in at one time without waiting: a terminal that
// keeps sending must not hold the program there.
constexpr int kTakeLimit = 4096;

uint8_t ButtonCode(uint8_t buttons) {
  switch (buttons & 7) {
    case platform::kMouseLeft:
      return key::kMouseLeftButton;
    case platform::kMouseRight:
      return key::kMouseRightButton;
    case platform::kMouseLeft | platform::kMouseRight:
      return key::kMouseLeftRight;
    case platform::kMouseMiddle:
      return key::kMouseMiddleButton;
    case platform::kMouseLeft | platform::kMouseMiddle:
      return key::kMouseLeftMiddle;
    default:
      return key::kMouseRightMiddle;
  }
}

}  // namespace

void ShelfKit::Present() { console_.Present(screen_); }

void ShelfKit::Delay(int ms) {
  Present();
  clock_.SleepMs(ms);
}

void ShelfKit::PlaySound(std::initializer_list<platform::Tone> tones) {
  Present();
  speaker_.Play(std::span<const platform::Tone>(tones.begin(), tones.size()));
}

void ShelfKit::Pump(int timeout_ms) {
  if (timeout_ms > 0) Present();
  platform::InputEvent event;
  if (console_.Poll(event, timeout_ms)) Take(event);
  FinishMouseButtons();
}

void ShelfKit::Take(const platform::InputEvent& event) {
  switch (event.kind) {
    case platform::EventKind::kKey:
      if (auto code = KeyCodeOf(event.key)) QueueCode(*code);
      break;
    case platform::EventKind::kMouse:
      OnMouse(event);
      break;
    case platform::EventKind::kResize:
      resize_pending_ = true;
      break;
    case platform::EventKind::kModifiers:
      break;
  }
}

void ShelfKit::TakeWaiting() {
  for (int i = 0; i < kTakeLimit; ++i) {
    platform::InputEvent event;
    if (!console_.Poll(event, 0)) break;
    Take(event);
  }
  FinishMouseButtons();
}

void ShelfKit::OnMouse(const platform::InputEvent& event) {
  mouse_col_ = event.col;
  mouse_row_ = event.row;
  if (event.wheel != 0) {
    QueueCode(event.wheel < 0 ? key::kMouseUp : key::kMouseDown);
    return;
  }
  const uint8_t pressed = event.buttons & ~buttons_held_;
  const uint8_t released = buttons_held_ & ~event.buttons;
  if (released & platform::kMouseRight) ++right_releases_;
  if (released & platform::kMouseMiddle) ++middle_releases_;
  if (pressed != 0) {
    if (click_start_ms_ < 0) click_start_ms_ = clock_.MonotonicMs();
    click_buttons_ |= pressed;
  }
  buttons_held_ = event.buttons;
  if (click_start_ms_ >= 0) return;
  // Pointer moves count from the reference cell, which then follows.
  const int dy = mouse_row_ - ref_row_;
  const int dx = mouse_col_ - ref_col_;
  if (std::abs(dy) > 1) {
    QueueCode(dy < 0 ? key::kMouseUp : key::kMouseDown);
    ref_col_ = mouse_col_;
    ref_row_ = mouse_row_;
  } else if (std::abs(dx) > 1) {
    QueueCode(dx < 0 ? key::kMouseLeft : key::kMouseRight);
    ref_col_ = mouse_col_;
    ref_row_ = mouse_row_;
  }
}

void ShelfKit::FinishMouseButtons() {
  if (click_start_ms_ < 0 || buttons_held_ != 0) return;
  if (clock_.MonotonicMs() - click_start_ms_ < kClickPauseMs) return;
  QueueCode(ButtonCode(click_buttons_));
  click_buttons_ = 0;
  click_start_ms_ = -1;
  ref_col_ = mouse_col_;
  ref_row_ = mouse_row_;
}

bool ShelfKit::ApplyResize() {
  if (!resize_pending_ || !windows_.empty() || unsaved_windows_ > 0) return false;
  for (const Slot& slot : slots_) {
    if (slot.used) return false;
  }
  resize_pending_ = false;
  if (console_.Size() == screen_.size()) return false;
  screen_.Resize(console_.Size());
  text_window_[2] = screen_.cols();
  text_window_[3] = screen_.rows();
  if (resize_hook_) {
    const ScopedOrigin plain(*this, {});
    resize_hook_();
  }
  return true;
}

uint8_t ShelfKit::ReadKey() {
  for (;;) {
    if (!queue_.empty()) {
      uint8_t code = queue_.front();
      queue_.erase(queue_.begin());
      // What is waiting now came before this key was handled: the flush
      // after it keeps that.
      TakeWaiting();
      waiting_at_take_ = queue_.size();
      key_taken_ms_ = clock_.MonotonicMs();
      if (key_click_) PlaySound({{1000, 5}, {50, 5}});
      if (key_hook_) {
        KeyHook hook = key_hook_;  // the hook may replace itself
        hook(code);
      }
      return code;
    }
    if (ApplyResize()) continue;
    if (idle_hook_) {
      IdleHook hook = idle_hook_;
      hook();
      if (!queue_.empty()) continue;
    }
    Pump(kPollMs);
  }
}

bool ShelfKit::KeyPressed() {
  if (queue_.empty()) Pump(0);
  return !queue_.empty();
}

void ShelfKit::FlushKeyboard() {
  if (clock_.MonotonicMs() - key_taken_ms_ <= kSlowKeyMs) return;
  // The pointer still follows what came meanwhile; its codes go with the keys.
  for (int i = 0; i < kTakeLimit; ++i) {
    platform::InputEvent event;
    if (!console_.Poll(event, 0)) break;
    if (event.kind == platform::EventKind::kMouse) OnMouse(event);
  }
  queue_.resize(std::min(queue_.size(), waiting_at_take_));
}

}  // namespace screenkit
