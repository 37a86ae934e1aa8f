// DOS paths: normalisation against the current drive and directory, the
// split into drive and components, and the words both programs say of DOS
// and host paths.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/errors.h"

namespace platform {

// A normalised DOS path: a drive and its components below the root, each an
// upper-case 8.3 name (the last one may hold wildcards).
struct DosPath {
  char drive = 'C';
  std::vector<std::string> parts;

  bool IsRoot() const { return parts.empty(); }
  // "C:\" or "C:\DIR\NAME.EXT".
  std::string ToString() const;
  bool operator==(const DosPath&) const = default;
};

// The current drive and the current directory of every drive.
struct CurrentDirectories {
  char drive = 'C';
  std::array<std::vector<std::string>, 26> dirs;  // indexed by letter - 'A'

  const std::vector<std::string>& Of(char letter) const { return dirs[letter - 'A']; }
  std::vector<std::string>& Of(char letter) { return dirs[letter - 'A']; }
};

// True for '?' or '*' anywhere in `text`.
bool HasWildcards(std::string_view text);

// One component as DOS takes it: upper-cased, the base cut to 8 and the
// extension to 3 characters. 0, or 3 when it is empty, holds a character a
// DOS name cannot hold, more than one dot, or a wildcard where none may be.
DosError NormalizeComponent(std::string_view raw, bool allow_wildcards, std::string& out);

// Normalises a DOS path: '/' is taken as '\', case is folded, "." and ".."
// are resolved and a path without a drive or a leading backslash is taken
// from the current drive and directory. `mapped` holds the mapped letters.
// Errors: 15 unmapped drive, 3 ".." above the root or a component that is no
// DOS name (wildcards are allowed only in the last component, and only with
// `allow_wildcards`).
DosError NormalizeDosPath(std::string_view text, const CurrentDirectories& current,
                          std::string_view mapped, bool allow_wildcards, DosPath& out);

// The text after the last '\', '/' or drive colon of a path, and the text
// before it (the directory part, with its separator).
void SplitLastComponent(std::string_view text, std::string_view& dir, std::string_view& last);

// A DOS directory with its trailing backslash ("C:\DIR" -> "C:\DIR\"), and
// without it as DOS takes it and a message names it (a root keeps it).
std::string WithBackslash(std::string_view dos_path);
std::string WithoutBackslash(std::string_view dos_dir);

// The parts of a DOS file name, split as DOS splits a full name: the
// directory (through the last '\' or the drive colon), the name without its
// extension, the extension without its dot (at most three; "." stays "."),
// and "NAME.EXT" (or "NAME" for a name without an extension).
std::string DirPart(std::string_view path);
std::string NamePart(std::string_view path);
std::string ExtPart(std::string_view path);
std::string NameAndExt(std::string_view path);

// Host paths: the last name ("/a/b" -> "b"), the directory holding it
// ("/a/b" -> "/a", "/a" -> "/", "b" -> "."; trailing slashes ignored), and
// the process's working directory ("/" when it cannot be told).
std::string LastHostName(std::string_view host_path);
std::string HostDirectoryOf(std::string_view host_path);
std::string WorkingDirectory();

}  // namespace platform
