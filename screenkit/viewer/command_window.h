// A command window of the viewer's kit: a window driven by commands that its
// command processor makes out of keys and mouse buttons. The window's
// `ProcessCommands` is meant to be replaced; the commands that end it can be
// read from `LastCommand`.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "screenkit/viewer/command_processor.h"
#include "screenkit/viewer/window.h"

namespace screenkit {

class CommandWindow : public KitWindow {
 public:
  // The help procedure: (unit code, window, help index).
  using HelpProc = std::function<void(uint8_t unit, CommandWindow& window, uint16_t index)>;

  // With a mouse present, the processor gets two more entries: 00 E8 and
  // 00 E7 give `track_press_command` and `track_move_command` (none when 0).
  CommandWindow(ViewerKit& kit, std::span<const uint8_t> key_table, uint8_t track_press_command = 0,
                uint8_t track_move_command = 0);

  // Reads commands until quit (4), error (5) or a command of 200 and above.
  virtual void ProcessCommands();

  // Reads keys until they make a command; the pointer is tracked meanwhile.
  uint16_t ReadCommand();
  uint16_t LastCommand() const { return last_command_; }
  void SetLastCommand(uint16_t command) { last_command_ = command; }
  // The last key word read.
  uint16_t LastKey() const { return last_key_; }

  void SetHelpProc(HelpProc proc) { help_proc_ = std::move(proc); }
  void set_help_index(uint16_t index) { help_index_ = index; }
  // Calls the help procedure, when there is one, with the window's help index.
  void RequestHelp();

  CommandProcessor& processor() { return processor_; }

 private:
  CommandProcessor processor_;
  HelpProc help_proc_;
  uint16_t help_index_ = 0;
  uint16_t last_command_ = 0;
  uint16_t last_key_ = 0;
};

}  // namespace screenkit
