// The file pane: the entries of one directory that match the file filter,
// their display lines, the summary line under the pane, the directory
// heading, and reading the list again with positions and tags kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/path.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/state/state.h"

namespace shelfwise {

inline constexpr std::string_view kNoFilesFound = "No Files Found";
// Files are listed with every attribute but directory and volume label.
inline constexpr uint8_t kFileListMask = platform::kAttrReadOnly | platform::kAttrHidden |
                                         platform::kAttrSystem | platform::kAttrArchive;

// The 8 columns of a size: the bytes while they fit, else a whole number
// of K, M, G or T (rounded down), right-justified.
std::string SizeColumn(uint64_t size);
// "MM/DD/YY".
std::string DateColumn(const platform::DosTime& t);
// " 9:05a", "12:00p": the hour in 12-hour form, the minute, "a" or "p".
std::string TimeColumn(const platform::DosTime& t);
// "RHSA  " with a blank for each attribute that is off.
std::string AttributeColumn(uint8_t attr);
// The 42-character line of a found file: name, extension, size, date, and
// the time (show_times) or the attribute letters.
std::string EntryLine(const platform::FindData& found, bool show_times);
// The line of a listed entry, made from its record when it is drawn; the
// empty list's entry (no name) is "No Files Found".
std::string EntryLine(const FileEntry& entry, bool show_times);
// The name and extension columns of a line (positions 1 to 12) for a DOS
// name: the base padded to 8, then "." and the extension padded to 3, or 4
// blanks where there is no extension.
std::array<char, 12> NameColumns(std::string_view dos_name);

// Reads the list of a full pattern (directory + filter) into FileEntries,
// sorted unless the order is "unsorted"; with reset the file pane's
// highlight, remembered entry and top go back to 1. A missing directory is reported (message 3).
void ReadFileList(ShelfState& s, const std::string& pattern, bool reset);

// Reads the list of the tree's highlighted directory again and draws the
// file pane: focused, it keeps its position; beside the focused tree it
// starts on its first entry. Tags are kept by entry number.
void RefreshFileList(ShelfState& s);

// Option Filter: asks for a new filter and reads the list with it (tags
// are kept). With the directory pane focused the list is read again from the
// highlighted directory when the pane hands over.
void ChangeFileFilter(ShelfState& s);

// Draws the file list in the file pane, in kDrawPlain or kDrawHighlight.
void DrawFileList(ShelfState& s, PaneMode mode);

// The name of entry i ("README.TXT"); for the empty list's line the text of
// its first 12 positions without blanks ("NoFilesFou").
std::string EntryFileName(const ShelfState& s, int i);
// True when the list holds only the "No Files Found" line.
bool FileListEmpty(const ShelfState& s);

// The line under the file pane: the bytes and the number of the files, or
// of the tagged files while the file pane has the focus.
void SummaryLine(ShelfState& s);

// A heading text cut to `width`: the head through the first backslash,
// "... ", and the end from a backslash on.
std::string ShortenPath(std::string_view text, int width);
// The directory heading of row 8 (ListedPath + FileFilter, shortened to 30)
// in the given colours, centred in `span` columns from column 3, on the
// background pattern.
void DrawDirectoryHeading(ShelfState& s, int fg, int bg, int span);

// The path with a trailing backslash.
using platform::WithBackslash;

// Makes a directory of the tree (given with its trailing backslash) the
// current directory, so that a DOS command runs in the directory the file
// pane lists. A directory that cannot be entered is reported with the
// message box; a missing one is left to the caller, whose listing of it
// reports it. True when the directory is current.
bool EnterDirectory(ShelfState& s, const std::string& path);

}  // namespace shelfwise
