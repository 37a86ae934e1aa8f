// Copying one file so that its target is whole or absent, and telling when
// two paths name one host file or one directory lies inside another.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>

#include "platform/dos/errors.h"

namespace platform {

class Dos;
class CopyJournal;

struct CopyControl {
  // Asked between chunks; true stops the copy (Esc), leaving no target.
  std::function<bool()> stop;
  // Bytes moved between two stop checks.
  size_t chunk_bytes = size_t{8} << 20;
  // The copy of a move is the same file in a new place: its owner (where the
  // host lets it be given), every user attribute and, with the owner, its
  // set-user/group-ID bits go along.
  bool as_move = false;
  // Told the directory of each temporary file before it is made, so that a
  // later start can remove what a killed copy left there (nullptr: nobody).
  CopyJournal* journal = nullptr;
  // The source is a link to a file, named on its own: the file's bytes are
  // copied (as cp does), and the status given is the file's.
  bool follow_link = false;
};

struct [[nodiscard]] CopyResult {
  DosError error = DosError::kNone;
  bool stopped = false;  // the stop check asked for it; `error` is then kNone
  // The source is not the file the caller saw (something else took its
  // name), or it changed while it was copied; `error` is then 31.
  bool changed = false;
  bool Done() const { return !stopped && !Failed(error); }
};

// Copies `host_from` to `host_to`, which must not exist (80; an existing
// target is never touched). The bytes go to a hidden temporary name in the
// target's directory, created exclusively, and take the target's name only
// once all of them are there (size checked) with the source's modification
// time, permission bits (set-user/group-ID dropped) and DOS attributes (for
// `as_move`, what it says too); the rename itself refuses to replace a
// target that appeared meanwhile. A full
// disk (or quota, or file size limit) gives 4, a read error its code, DOS
// attributes the target cannot keep (other than on a file system without
// user xattrs) their code, a stop the flag: each removes the temporary
// file. A symbolic link is copied as a link; a directory or device gives 5.
CopyResult CopyHostFile(const std::string& host_from, const std::string& host_to,
                        const CopyControl& control = {});

// The same with the source's lstat as the caller took it a moment ago (a
// plan of many files has them all); what the source is then is looked at
// again as it is opened.
CopyResult CopyHostFile(const std::string& host_from, const struct stat& source,
                        const std::string& host_to, const CopyControl& control = {});

// The same for the entry `from_name` of the open directory `from_dir`
// (AT_FDCWD for a path): the source is opened in that directory, never
// through a link unless `follow_link`, and copied only while it is the file
// of `source` (device and inode).
CopyResult CopyHostFileAt(int from_dir, const std::string& from_name, const struct stat& source,
                          const std::string& host_to, const CopyControl& control = {});

// The same on DOS paths.
CopyResult CopyFile(Dos& dos, const std::string& from, const std::string& to,
                    const CopyControl& control = {});

// Gives the open file or directory `to_fd` the user attributes of `from_fd`
// (the DOS attribute bits among them); a target file system that takes none
// simply does without.
void CopyUserAttributes(int from_fd, int to_fd);

// Removes the temporary files a copy into `host_dir` left when its process
// was killed; those of copies still running are kept.
void RemoveCopyLeftovers(const std::string& host_dir);

// The directories the copies of one operation write into, kept in a small
// file of this process in `host_dir` (the program's own directory) for as
// long as the operation runs, so that a later start knows where a killed
// copy left its temporary file. Without a usable `host_dir` it keeps nothing.
class CopyJournal {
 public:
  explicit CopyJournal(const std::string& host_dir);
  ~CopyJournal();  // the operation is over: its journal goes
  CopyJournal(const CopyJournal&) = delete;
  CopyJournal& operator=(const CopyJournal&) = delete;

  // Called before a copy into `host_target_dir`; written once per run of
  // copies into one directory.
  void Note(const std::string& host_target_dir);

 private:
  std::string path_;
  int fd_ = -1;
  std::string last_;
};

// For each journal in `host_dir` of a process that is gone: the leftovers
// in the directories it names are removed, then the journal.
void RemoveKilledCopies(const std::string& host_dir);

// True in `same` when both paths (links followed) are one host file.
DosError SameHostFile(const std::string& host_a, const std::string& host_b, bool& same);
DosError SameFile(Dos& dos, const std::string& a, const std::string& b, bool& same);

// True in `inside` when the directory `host_inner` is `host_outer` or lies
// somewhere below it, by device and inode, so that two drive letters over
// one host tree and links on the way are seen through.
DosError DirectoryInside(const std::string& host_outer, const std::string& host_inner,
                         bool& inside);
DosError DirectoryInside(Dos& dos, const std::string& outer, const std::string& inner,
                         bool& inside);

}  // namespace platform
