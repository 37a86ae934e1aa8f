/*
 * Plays a scripted user against a program. The script calls append steps to a queue and return the
 * console, so they chain; Poll takes steps from the front until it has an event to hand out or
 * must report that there is none. Time comes from the injected clock, which Poll advances instead
 * of sleeping. anchor_ms_ and event_due_ carry the timing from one Poll to the next, and shown_
 * holds the screen that snaps and callbacks get.
 */
#include "screenkit/core/headless_console.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace screenkit {
namespace {

// Scan codes of the US keyboard for printable ASCII, by character.
uint8_t ScanCodeFor(char c) {
  static const char* const kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                      "\\zxcvbnm,./"};
  static const char* const kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                         "|ZXCVBNM<>?"};
  static const uint8_t kFirst[] = {0x02, 0x10, 0x1E, 0x2B};
  if (c == ' ') return 0x39;
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; kRows[r][i] != 0; ++i) {
      if (kRows[r][i] == c || kShifted[r][i] == c) return static_cast<uint8_t>(kFirst[r] + i);
    }
  }
  return 0;
}

constexpr int kPollsAfterEndLimit = 100000;

}  // namespace

uint16_t KeyWordFor(char c) {
  if (c == '\r') return 0x1C0D;
  if (c == '\t') return 0x0F09;
  if (c == '\b') return 0x0E08;
  if (c == 27) return 0x011B;
  // 'A' becomes 0x1E41. The cast to uint8_t keeps a char above 127 from being sign-extended over
  // the scan code where char is signed.
  return static_cast<uint16_t>((ScanCodeFor(c) << 8) | static_cast<uint8_t>(c));
}

HeadlessConsole& HeadlessConsole::Key(uint16_t key_word) {
  Step s;
  s.kind = StepKind::kEvent;
  s.event.kind = platform::EventKind::kKey;
  s.event.key = key_word;
  steps_.push_back(std::move(s));
  return *this;
}

HeadlessConsole& HeadlessConsole::Keys(std::initializer_list<uint16_t> key_words) {
  for (uint16_t k : key_words) Key(k);
  return *this;
}

HeadlessConsole& HeadlessConsole::Burst(std::initializer_list<uint16_t> key_words) {
  bool first = true;
  for (uint16_t k : key_words) {
    Key(k);
    // Key has just appended this step, so back() is it. The first key stays unmarked and must be
    // waited for like a single key.
    steps_.back().with_previous = !first;
    first = false;
  }
  return *this;
}

HeadlessConsole& HeadlessConsole::Type(std::string_view text) {
  for (char c : text) Key(KeyWordFor(c));
  return *this;
}

HeadlessConsole& HeadlessConsole::Mouse(int col, int row, uint8_t buttons, int wheel) {
  Step s;
  s.kind = StepKind::kEvent;
  s.event.kind = platform::EventKind::kMouse;
  s.event.col = col;
  s.event.row = row;
  s.event.buttons = buttons;
  s.event.wheel = wheel;
  steps_.push_back(std::move(s));
  return *this;
}

HeadlessConsole& HeadlessConsole::Hold(platform::ShiftState state) {
  Step s;
  s.kind = StepKind::kHold;
  s.shift = state;
  // Set whatever the caller passed, so a scripted state counts as known.
  s.shift.known = true;
  steps_.push_back(std::move(s));
  return *this;
}

HeadlessConsole& HeadlessConsole::Resize(ScreenSize size) {
  Step s;
  s.kind = StepKind::kResize;
  s.size = Screen::Fit(size);
  steps_.push_back(std::move(s));
  return *this;
}

HeadlessConsole& HeadlessConsole::Wait(int ms) {
  Step s;
  s.kind = StepKind::kWait;
  s.wait_ms = ms;
  steps_.push_back(std::move(s));
  return *this;
}

