// The options of the option bar that change the disk: New, Rename and Move, and
// the checks they share for a name the user types.
#pragma once

#include <string>
#include <string_view>

#include "shelfwise/services/message_code.h"
#include "shelfwise/state/state.h"

namespace shelfwise {

// A full DOS path may not be longer than this.
inline constexpr size_t kMaxPathLength = 67;

// Checks a name typed at a prompt for an entry of `directory` (with its
// trailing backslash). The name is taken in capitals and must be one DOS
// name: 8.3, no backslash, colon or wildcard, no device name, so that it
// can never reach another directory or a device. On success `full` is the
// entry's full path and the result is kNone; otherwise the message code
// (kPathTooLong for a full path over the limit, kSubjectIsMessage with `why`
// set for a name that is no DOS name). The disk is not looked at.
MessageCode CheckTypedName(const std::string& directory, std::string& name, std::string& full,
                           std::string& why);

// CheckTypedName with a refusal shown; true when `full` may be made.
bool TypedEntry(ShelfState& s, const std::string& directory, std::string& name, std::string& full);

// Option New: a new directory inside the tree's highlighted one (directory
// pane), or a new file in CurrentPath opened in the editor (file pane). An
// entry that exists already is never replaced (message 21).
void CreateNew(ShelfState& s);

// Option Rename: the highlighted directory of the tree (never the root,
// message 23), or the highlighted or tagged files, each given the name typed
// for it. A name on another drive is refused (17), an existing target is
// never replaced (21). Tagged files are taken by their host names when the
// option starts, and stay tagged under their new names.
void RenameFiles(ShelfState& s);

// Option Move: the highlighted directory of the tree (never the root,
// message 9), or the highlighted or tagged files, into a directory of the
// same drive highlighted in the tree and taken with Enter. The source's own
// directory is refused (7), a directory into itself (20), an existing target
// is never replaced (21). Tagged files are taken by their host names when
// the option starts. The whole move is checked before anything changes (the
// path limit at the new DOS names, targets, permissions and, onto another
// host file system, free space); there everything is copied whole before a
// source goes. Progress shows on the prompt line, Esc stops between files;
// the tree, its cache and the list are read again.
void MoveFiles(ShelfState& s);

// Asks for a name in the prompt frame; false when the user leaves it (Esc,
// the right button or an empty line). The name comes back without blanks
// around it.
bool AskName(ShelfState& s, std::string_view title, std::string_view prompt, std::string& name);

// The directory the tree highlights, with its trailing backslash.
std::string TreeDirectory(const ShelfState& s);

}  // namespace shelfwise
