// The services every command of the file manager shares: the message box,
// the prompt frame and the information window, number, time and date texts,
// the parts of a file name, the file-existence test, the drive bar, the
// printer status and the start-up defaults of the shared state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/dos/path.h"
#include "platform/printer.h"
#include "shelfwise/services/message_code.h"
#include "shelfwise/state/state.h"

namespace shelfwise {

// Longest message line and subject.
inline constexpr size_t kMessageWidth = 80;

// The message line for a code; `subject` is built in where the code's
// wording names it. Cut at 80 characters. Codes 0 and 255 give "".
std::string MessageText(MessageCode code, std::string_view subject);

// The message box across rows 21 to 25: " ERROR ", the code's message, the
// warning sound, "Press any key to continue"; waits for one key and gives
// the screen back. Nothing is shown for 0 and 255. Clears PendingIoResult.
void ShowError(ShelfState& state, std::string_view subject, MessageCode code);
// A DOS error, shown as the message of its number.
inline void ShowError(ShelfState& state, std::string_view subject, platform::DosError err) {
  ShowError(state, subject, MessageOf(err));
}

// The message box and the prompt frame stand on rows 21 to 25 of the
// design's screen, the information window on the panes; on a larger screen
// they are opened at the layout's origins (Bottom, Middle), and what is
// written while they are open is written at theirs.
//
// Opens the prompt frame over rows 21 to 25 (or redraws its box when a kit
// window is open already) with the title on its top border. The caller
// closes it with the kit's CloseWindow.
void OpenPromptFrame(ShelfState& state, std::string_view title);

// Opens the information window (columns 15 to 65, rows 11 to 18) with the
// title on row 12 and a separator on row 13; figures go on rows 14 to 17.
void OpenInfoWindow(ShelfState& state, std::string_view title);

// "Press any key to continue" centred on `row` in white on black, then one key.
void WaitAnyKey(ShelfState& state, int row);

// The value in decimal with "," between thousands, right-justified in a
// field of `width` (a longer text widens the field, no digit is dropped);
// kind 0 adds nothing, 1 " Bytes", 2 "K"; any other kind gives "".
std::string FormatNumber(int64_t value, int width, int kind);

// True when a directory search for `path` (wildcards allowed) with every
// attribute bit finds an entry; the search's DOS error is left in DosError.
bool FileExists(ShelfState& state, const std::string& path);

// The host directory of the tree caches and copy journals: CacheDirectory
// when it is set, else the menu directory's; empty for DOS services without
// host paths.
std::string HostCacheDirectory(ShelfState& state);

// Parts of a file name, split as DOS splits a full name (the DOS layer's).
using platform::DirPart;
using platform::ExtPart;
using platform::NameAndExt;
using platform::NamePart;

// "9:05:03 a.m.", "12:00:00 p.m.", " 3:30:00 p.m." of a clock reading.
std::string TimeText(const platform::ClockReading& at);
std::string TimeText(ShelfState& state);
// "Sunday January 5, 1997" of a clock reading.
std::string DateText(const platform::ClockReading& at);
std::string DateText(ShelfState& state);

// Seconds from the earlier time of day to the later one (not corrected for
// midnight: negative across it).
double ElapsedSeconds(const platform::ClockReading& earlier, const platform::ClockReading& later);

// LastInputTime and LastInputMs := now: the user was active.
void NoteInput(ShelfState& state);
// Milliseconds since the user was last active, on the monotonic clock: since
// LastInputMs, or since the kit last handed out a key, whichever came later
// (a reader without the key hook still counts its keys).
int64_t IdleMs(ShelfState& state);
// The mouse activity test: a mouse is present and its pointer is in another
// cell than the remembered one, or its right or middle button was released
// since the state was last remembered.
bool MouseActive(ShelfState& state);
void RememberMouse(ShelfState& state);

// The two-tone warning (800 Hz, then 600 Hz) while SoundOn is set.
void Beep(ShelfState& state);
// Discards every key waiting.
void FlushKeyboard(ShelfState& state);

// Printer states.
namespace printer_state {
inline constexpr int kReady = 0;
inline constexpr int kOutOfPaper = 1;
inline constexpr int kOffLine = 2;
inline constexpr int kBusy = 3;
inline constexpr int kIoError = 4;
}  // namespace printer_state
// The state of a BIOS printer status byte.
int ClassifyPrinterStatus(uint8_t status);
// The state of the first parallel printer.
int PrinterStatus(ShelfState& state);
bool PrinterReady(ShelfState& state);
void ResetPrinter(ShelfState& state);
// One line of the program's own text (CP437: tree lines, frames, the file
// list) to the printer, ended with CR LF: as UTF-8 when the printer is a host
// command (which expects the host's text), as the PC's bytes otherwise.
platform::DosError PrintTextLine(ShelfState& state, std::string_view cp437,
                                 const platform::PrinterStopCheck& keep_going);
// One line of a printed file, its bytes unchanged, ended with CR LF.
platform::DosError PrintRawLine(ShelfState& state, std::string_view bytes,
                                const platform::PrinterStopCheck& keep_going);
// Ends a printout; 31 when the printer did not print it whole.
platform::DosError EndPrintJob(ShelfState& state, const platform::PrinterStopCheck& keep_going);

// The drive bar of the letters: wide options "__A__ " below 14 letters,
// compact options " A_" from 14 on.
std::string DriveBarText(std::string_view letters);
// The letters of a drive bar (every blank and underscore removed).
std::string DriveLettersOf(std::string_view bar);
// Fills DriveBar and DriveLetters from the drives that are mapped: A and B
// when mapped (the floppies), then the mapped letters C to Z in order.
void BuildDriveBar(ShelfState& state);

// The defaults of the shared state at start-up: drive bar, sound on, date
// line on, filter "*.*", sort by name ascending, column label "Time", the
// remembered texts empty, every chooser on its first option, the tree to be
// read from disk, MenuDirectory and CurrentPath from the current directory,
// the cursor hidden and LastInputTime now.
void InitDefaults(ShelfState& state);

}  // namespace shelfwise
