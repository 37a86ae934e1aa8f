// The in-memory backend: a scripted user in front of an 80 x 25 screen, or
// one of another size (SetSize before the program starts, Resize in the
// script as a terminal's window is made larger or smaller).
//
// The script is a queue of steps, played by a user who acts only while the
// program waits for input: a key, mouse or modifier step is handed out by a
// Poll that waits (timeout above 0), never by a mere look (timeout 0), so a
// keyboard flush does not swallow the rest of the script. A wait step lets
// the injected clock run for its time, counted from the previous event; an
// event right after a wait arrives at that moment even while the program
// does not wait (it is then "typed ahead" and a look sees it); so do the
// keys of a burst (a paste, keys over a slow link) once its first key has
// been handed out, since they all arrived together. Snapshot and
// call steps run, when the program next waits, against the screen as last
// presented. When the script is used up the user presses Esc, again and
// again, so that every loop of the program finds its way out; a program that
// still does not end is aborted with a message.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "screenkit/core/console.h"

namespace screenkit {

class HeadlessConsole final : public Console {
 public:
  explicit HeadlessConsole(platform::FakeClock& clock)
      : clock_(clock), anchor_ms_(clock.MonotonicMs()) {}

  // Script steps.
  HeadlessConsole& Key(uint16_t key_word);
  HeadlessConsole& Keys(std::initializer_list<uint16_t> key_words);
  // Plain characters typed as their BIOS words (scan codes of a US keyboard).
  HeadlessConsole& Type(std::string_view text);
  // Keys that arrive together: the first as Key, the others with it.
  HeadlessConsole& Burst(std::initializer_list<uint16_t> key_words);
  HeadlessConsole& Mouse(int col, int row, uint8_t buttons, int wheel = 0);
  HeadlessConsole& Hold(platform::ShiftState state);
  HeadlessConsole& Wait(int ms);
  HeadlessConsole& Snap();
  HeadlessConsole& Call(std::function<void(const Screen&)> fn);
  // The terminal takes a new size: a resize event, Size() the new one.
  HeadlessConsole& Resize(ScreenSize size);

  // What the program showed.
  const Screen& screen() const { return shown_; }
  const std::vector<Screen>& snaps() const { return snaps_; }
  int bells() const { return bells_; }
  int suspends() const { return suspends_; }
  bool suspended() const { return suspended_; }
  bool script_done() const { return steps_.empty(); }
  // Number of times the program asked for an event after the script ended.
  int polls_after_end() const { return polls_after_end_; }

  void SetMouse(bool present) { mouse_ = present; }
  void SetColour(bool colour) { colour_ = colour; }
  void SetSize(ScreenSize size) { size_ = Screen::Fit(size); }

  // Console.
  void Present(const Screen& screen) override;
  bool Poll(platform::InputEvent& event, int timeout_ms) override;
  ScreenSize Size() const override { return size_; }
  platform::ShiftState Shift() override { return shift_; }
  bool HasMouse() const override { return mouse_; }
  bool HasColour() const override { return colour_; }
  void Bell() override { ++bells_; }
  void Suspend() override;
  void Resume() override { suspended_ = false; }
  // The child's output is not modelled: the user sees the screen as it is.
  void ShowOverChild(const Screen& screen) override { shown_ = screen; }

 private:
  enum class StepKind { kEvent, kHold, kResize, kWait, kSnap, kCall };
  struct Step {
    StepKind kind = StepKind::kEvent;
    platform::InputEvent event{};
    platform::ShiftState shift{};
    ScreenSize size{};
    int64_t wait_ms = 0;
    bool with_previous = false;  // arrives together with the event before
    std::function<void(const Screen&)> fn;
  };

  platform::FakeClock& clock_;
  std::deque<Step> steps_;
  Screen shown_;
  std::vector<Screen> snaps_;
  platform::ShiftState shift_{};
  ScreenSize size_{};
  bool mouse_ = true;
  bool colour_ = true;
  bool suspended_ = false;
  int bells_ = 0;
  int suspends_ = 0;
  int polls_after_end_ = 0;
  int64_t anchor_ms_ = 0;   // when the previous event came (or the script began)
  bool event_due_ = false;  // the front event has arrived: after a passed wait, or in a burst
};

// BIOS key word of a plain character as a US keyboard produces it.
uint16_t KeyWordFor(char c);

}  // namespace screenkit
