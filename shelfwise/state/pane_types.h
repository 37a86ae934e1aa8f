// The records the two panes keep besides the drive tree: the file list
// entries, the pane list's settings and a list's position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "shelfwise/state/drive_tree.h"

namespace shelfwise {

// A file's modification time as the file list keeps it: the fields of a
// DosTime in a third of its room (a list may hold a hundred thousand).
struct EntryTime {
  int32_t year = 1980;
  uint8_t month = 1;
  uint8_t day = 1;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;

  EntryTime() = default;
  // The fields of a host time are all in range (month 1-12, second 0-60).
  EntryTime(const platform::DosTime& t)  // NOLINT(google-explicit-constructor)
      : year(t.year),
        month(static_cast<uint8_t>(t.month)),
        day(static_cast<uint8_t>(t.day)),
        hour(static_cast<uint8_t>(t.hour)),
        minute(static_cast<uint8_t>(t.minute)),
        second(static_cast<uint8_t>(t.second)) {}
  operator platform::DosTime() const {  // NOLINT(google-explicit-constructor)
    return platform::DosTime{year, month, day, hour, minute, second};
  }
};

// One file of the file list: the record of what was found, from which its
// display line is made when it is drawn (EntryLine), and by which it is
// sorted, summed and named. The empty list is one entry without a name,
// drawn as "No Files Found".
struct FileEntry {
  std::string name;       // the DOS name ("README.TXT"); empty for the empty list
  std::string host_name;  // the name on the host
  uint64_t size = 0;
  EntryTime time;
  uint8_t attr = 0;
};

// Where and how the pane list draws, set for the directory or the file pane.
struct PaneSettings {
  int frame_col = 33;  // the frame's left edge
  int frame_row = 9;   // the frame's top edge
  int rows = 11;       // visible rows
  // A column of host names from host_col, host_width wide (0: none).
  int host_col = 0;
  int host_width = 0;
  std::vector<uint8_t> end_keys;
  bool tagging = true;
  int item_fg = 0, item_bg = 0;
  int high_fg = 0, high_bg = 0;
  // The origin of the places above: the panes' are the screen's own; a
  // list in a window over them (the help topics) has the window's.
  int origin_col = 0, origin_row = 0;
};

// Where one list is: its highlighted item, the item on its top row, the
// item it comes back to, the key that ended it last, and how it is drawn.
// Entry numbers count from 1.
struct PaneCursor {
  int PaneCurrent = 1;
  int PaneTop = 1;
  int PaneRemembered = 1;
  uint8_t PaneLastKey = 0;
  PaneSettings PaneSetup;
};

}  // namespace shelfwise
