// The face every program sees of its display and input: it presents the
// cell screen and delivers key words, mouse reports and modifier changes.
#pragma once

#include "platform/term/input_event.h"
#include "screenkit/core/screen.h"

namespace screenkit {

class Console {
 public:
  virtual ~Console() = default;

  // Shows the screen (only what changed since the last call).
  virtual void Present(const Screen& screen) = 0;
  // Waits at most `timeout_ms` for one event; false when none came.
  virtual bool Poll(platform::InputEvent& event, int timeout_ms) = 0;
  // The size of screen to draw: the terminal's (no less than 80 x 25), or
  // the design's where it is asked for. It changes where a resize event
  // (EventKind::kResize) came.
  virtual ScreenSize Size() const { return ScreenSize{}; }
  // Held modifiers, as far as the terminal tells them.
  virtual platform::ShiftState Shift() = 0;

  virtual bool HasMouse() const = 0;
  // A colour display (colour adapter with EGA/VGA); false means monochrome.
  virtual bool HasColour() const = 0;
  // The terminal bell: the speaker where no real tones can be made.
  virtual void Bell() = 0;

  // Hands the terminal to a child program (normal modes, the program's
  // screen left, the screen in view cleared) and takes it back; the next
  // Present draws everything anew.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // After a child, with the terminal still handed over: writes the screen's
  // text over what the child left (blank cells keep it) and takes the keys
  // back, so that a question can be asked below the child's output. Resume
  // then takes the terminal back whole.
  virtual void ShowOverChild(const Screen& screen) = 0;
};

}  // namespace screenkit