HeadlessConsole& HeadlessConsole::Snap() {
  Step s;
  s.kind = StepKind::kSnap;
  steps_.push_back(std::move(s));
  return *this;
}

HeadlessConsole& HeadlessConsole::Call(std::function<void(const Screen&)> fn) {
  Step s;
  s.kind = StepKind::kCall;
  s.fn = std::move(fn);
  steps_.push_back(std::move(s));
  return *this;
}

void HeadlessConsole::Present(const Screen& screen) {
  if (suspended_) return;
  shown_ = screen;
}

// Counts each call, even when already suspended. Until Resume, Present is ignored and shown_ keeps
// its last content.
void HeadlessConsole::Suspend() {
  suspended_ = true;
  ++suspends_;
}

bool HeadlessConsole::Poll(platform::InputEvent& event, int timeout_ms) {
  while (!steps_.empty()) {
    Step& s = steps_.front();
    switch (s.kind) {
      case StepKind::kEvent:
      case StepKind::kHold:
      case StepKind::kResize:
        if (timeout_ms <= 0 && !event_due_) return false;
        // Spent by this event; the next one is due only if it belongs to the same burst, which is
        // checked after the pop.
        event_due_ = false;
        anchor_ms_ = clock_.MonotonicMs();
        if (s.kind == StepKind::kHold) {
          shift_ = s.shift;
          event = platform::InputEvent{};
          event.kind = platform::EventKind::kModifiers;
        } else if (s.kind == StepKind::kResize) {
          size_ = s.size;
          event = platform::InputEvent{};
          event.kind = platform::EventKind::kResize;
        } else {
          event = s.event;
        }
        // s refers to the front step, so everything needed from it is copied out before this.
        steps_.pop_front();
        event_due_ = !steps_.empty() && steps_.front().with_previous;
        return true;
      case StepKind::kWait: {
        // With the anchor at 1000, a wait of 500 and the clock at 1200, a Poll of 100 ms moves the
        // clock to 1300 and returns false. A Poll of 1000 ms moves it by 300 only, to 1500, and
        // goes on to the next step.
        const int64_t deadline = anchor_ms_ + s.wait_ms;
        const int64_t now = clock_.MonotonicMs();
        if (now < deadline) {
          if (timeout_ms <= 0) return false;
          const int64_t step = deadline - now < timeout_ms ? deadline - now : timeout_ms;
          clock_.Advance(step);
          if (clock_.MonotonicMs() < deadline) return false;
        }
        // The deadline, not the current time: when the program was busy past it, a following wait
        // is still counted from the scheduled moment.
        anchor_ms_ = deadline;
        event_due_ = true;
        steps_.pop_front();
        if (steps_.empty()) return false;  // the script ends after this wait
        break;
      }
      case StepKind::kSnap:
        if (timeout_ms <= 0) return false;
        snaps_.push_back(shown_);
        steps_.pop_front();
        break;
      case StepKind::kCall: {
        if (timeout_ms <= 0) return false;
        // Moved out first because the pop destroys the step. During the callback the step is
        // already off the queue, so script_done() is true if it was the last.
        auto fn = std::move(s.fn);
        steps_.pop_front();
        fn(shown_);
        break;
      }
    }
  }
  if (timeout_ms <= 0) return false;
  // Only Polls that wait are counted; looks have returned above.
  if (++polls_after_end_ > kPollsAfterEndLimit) {
    std::fprintf(stderr, "headless console: the script ended and the program does not\n%s",
                 shown_.Snapshot().c_str());
    std::abort();
  }
  // Releases modifiers left over from a Hold, so the Esc comes alone.
  shift_ = platform::ShiftState{};
  // The Esc comes at the end of the full timeout, so time goes on for a program that watches the
  // clock.
  clock_.Advance(timeout_ms);
  event = platform::InputEvent{};
  event.kind = platform::EventKind::kKey;
  event.key = 0x011B;
  return true;
}

}  // namespace screenkit
