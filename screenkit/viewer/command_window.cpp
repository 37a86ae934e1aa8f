/*
 * Joins the kit's key input to a command processor. ReadCommand feeds key words until one
 * completes a command, and ProcessCommands repeats that until an ending command, which stays in
 * last_command_ for the caller.
 */
#include "screenkit/viewer/command_window.h"

#include "screenkit/viewer/commands.h"

namespace screenkit {

CommandWindow::CommandWindow(ViewerKit& kit, std::span<const uint8_t> key_table,
                             uint8_t track_press_command, uint8_t track_move_command)
    : KitWindow(kit), processor_(key_table) {
  if (!kit.MousePresent()) return;
  if (track_press_command != 0) {
    // The same two bytes that KeyBytes makes of this key word, so Feed can match the entry.
    const uint8_t keys[] = {0x00, static_cast<uint8_t>(kKeyMouseTrackPress >> 8)};
    processor_.AddEntry(keys, track_press_command);
  }
  if (track_move_command != 0) {
    const uint8_t keys[] = {0x00, static_cast<uint8_t>(kKeyMouseTrackMove >> 8)};
    processor_.AddEntry(keys, track_move_command);
  }
}

uint16_t CommandWindow::ReadCommand() {
  kit_.SetMouseTracking(true);
  // Drops a half-entered sequence, so each command starts with a fresh first key.
  processor_.Reset();
  uint16_t command = kCmdNone;
  for (;;) {
    last_key_ = kit_.ReadKeyWord();
    if (processor_.Feed(last_key_, command)) break;
  }
  kit_.SetMouseTracking(false);
  last_command_ = command;
  return command;
}

void CommandWindow::ProcessCommands() {
  Draw();
  for (;;) {
    const uint16_t command = ReadCommand();
    if (command == kCmdQuit || command == kCmdError || command >= 200) break;
  }
}

void CommandWindow::RequestHelp() {
  if (help_proc_) help_proc_(unit_code(), *this, help_index_);
}

}  // namespace screenkit
