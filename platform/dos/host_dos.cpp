/*
 * Carries out DOS drive, file, search and program calls on a Linux file system. A path is first
 * normalized to a drive letter and components, then Locate resolves its parent directory and picks
 * the host name that answers to the last component; the host path goes on to the file or attribute
 * layer. The current directory of each drive is kept in current_, and the process's own working
 * directory follows that of the current drive. Name tables of directories are cached, so calls
 * that add or remove a name drop the table of the directory concerned. A search is listed whole by
 * FindFirst and drained match by match through FindNext.
 */
#include "platform/dos/host_dos.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <malloc.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos/errors.h"
#include "platform/dos/find.h"
#include "platform/dos/name_cache.h"
#include "platform/dos/names.h"
#include "platform/dos/parallel.h"
#include "platform/dos/path.h"

namespace platform {
namespace {

// The root is the one directory whose path already ends in a slash: "/" and "etc" give "/etc", not
// "//etc".
std::string JoinHost(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// lstat does not follow a link, so a symbolic link to a directory is not a real directory here.
// Delete and RemoveDirectory rely on that to treat such a link as a file.
bool IsRealDirectory(const std::string& host_path) {
  struct stat st {};
  return lstat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True for a dangling link too, because lstat looks at the entry itself. Rename needs this: the
// name is taken even when the link leads nowhere.
bool HostExists(const std::string& host_path) {
  struct stat st {};
  return lstat(host_path.c_str(), &st) == 0;
}

// The host name that carries the DOS name `dos` in the directory open as
// `dir_fd`, found without building the directory's name table; false when
// the table is needed after all. Only a name of the form BASIS~N can be an
// alias, so any other valid name belongs to the conforming host name that
// folds to it: the one written in capitals when it exists, else the
// bytewise smallest of its spellings. A name of plain ASCII can only be
// spelt in ASCII, so a pass over the directory's names finds them without
// computing a DOS name for any. `owner` is empty when no entry carries it.
bool PlainDosNameOwner(int dir_fd, const std::string& dos, std::string& owner) {
  // Cleared before the first return, so that true with an empty owner reliably means that the name
  // is free.
  owner.clear();
  if (dir_fd < 0 || dos.find('~') != std::string::npos || !IsValidDosName(dos)) return false;
  // Not where a directory folds case itself, where every spelling is found
  // (nor where that cannot be told).
  int flags = 0;
  // ENOTTY, ENOTSUP and EINVAL are taken to mean that the file system has no such flags, and so no
  // case folding; any other error leaves the question open and sends the caller to the name table.
  if (ioctl(dir_fd, FS_IOC_GETFLAGS, &flags) == 0) {
    if ((flags & FS_CASEFOLD_FL) != 0) return false;
  } else if (errno != ENOTTY && errno != ENOTSUP && errno != EINVAL) {
    return false;
  }
  // The spelling in capitals wins over the others, so a hit here settles the matter without
  // looking at letters at all.
  const std::string capitals = Cp437ToUtf8(dos);
  struct stat st {};
  if (fstatat(dir_fd, capitals.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    owner = capitals;
    return true;
  }
  // Only ENOENT proves that the spelling is absent. After another error an answer could name the
  // wrong owner, so the table has to decide.
  if (errno != ENOENT) return false;
  std::vector<size_t> letters;
  for (size_t i = 0; i < dos.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(dos[i]);
    // A byte from 80h up takes more than one byte in UTF-8 and may have other spellings, which
    // neither the probing by position nor the ASCII comparison below could find.
    if (c >= 0x80) return false;
    if (c >= 'A' && c <= 'Z') letters.push_back(i);
  }
  // In a large directory the spellings are tried in bytewise order (a
  // capital before its small letter, from the first letter on), so the first
  // one there is the owner; that is far less than reading every name.
  struct stat dir_st {};
  constexpr size_t kMostSpellings = 4096;
  // With k letters there are 2^k spellings, and each may cost one fstatat. Probing is chosen when
  // there are at most 4096 of them and the directory's own size exceeds 64 bytes for each: eight
  // letters make 256 spellings, so the directory must be larger than 16384 bytes. Otherwise the
  // names are read.
  if ((size_t{1} << letters.size()) <= kMostSpellings && fstat(dir_fd, &dir_st) == 0 &&
      static_cast<uint64_t>(dir_st.st_size) > 64 * (size_t{1} << letters.size())) {
    std::string spelling = capitals;
    const size_t k = letters.size();
    // The bits of the counter choose capital or small for each letter, the first letter taking the
    // highest bit, so counting up gives bytewise order. For "AB" the values 1, 2 and 3 try "Ab",
    // "aB" and "ab"; 0 would be the capitals, already tried above.
    for (size_t bits = 1; bits < (size_t{1} << k); ++bits) {
      for (size_t j = 0; j < k; ++j) {
        const bool small = (bits >> (k - 1 - j)) & 1;
        spelling[letters[j]] =
            static_cast<char>(small ? dos[letters[j]] - 'A' + 'a' : dos[letters[j]]);
      }
      if (fstatat(dir_fd, spelling.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        owner = spelling;
        return true;
      }
      if (errno != ENOENT) return false;
    }
    // Every spelling was looked for and gave ENOENT, so the answer is certain: owner is empty and
    // the name is free.
    return true;
  }
  // Opened anew because dir_fd may not be open for reading, and so that reading the names does not
  // move the position of the caller's descriptor.
  const int fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<DirectoryEntry> entries;
  const int err = ReadDirectoryEntries(fd, entries);
  close(fd);
  if (err != 0) return false;
  for (const DirectoryEntry& e : entries) {
    // The lengths are compared first, since strncasecmp stops after dos.size() bytes and would
    // accept a longer name that merely begins with the DOS name.
    if (e.name.size() != dos.size() || strncasecmp(e.name.c_str(), dos.c_str(), dos.size()) != 0) {
      continue;
    }
    // The host's order is arbitrary, so all names are gone through and the bytewise smallest is
    // kept: of "readme" and "Readme" it is "Readme", as 'R' sorts before 'r'.
    if (owner.empty() || e.name < owner) owner = e.name;
  }
  return true;
}

// Compares whole components, so "AB" does not lie below "A". Equal paths count as a prefix, and so
// does an empty one.
bool HasPrefix(const std::vector<std::string>& parts, const std::vector<std::string>& prefix) {
  if (prefix.size() > parts.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (parts[i] != prefix[i]) return false;
  }
  return true;
}

}  // namespace

// The drive map and the attribute rules are set up first, because the body uses the map to place
// the start directory. The process's umask is read once, here.
HostDos::HostDos(const Settings& settings)
    : settings_(settings),
      drives_(DriveMap::Parse(settings.drives)),
      attrs_(AttributeRules{settings.hide_dotfiles, ProcessUmask(), true}) {
  std::string start = CanonicalHostPath(
      settings.start_directory.empty() ? WorkingDirectory() : settings.start_directory);
  char letter = drives_.MapStartDirectory(start);
  // A start directory that gets no drive letter leaves the first drive current.
  if (letter == 0) letter = drives_.Letters()[0];
  current_.drive = letter;
  std::string dos;
  DosPath start_path;
  // The start directory becomes current only if its DOS path lies on the chosen drive. Otherwise
  // that drive keeps the directory current_ began with, and the call below moves the process
  // there.
  if (HostToDosPath(start, dos) == DosError::kNone &&
      Normalize(dos, false, start_path) == DosError::kNone && start_path.drive == letter) {
    current_.Of(letter) = start_path.parts;
  }
  FollowHostDirectory();
}

std::unique_ptr<Dos> MakeHostDos(const Settings& settings) {
  return std::make_unique<HostDos>(settings);
}

// ---- Drives and current directories ----

std::string HostDos::DriveLetters() const { return drives_.Letters(); }

bool HostDos::DriveExists(char letter) const { return drives_.Has(letter); }

char HostDos::CurrentDrive() const { return current_.drive; }

DosError HostDos::SetCurrentDrive(char letter) {
  letter = DosUpper(letter);
  if (!drives_.Has(letter)) return DosError::kInvalidDrive;
  current_.drive = letter;
  FollowHostDirectory();
  return DosError::kNone;
}

// Letter 0 stands for the current drive. A drive that does not exist gives an empty string, while
// an existing one gives a full path with its letter.
std::string HostDos::CurrentDirectory(char letter) const {
  letter = letter == 0 ? current_.drive : DosUpper(letter);
  if (!drives_.Has(letter)) return std::string();
  return DosPath{letter, current_.Of(letter)}.ToString();
}

DosError HostDos::ChangeDirectory(const std::string& path) {
  DosPath dos;
  if (DosError err = Normalize(path, false, dos); Failed(err)) return err;
  std::string host;
  if (DosError err = ResolveDirectory(dos, dos.parts.size(), host); Failed(err)) return err;
  // The process moves only when the path is on the current drive; for another drive just the
  // remembered directory changes. The record is written after chdir has succeeded, so a failure
  // leaves both as they were.
  if (dos.drive == current_.drive && chdir(host.c_str()) != 0) {
    return errno == ENOENT ? DosError::kPathNotFound : DosErrorFromErrno(errno);
  }
  current_.Of(dos.drive) = dos.parts;
  return DosError::kNone;
}

// Resolved anew on each call, since the directory may have been moved or removed on the host
// meanwhile. The drive's root stands in when it no longer resolves, without changing current_.
std::string HostDos::CurrentHostDirectory() {
  DosPath dos{current_.drive, current_.Of(current_.drive)};
  std::string host;
  if (Failed(ResolveDirectory(dos, dos.parts.size(), host))) host = drives_.Root(current_.drive);
  return host;
}

void HostDos::FollowHostDirectory() {
  std::string host = CurrentHostDirectory();
  if (chdir(host.c_str()) != 0) {
    // The directory is gone or closed to us: stay on the drive's root.
    current_.Of(current_.drive).clear();
    if (chdir(drives_.Root(current_.drive).c_str()) != 0) return;
  }
}

// Called after a directory was renamed or removed, to keep the drive's current directory valid
// when it is that directory or lies below it. An empty new_host_dir means removed. With \A\B\C
// current, removing \A\B gives \A, while moving it to \X\B gives \X\B\C.
void HostDos::RelocateCurrentDirectories(const DosPath& old_dir, const std::string& new_host_dir) {
  std::vector<std::string>& cwd = current_.Of(old_dir.drive);
  if (old_dir.parts.empty() || !HasPrefix(cwd, old_dir.parts)) return;
  // Copied out before cwd is overwritten, as cwd is a reference into current_ itself.
  std::vector<std::string> below(cwd.begin() + static_cast<long>(old_dir.parts.size()), cwd.end());
  // Gone: its parent. Moved: its new place, and what lay below it.
  std::vector<std::string> moved(old_dir.parts.begin(), old_dir.parts.end() - 1);
  std::string dos;
  DosPath moved_to;
  // When the new place has no DOS path on the same drive, the directory is treated as gone and the
  // old parent is used.
  if (!new_host_dir.empty() && HostToDosPath(new_host_dir, old_dir.drive, dos) == DosError::kNone &&
      Normalize(dos, false, moved_to) == DosError::kNone && moved_to.drive == old_dir.drive) {
    moved = moved_to.parts;
    moved.insert(moved.end(), below.begin(), below.end());
  }
  cwd = std::move(moved);
  if (old_dir.drive == current_.drive) FollowHostDirectory();
}

// ---- Names and paths ----

DosError HostDos::Normalize(const std::string& path, bool wildcards, DosPath& out) const {
  return NormalizeDosPath(path, current_, drives_.Letters(), wildcards, out);
}

// Resolves the first `count` components, so a caller passes one less than their number to get the
// parent directory. `found` is optional and also hands over the open descriptor and the status of
// the directory; host_dir is copied before the result is moved there.
DosError HostDos::ResolveDirectory(const DosPath& dos, size_t count, std::string& host_dir,
                                   DirectoryResolver::Result* found) {
  const std::string& root = drives_.Root(dos.drive);
  if (root.empty()) return DosError::kInvalidDrive;
  DirectoryResolver::Result result;
  if (DosError err = resolver_.Resolve(root, dos.parts, count, result); Failed(err)) return err;
  host_dir = result.host_dir;
  if (found != nullptr) *found = std::move(result);
  return DosError::kNone;
}

// Success does not mean that the file is there: loc.exists tells that, and for a missing name
// host_path is where it would be created. An error means that the path is malformed, names a
// device or has a directory that cannot be resolved. Callers must check both.
DosError HostDos::Locate(const std::string& path, Location& loc) {
  loc = Location();
  if (DosError err = Normalize(path, false, loc.dos); Failed(err)) return err;
  // The root has no last component, so host_name stays empty and parts.back() below must not be
  // reached.
  if (loc.dos.IsRoot()) {
    if (DosError err = ResolveDirectory(loc.dos, 0, loc.host_path); Failed(err)) return err;
    loc.host_dir = loc.host_path;
    loc.exists = true;
    return DosError::kNone;
  }
  const std::string& last = loc.dos.parts.back();
  // The extension is ignored when testing for a device, so "NUL.TXT" is tested as "NUL".
  if (IsDeviceName(last.substr(0, last.find('.')))) return DosError::kAccessDenied;
  DirectoryResolver::Result dir;
  if (DosError err = ResolveDirectory(loc.dos, loc.dos.parts.size() - 1, loc.host_dir, &dir);
      Failed(err)) {
    return err;
  }
  // A table already cached for this state of the directory is the cheapest answer; then the direct
  // look-up is tried, and only if that cannot decide is a table fetched or built.
  std::shared_ptr<const NameTable> table = names_.Peek(dir.st);
  if (!table) {
    // A DOS name that no alias can carry is found without the directory's
    // name table: see PlainDosNameOwner.
    std::string owner;
    if (PlainDosNameOwner(dir.fd, last, owner)) {
      loc.exists = !owner.empty();
      loc.host_name = loc.exists ? std::move(owner) : Cp437ToUtf8(last);
      loc.host_path = JoinHost(loc.host_dir, loc.host_name);
      return DosError::kNone;
    }
  }
  if (!table && names_.Get(loc.host_dir, table, &dir.st) != 0) return DosError::kPathNotFound;
  if (const std::string* name = table->HostName(last)) {
    loc.host_name = *name;
    loc.exists = true;
  } else {
    loc.host_name = Cp437ToUtf8(last);  // created exactly as the DOS name reads
  }
  loc.host_path = JoinHost(loc.host_dir, loc.host_name);
  return DosError::kNone;
}

// Wildcards are let through here, unlike in Locate, so a search pattern can be made a full path.
DosError HostDos::FullPath(const std::string& path, std::string& full) const {
  DosPath dos;
  if (DosError err = Normalize(path, true, dos); Failed(err)) return err;
  full = dos.ToString();
  return DosError::kNone;
}

// host_path is filled in even when kFileNotFound is returned, so a caller can learn where the
// missing file would be.
DosError HostDos::ResolvePath(const std::string& path, std::string& host_path) {
  Location loc;
  if (DosError err = Locate(path, loc); Failed(err)) return err;
  host_path = loc.host_path;
  return loc.exists ? DosError::kNone : DosError::kFileNotFound;
}

DosError HostDos::HostToDosPath(const std::string& host_path, char drive, std::string& path) {
  std::string full = LexicalHostPath(host_path);
  if (full != "/") {
    // The directory's links are resolved; the last component stays itself.
    std::string parent = CanonicalHostPath(HostDirectoryOf(full));
    // Only the parent is made canonical, so a link keeps its own name rather than taking that of
    // its target.
    full = JoinHost(parent, LastHostName(full));
  }
  std::string rest;
  char letter = drives_.DriveOf(full, &rest, drive);
  if (letter == 0) return DosError::kPathNotFound;
  DosPath dos;
  dos.drive = letter;
  std::string host = drives_.Root(letter);
  size_t start = 0;
  // Walks down from the drive's root, translating each host component through the table of the
  // directory reached so far. If rest is "src/main.c", the first turn takes "src" and the second
  // "main.c", whose end equals the size of rest and marks it as last. An empty rest leaves the
  // root.
  while (start < rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    std::string component = rest.substr(start, end - start);
    bool last = end == rest.size();
    start = end + 1;
    std::shared_ptr<const NameTable> table;
    const std::string* name = nullptr;
    if (names_.Get(host, table) == 0) name = table->DosName(component);
    // A missing last component is a missing file; one before it is a missing directory, which DOS
    // reports differently.
    if (name == nullptr) return last ? DosError::kFileNotFound : DosError::kPathNotFound;
    // The name is copied while `table` still holds it; the pointer does not outlive this turn of
    // the loop.
    dos.parts.push_back(*name);
    host = JoinHost(host, component);
  }
  path = dos.ToString();
  return DosError::kNone;
}

// ---- Directory search ----

DosError HostDos::FindFirst(const std::string& pattern, uint8_t mask, FindState& state,
                            FindData& found) {
  // Lets go of whatever an earlier search left in the same state, so it can be used again without
  // being drained.
  state = FindState();
  std::string_view dir_text;
  std::string_view last;
  SplitLastComponent(pattern, dir_text, last);
  DosPath dir;
  if (DosError err = Normalize(std::string(dir_text), false, dir); Failed(err)) return err;
  std::string host_dir;
  DirectoryResolver::Result found_dir;
  if (DosError err = ResolveDirectory(dir, dir.parts.size(), host_dir, &found_dir); Failed(err)) {
    return err;
  }
  // The whole directory is read now, so later FindNext calls work from memory and do not see
  // changes made in between. A root passes no parent status, which is what keeps "." and ".." out
  // of its listing.
  if (DosError err =
          ListDirectory(host_dir, found_dir.fd, dir.IsRoot() ? nullptr : &found_dir.parent_st,
                        FcbPattern(last), mask, names_, attrs_, state.names, state.listed);
      Failed(err)) {
    return err;
  }
  return FindNext(state, found);
}

DosError HostDos::FindNext(FindState& state, FindData& found) {
  // Each match is made whole once, in order, from its record and the
  // directory's name table, and each run is let go once handed out. After
  // the last of a large directory what the records held goes back to the
  // system, before the caller goes on with what it kept.
  while (state.run < state.listed.size() && state.next >= state.listed[state.run].size()) {
    // Assigning a new vector frees the storage, which clear() would keep. The loop also steps over
    // empty runs, such as the first one when "." and ".." did not match.
    state.listed[state.run] = std::vector<ListedMatch>();
    ++state.run;
    state.next = 0;
  }
  if (state.run >= state.listed.size() || !state.names) {
    // The first run holds the dot entries, so a small directory has two runs at most and more than
    // two mean that it was read in parallel. This must be read before the state is reset. A
    // further call then finds an empty state and gives kNoMoreFiles again.
    const bool large = state.listed.size() > 2;  // runs of a large directory
    state = FindState();
    if (large) malloc_trim(0);
    return DosError::kNoMoreFiles;
  }
  found = ListedFindData(*state.names, state.listed[state.run][state.next]);
  ++state.next;
  return DosError::kNone;
}

// ---- Attributes ----

DosError HostDos::GetAttributes(const std::string& path, uint8_t& attr) {
  Location loc;
  if (DosError err = Locate(path, loc); Failed(err)) return err;
  if (!loc.exists) return DosError::kFileNotFound;
  // The root's attributes are fixed and not read from the host directory behind it.
  if (loc.dos.IsRoot()) {
    attr = kAttrDirectory;
    return DosError::kNone;
  }
  return attrs_.Read(loc.host_path, attr);
}

DosError HostDos::SetAttributes(const std::string& path, uint8_t attr) {
  Location loc;
  if (DosError err = Locate(path, loc); Failed(err)) return err;
  if (!loc.exists) return DosError::kFileNotFound;
  if (loc.dos.IsRoot()) return DosError::kAccessDenied;
  // The mode of a symbolic link is its target's: changing read-only through
  // the link would change a file the user did not name.
  struct stat st {};
  if (lstat(loc.host_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    return DosError::kAccessDenied;
  }
  return attrs_.Write(loc.host_path, attr);
}

// Tells which attribute bits follow from the host name itself: with hide_dotfiles set, ".profile"
// gives kAttrHidden. A missing file, a root or a path that fails gives 0, so errors cannot be told
// from "none".
uint8_t HostDos::FixedAttributes(const std::string& path) {
  Location loc;
  if (Failed(Locate(path, loc)) || !loc.exists || loc.dos.IsRoot()) return 0;
  const bool dot_name =
      loc.host_name.size() > 1 && loc.host_name[0] == '.' && loc.host_name != "..";
  return attrs_.rules().hide_dotfiles && dot_name ? kAttrHidden : 0;
}

// ---- File handles ----

DosError HostDos::Open(const std::string& path, OpenMode mode, int& handle) {
  Location loc;
  if (DosError err = Locate(path, loc); Failed(err)) return err;
  if (!loc.exists) return DosError::kFileNotFound;
  return files_.Open(loc.host_path, mode, handle);
}

DosError HostDos::Create(const std::string& path, int& handle) {
  Location loc;
  if (DosError err = Locate(path, loc); Failed(err)) return err;
  if (loc.dos.IsRoot()) return DosError::kAccessDenied;
  DosError err = files_.Create(loc.host_path, handle);
  // Creating over an existing file leaves the set of names as it was, so its table stays good. For
  // a new name the table is dropped even after an error, which costs at most a rebuild.
  if (!loc.exists) names_.Invalidate(loc.host_dir);
  return err;
}

DosError HostDos::CreateNew(const std::string& path, int& handle) {
  Location loc;
  if (DosError err = Locate(path, loc); Failed(err)) return err;
  // This also turns away a root, which Locate reports as existing.
  if (loc.exists) return DosError::kFileExists;
  DosError err = files_.CreateNew(loc.host_path, handle);
  names_.Invalidate(loc.host_dir);
  return err;
}

// No table is dropped here; CommitReplacement does that, once the target is known to it.
DosError HostDos::CreateReplacement(const std::string& path, int& handle) {
  Location loc;
  if (DosError err = Locate(path, loc); Failed(err)) return err;
  if (loc.dos.IsRoot()) return DosError::kAccessDenied;
  return files_.CreateReplacement(loc.host_path, handle);
}

DosError HostDos::CommitReplacement(int handle) {
  std::string target;
  DosError err = files_.CommitReplacement(handle, target);
  // The directory changed even when only the inode behind a name did.
  if (!target.empty()) names_.Invalidate(HostDirectoryOf(target));
  return err;
}

DosError HostDos::Read(int handle, void* buffer, size_t count, size_t& done) {
  return files_.Read(handle, buffer, count, done);
}

DosError HostDos::ReadAt(int handle, uint64_t offset, void* buffer, size_t count, size_t& done) {
  return files_.ReadAt(handle, offset, buffer, count, done);
}

DosError HostDos::Write(int handle, const void* buffer, size_t count, size_t& done) {
  return files_.Write(handle, buffer, count, done);
}

DosError HostDos::Seek(int handle, int64_t offset, SeekFrom from, uint64_t& position) {
  return files_.Seek(handle, offset, from, position);
}

DosError HostDos::FileSize(int handle, uint64_t& size) { return files_.FileSize(handle, size); }

DosError HostDos::Close(int handle) { return files_.Close(handle); }

bool HostDos::IsConsole(int handle) { return files_.IsConsole(handle); }

DosError HostDos::FileIdentity(int handle, uint64_t& device, uint64_t& inode) {
  return files_.FileIdentity(handle, device, inode);
}

// ---- Files and directories ----

DosError HostDos::Delete(const std::string& path) {
  Location loc;
  if (DosError err = Locate(path, loc); Failed(err)) return err;
  if (!loc.exists) return DosError::kFileNotFound;
  // A link to a directory passes this test and is handed on to be deleted as a file.
  if (loc.dos.IsRoot() || IsRealDirectory(loc.host_path)) return DosError::kAccessDenied;
  DosError err = files_.Delete(loc.host_path);
  names_.Invalidate(loc.host_dir);
  return err;
}

DosError HostDos::Rename(const std::string& from, const std::string& to) {
  DosPath from_dos;
  DosPath to_dos;
  if (DosError err = Normalize(from, false, from_dos); Failed(err)) return err;
  if (DosError err = Normalize(to, false, to_dos); Failed(err)) return err;
  // Drives are compared before anything is looked up, so a move across drives gives kNotSameDevice
  // even when the source is missing.
  if (from_dos.drive != to_dos.drive) return DosError::kNotSameDevice;
  Location src;
  Location dst;
  if (DosError err = Locate(from, src); Failed(err)) return err;
  if (!src.exists) return DosError::kFileNotFound;
  if (src.dos.IsRoot()) return DosError::kAccessDenied;
  if (DosError err = Locate(to, dst); Failed(err)) return err;
  // Renaming a file to its own DOS name ends here too, since the target is then the source.
  if (dst.exists || dst.dos.IsRoot()) return DosError::kAccessDenied;
  // A move that keeps the DOS name keeps the host name too.
  std::string target = src.dos.parts.back() == dst.dos.parts.back()
                           ? JoinHost(dst.host_dir, src.host_name)
                           : dst.host_path;
  // The host name can be taken although the DOS name is free: a kept name may already stand in the
  // target directory under another alias.
  if (HostExists(target)) return DosError::kAccessDenied;
  // Asked before the rename, because afterwards nothing is left at the old path to look at.
  bool was_dir = IsRealDirectory(src.host_path);
  DosError err = files_.Rename(src.host_path, target);
  names_.Invalidate(src.host_dir);
  names_.Invalidate(dst.host_dir);
  // Done after both tables are dropped, since finding the new DOS path reads the directory's names
  // again.
  if (err == DosError::kNone && was_dir) RelocateCurrentDirectories(src.dos, target);
  return err;
}

DosError HostDos::MakeDirectory(const std::string& path) {
  Location loc;
  if (DosError err = Locate(path, loc); Failed(err)) return err;
  if (loc.exists) return DosError::kAccessDenied;
  DosError err = files_.MakeDirectory(loc.host_path);
  names_.Invalidate(loc.host_dir);
  return err;
}

DosError HostDos::RemoveDirectory(const std::string& path) {
  Location loc;
  if (DosError err = Locate(path, loc); Failed(err)) return err;
  // A file, or a link to a directory, is reported as a path not found rather than as access
  // denied.
  if (!loc.exists || !IsRealDirectory(loc.host_path)) return DosError::kPathNotFound;
  if (loc.dos.IsRoot()) return DosError::kAccessDenied;
  DosError err = files_.RemoveDirectory(loc.host_path);
  names_.Invalidate(loc.host_dir);
  // The empty string says that the directory is gone, so a current directory inside it falls back
  // to the parent.
  if (err == DosError::kNone) RelocateCurrentDirectories(loc.dos, std::string());
  return err;
}

DosError HostDos::DiskFree(char letter, DiskFigures& figures) {
  letter = letter == 0 ? current_.drive : DosUpper(letter);
  if (!drives_.Has(letter)) return DosError::kInvalidDrive;
  DosPath dos{letter, current_.Of(letter)};
  std::string host;
  // The figures are asked for the drive's current directory, with its root as the fallback when
  // that no longer resolves.
  if (Failed(ResolveDirectory(dos, dos.parts.size(), host))) host = drives_.Root(letter);
  return files_.DiskFree(host, figures);
}

// ---- Programs ----

DosError HostDos::Exec(const std::string& program, const std::string& tail, int& exit_code) {
  Location loc;
  if (DosError err = Locate(program, loc); Failed(err)) return err;
  if (!loc.exists) return DosError::kFileNotFound;
  // The program starts in the host directory that stands for the current DOS directory, worked out
  // afresh. The name must match as given; no extension is added here.
  return files_.Exec(loc.host_path, tail, CurrentHostDirectory(), exit_code);
}

DosError HostDos::RunCommand(const std::string& text, int& exit_code) {
  return files_.RunShell(settings_.comspec, text, CurrentHostDirectory(), exit_code);
}

std::string HostDos::ComSpec() const { return settings_.comspec; }

}  // namespace platform
