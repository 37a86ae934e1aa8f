// The drive map: which host directory each mapped DOS drive letter stands for.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An absolute host path with symbolic links resolved where it exists;
// otherwise made absolute (from the working directory) with ".", ".." and
// repeated slashes removed. No trailing slash except for "/".
std::string CanonicalHostPath(const std::string& path);

// The same path without any look at the file system: absolute, "." and ".."
// and repeated slashes removed.
std::string LexicalHostPath(const std::string& path);

// The entries of a DOS_DRIVES text that are left out, one line each
// ("DOS_DRIVES entry \"CC=/x\" is not used: CC is not a drive letter"), for
// a program to show on standard error at start.
std::vector<std::string> UnusableDriveEntries(std::string_view text);

class DriveMap {
 public:
  // "C=/;D=/home/ann;A=/media/floppy": letter (any case) '=' host directory,
  // ';' between entries, blanks around letters and roots ignored; roots are
  // made absolute and canonical. An entry that cannot be used (no '=', not
  // one letter A to Z, no directory, a repeat of a letter, a directory that
  // is missing or not a directory) is left out; `unusable`, when given,
  // receives one line in plain words for each, in the order of the text
  // (empty entries, as in ";;", are no entries).
  static DriveMap Parse(std::string_view text, std::vector<std::string>* unusable = nullptr);

  bool Has(char letter) const;
  // The host root of a letter; empty when unmapped.
  const std::string& Root(char letter) const;
  // The mapped letters in order ("ACD").
  std::string Letters() const;
  // Maps a letter (the root made canonical); false for a letter outside A-Z.
  bool Map(char letter, const std::string& host_root);

  // The drive whose root holds `host_path` (absolute, canonical): `prefer`
  // when its root contains it (where letters overlap, the one the user is
  // on), else the longest root that contains it, the first letter of equal
  // ones. 0 when none does. `rest` receives the path below the root, without
  // a leading slash.
  char DriveOf(const std::string& host_path, std::string* rest = nullptr, char prefer = 0) const;

  // The drive of the start directory: the drive that holds it, else the
  // first free letter from C on (then A and B), now mapped to it. 0 only
  // when every letter is taken by other directories.
  char MapStartDirectory(const std::string& host_dir);

 private:
  std::array<std::string, 26> roots_;
};

}  // namespace platform
