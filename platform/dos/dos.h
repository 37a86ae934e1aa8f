// The DOS services both programs use, on the host's files: drives and
// current directories, DOS names and paths, directory search, attributes,
// file handles, file and directory operations, disk figures and programs.
//
// Paths are DOS paths ("C:\DIR\NAME.EXT", CP437, any case, '/' taken as
// '\'); relative paths are taken from the current drive and directory.
// Every operation that can fail returns its DosError (kNone for success).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/errors.h"

namespace platform {

struct Settings;
class NameTable;

// DOS attribute bits.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;
inline constexpr uint8_t kAttrAll = 0x3F;

// A local modification time, as DOS keeps it (seconds included).
struct DosTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// One entry found by a directory search.
struct FindData {
  std::string name;       // DOS name: 8.3, capitals, CP437 ("." and ".." as they are)
  std::string host_name;  // the entry's name on the host
  uint8_t attr = 0;
  uint64_t size = 0;
  DosTime time;
};

// One match of a host directory's listing, kept small: its names are those
// of the directory's name table, entry `entry` (kDotEntry, kDotDotEntry for
// "." and ".."), and its time is made local when it is handed out.
struct ListedMatch {
  static constexpr uint32_t kDotEntry = 0xFFFFFFFF;
  static constexpr uint32_t kDotDotEntry = 0xFFFFFFFE;
  uint32_t entry = 0;
  uint8_t attr = 0;
  uint64_t size = 0;
  int64_t mtime = 0;
};

// A host listing's matches in the runs they were found in, in order.
using ListedRuns = std::vector<std::vector<ListedMatch>>;

// The progress of one directory search; opaque to the callers. A search
// hands its matches out in order: whole ones (`matches`) from the front,
// letting each go as it goes, or a host listing's (`listed`: run `run`,
// its record `next`) made whole one at a time from the records and the
// name table they share, each run let go once handed out, so that a caller
// keeping what it is handed never holds the list twice.
struct FindState {
  std::deque<FindData> matches;
  std::shared_ptr<const NameTable> names;
  ListedRuns listed;
  size_t run = 0;
  size_t next = 0;

  // At least the number of matches still to come.
  size_t Pending() const {
    size_t n = matches.size();
    for (const auto& r : listed) n += r.size();
    return n;
  }
};

struct DiskFigures {
  uint64_t total_bytes = 0;
  uint64_t free_bytes = 0;      // what an ordinary user may still write
  uint64_t all_free_bytes = 0;  // with the blocks kept for the superuser: total - used
  uint32_t cluster_bytes = 0;
};

enum class OpenMode { kRead, kWrite, kReadWrite };
enum class SeekFrom { kStart, kCurrent, kEnd };

class Dos {
 public:
  virtual ~Dos() = default;

  // Drives and current directories.
  virtual std::string DriveLetters() const = 0;  // the mapped letters in order, "ACD"
  virtual bool DriveExists(char letter) const = 0;
  virtual char CurrentDrive() const = 0;
  virtual DosError SetCurrentDrive(char letter) = 0;
  // "C:\" or "C:\DIR\SUB" (no trailing backslash except at the root).
  virtual std::string CurrentDirectory(char letter) const = 0;
  virtual DosError ChangeDirectory(const std::string& path) = 0;

  // Names and paths.
  // The full, normalised DOS path ("c:dir/../x" -> "C:\X"); error 3 above a root, 15 unmapped
  // drive.
  virtual DosError FullPath(const std::string& path, std::string& full) const = 0;
  // The host path of a DOS path, component by component by DOS name. A missing
  // last component is resolved to the host name it would be created as and
  // gives error 2; a missing directory on the way gives error 3.
  virtual DosError ResolvePath(const std::string& path, std::string& host_path) = 0;
  // The DOS path of a host path on a mapped drive (error 3 when on none).
  // Where drive letters overlap (C=/x;E=/x/work) it is on `drive` when that
  // drive's root holds the host path (the letter the user is on), else on
  // the drive whose root holds it most closely.
  virtual DosError HostToDosPath(const std::string& host_path, char drive, std::string& path) = 0;
  // The same, on the current drive where that holds it.
  DosError HostToDosPath(const std::string& host_path, std::string& path) {
    return HostToDosPath(host_path, CurrentDrive(), path);
  }

  // Directory search; `pattern` may hold wildcards in its last component.
  virtual DosError FindFirst(const std::string& pattern, uint8_t mask, FindState& state,
                             FindData& found) = 0;
  virtual DosError FindNext(FindState& state, FindData& found) = 0;

  // Attributes.
  virtual DosError GetAttributes(const std::string& path, uint8_t& attr) = 0;
  virtual DosError SetAttributes(const std::string& path, uint8_t attr) = 0;
  // The bits of `path` that the host decides by itself, which SetAttributes
  // cannot clear: hidden for a dot-name while dot-names count as hidden. A
  // dialog shows them and leaves them as they are. 0 when nothing is fixed.
  virtual uint8_t FixedAttributes(const std::string& /*path*/) { return 0; }

  // File handles.
  virtual DosError Open(const std::string& path, OpenMode mode, int& handle) = 0;
  virtual DosError Create(const std::string& path, int& handle) = 0;     // truncates
  virtual DosError CreateNew(const std::string& path, int& handle) = 0;  // 80 when it exists
  // A file written whole: the handle's bytes take the place of `path` (a new
  // or existing regular file, which keeps its mode) only when
  // CommitReplacement succeeds; until then no other name shows them. Closing
  // the handle instead, or a failed commit, leaves the old file as it was and
  // nothing behind. The console opens as it is (IsConsole tells); a FIFO,
  // socket or other device is refused (5) without being opened.
  virtual DosError CreateReplacement(const std::string& path, int& handle) = 0;
  // Closes a handle of CreateReplacement, putting its file in place.
  virtual DosError CommitReplacement(int handle) = 0;
  virtual DosError Read(int handle, void* buffer, size_t count, size_t& done) = 0;
  virtual DosError ReadAt(int handle, uint64_t offset, void* buffer, size_t count,
                          size_t& done) = 0;
  virtual DosError Write(int handle, const void* buffer, size_t count, size_t& done) = 0;
  virtual DosError Seek(int handle, int64_t offset, SeekFrom from, uint64_t& position) = 0;
  virtual DosError FileSize(int handle, uint64_t& size) = 0;
  virtual DosError Close(int handle) = 0;
  // Device information: the handle is a terminal (the console).
  virtual bool IsConsole(int handle) = 0;
  // Device and inode of an open file, to tell two names of one file apart.
  virtual DosError FileIdentity(int handle, uint64_t& device, uint64_t& inode) = 0;

  // Files and directories.
  virtual DosError Delete(const std::string& path) = 0;
  virtual DosError Rename(const std::string& from, const std::string& to) = 0;
  virtual DosError MakeDirectory(const std::string& path) = 0;
  virtual DosError RemoveDirectory(const std::string& path) = 0;

  // Disk figures of a drive (0 = the current drive).
  virtual DosError DiskFree(char letter, DiskFigures& figures) = 0;

  // Programs. Exec runs the program of a DOS path directly with the command
  // tail as its one argument, in the DOS current directory, and waits.
  virtual DosError Exec(const std::string& program, const std::string& tail, int& exit_code) = 0;
  // Runs "/C " + text through COMSPEC in the DOS current directory, and waits.
  virtual DosError RunCommand(const std::string& text, int& exit_code) = 0;
  virtual std::string ComSpec() const = 0;
};

// The DOS services on the host's files, as the settings map them.
std::unique_ptr<Dos> MakeHostDos(const Settings& settings);

}  // namespace platform
