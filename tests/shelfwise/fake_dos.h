// A DOS for the file manager's tests: drives, a current directory and files
// held in memory. Only what the shared services use does anything; the
// rest answers "invalid function".
#pragma once

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "platform/dos/dos.h"

namespace shelfwise::fakes {

// Stands in for the DOS interface with plain public members that a test fills beforehand and
// inspects afterwards. Path names go through Full, so lookups in the file map use complete capital
// paths, and searches, opens, renames and deletes all work on that one map. Open and Create hand
// out a handle that records a path and a read position; Read, Write and Close then go by the
// handle. The error members make chosen calls fail, while the counters let a test check how much
// was read and whether each handle was closed.
class FakeDos : public platform::Dos {
 public:
  // Mapped drive letters, and files by full DOS path in capitals.
  std::set<char> drives{'C'};
  char current_drive = 'C';
  std::string current_directory = "C:\\MENU";
  std::map<std::string, std::string> files;
  // Opening, reading or creating fails with these errors when set.
  platform::DosError open_error = platform::DosError::kNone;
  // An error set here stays in force until the test puts kNone back. Read checks the handle first,
  // so an unknown handle still gives kInvalidHandle.
  platform::DosError read_error = platform::DosError::kNone;
  platform::DosError create_error = platform::DosError::kNone;
  // Directories (full DOS paths) that cannot be entered, with the error.
  std::map<std::string, platform::DosError> change_directory_errors;
  // Every byte handed out by Read, and the files still open.
  size_t bytes_read = 0;
  // Raised by a successful Open or Create and lowered by a successful Close, so a failed call
  // leaves it unchanged.
  int open_handles = 0;

  static std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // characters above 0x7F have where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  // A bare or relative name is taken from the current directory.
  std::string Full(const std::string& path) const {
    std::string p = Upper(path);
    // Anything with a drive letter is taken as already complete. Otherwise "a.txt" in C:\MENU
    // becomes C:\MENU\A.TXT.
    if (p.size() >= 2 && p[1] == ':') return p;
    std::string dir = current_directory;
    if (dir.back() != '\\') dir += '\\';
    return dir + p;
  }

  std::string DriveLetters() const override { return std::string(drives.begin(), drives.end()); }
  bool DriveExists(char letter) const override { return drives.count(letter) > 0; }
  char CurrentDrive() const override { return current_drive; }
  // Only the letter changes: there is one current directory for all drives, and bare names still
  // resolve against it after a switch. Letters are compared as they stand, so they must be
  // capitals.
  platform::DosError SetCurrentDrive(char letter) override {
    if (!DriveExists(letter)) return platform::DosError::kInvalidDrive;
    current_drive = letter;
    return platform::DosError::kNone;
  }
  std::string CurrentDirectory(char) const override { return current_directory; }
  // No check is made that the directory exists; only paths listed in change_directory_errors are
  // refused, and their keys must be in the form Full gives. A refusal leaves the current directory
  // as it was.
  platform::DosError ChangeDirectory(const std::string& path) override {
    if (auto refused = change_directory_errors.find(Full(path));
        refused != change_directory_errors.end()) {
      return refused->second;
    }
    current_directory = Full(path);
    return platform::DosError::kNone;
  }

  platform::DosError FullPath(const std::string& path, std::string& full) const override {
    full = Full(path);
    return platform::DosError::kNone;
  }
  platform::DosError ResolvePath(const std::string&, std::string&) override { return kNo; }
  using platform::Dos::HostToDosPath;
  platform::DosError HostToDosPath(const std::string&, char, std::string&) override { return kNo; }

  // Exact names, or "*.*" / "*" for every file of a directory.
  platform::DosError FindFirst(const std::string& pattern, uint8_t, platform::FindState& state,
                               platform::FindData& found) override {
    state = {};
    const std::string full = Full(pattern);
    const size_t cut = full.rfind('\\') + 1;
    const std::string dir = full.substr(0, cut);
    const std::string name = full.substr(cut);
    if (!DriveExists(full[0])) return platform::DosError::kNoMoreFiles;
    for (const auto& [path, bytes] : files) {
      const bool in_dir =
          path.compare(0, cut, dir) == 0 && path.find('\\', cut) == std::string::npos;
      if (!in_dir) continue;
      if (name == "*.*" || name == "*" || path.substr(cut) == name) {
        platform::FindData d;
        d.name = path.substr(cut);
        d.host_name = d.name;
        d.size = bytes.size();
        state.matches.push_back(d);
      }
    }
    // All matches are collected before the first is returned, so deleting or renaming files during
    // a search does not disturb it. They come in the map's path order, and an empty result ends
    // with kNoMoreFiles at once.
    return FindNext(state, found);
  }
  platform::DosError FindNext(platform::FindState& state, platform::FindData& found) override {
    if (state.next >= state.matches.size()) return platform::DosError::kNoMoreFiles;
    found = state.matches[state.next++];
    return platform::DosError::kNone;
  }

  platform::DosError GetAttributes(const std::string&, uint8_t&) override { return kNo; }
  platform::DosError SetAttributes(const std::string&, uint8_t) override { return kNo; }

  platform::DosError Open(const std::string& path, platform::OpenMode, int& handle) override {
    if (Failed(open_error)) return open_error;
    auto it = files.find(Full(path));
    if (it == files.end()) return platform::DosError::kFileNotFound;
    handle = next_handle_++;
    // The handle keeps the path rather than the bytes, so reads see whatever the map holds for
    // that path at the time.
    handles_[handle] = {it->first, 0};
    ++open_handles;
    return platform::DosError::kNone;
  }
  // A created file is held in `files` (writes go to its end).
  platform::DosError Create(const std::string& path, int& handle) override {
    if (Failed(create_error)) return create_error;
    const std::string full = Full(path);
    // Creates the entry if it is new and empties it if it exists, so earlier contents are lost
    // either way.
    files[full].clear();
    handle = next_handle_++;
    handles_[handle] = {full, 0};
    ++open_handles;
    return platform::DosError::kNone;
  }
  platform::DosError CreateNew(const std::string&, int&) override { return kNo; }
  platform::DosError CreateReplacement(const std::string&, int&) override { return kNo; }
  platform::DosError CommitReplacement(int) override { return kNo; }
  platform::DosError Read(int handle, void* buffer, size_t count, size_t& done) override {
    done = 0;
    auto it = handles_.find(handle);
    if (it == handles_.end()) return platform::DosError::kInvalidHandle;
    if (Failed(read_error)) return read_error;
    const std::string& bytes = files[it->second.path];
    // The inner min keeps the unsigned subtraction from wrapping if the file was emptied after the
    // handle had moved on. With 10 bytes, position 8 and count 4, done is 2; the next read gives 0
    // with kNone, which is how the end of the file shows.
    done = std::min(count, bytes.size() - std::min(bytes.size(), it->second.pos));
    std::memcpy(buffer, bytes.data() + it->second.pos, done);
    it->second.pos += done;
    bytes_read += done;
    return platform::DosError::kNone;
  }
  platform::DosError ReadAt(int, uint64_t, void*, size_t, size_t&) override { return kNo; }
  platform::DosError Write(int handle, const void* buffer, size_t count, size_t& done) override {
    done = 0;
    auto it = handles_.find(handle);
    if (it == handles_.end()) return platform::DosError::kInvalidHandle;
    files[it->second.path].append(static_cast<const char*>(buffer), count);
    done = count;
    return platform::DosError::kNone;
  }
  platform::DosError Seek(int, int64_t, platform::SeekFrom, uint64_t&) override { return kNo; }
  platform::DosError FileSize(int, uint64_t&) override { return kNo; }
  platform::DosError Close(int handle) override {
    // Erasing tells an open handle from an unknown or already closed one, so a second Close fails
    // without lowering the count again.
    if (handles_.erase(handle) == 0) return platform::DosError::kInvalidHandle;
    --open_handles;
    return platform::DosError::kNone;
  }
  bool IsConsole(int) override { return false; }
  platform::DosError FileIdentity(int, uint64_t&, uint64_t&) override { return kNo; }

  platform::DosError Delete(const std::string& path) override {
    return files.erase(Full(path)) > 0 ? platform::DosError::kNone
                                       : platform::DosError::kFileNotFound;
  }
  platform::DosError Rename(const std::string& from, const std::string& to) override {
    auto it = files.find(Full(from));
    if (it == files.end()) return platform::DosError::kFileNotFound;
    // An existing target is refused rather than overwritten, which also covers renaming a file to
    // its own name.
    if (files.count(Full(to)) > 0) return platform::DosError::kAccessDenied;
    // The bytes are moved out before the erase, which invalidates the iterator.
    std::string bytes = std::move(it->second);
    files.erase(it);
    files[Full(to)] = std::move(bytes);
    return platform::DosError::kNone;
  }
  platform::DosError MakeDirectory(const std::string&) override { return kNo; }
  platform::DosError RemoveDirectory(const std::string&) override { return kNo; }
  platform::DosError DiskFree(char, platform::DiskFigures&) override { return kNo; }
  platform::DosError Exec(const std::string&, const std::string&, int&) override { return kNo; }
  platform::DosError RunCommand(const std::string&, int&) override { return kNo; }
  std::string ComSpec() const override { return "/bin/sh"; }

 private:
  // The shared answer of the calls this class does not support. They leave their output arguments
  // untouched, so a caller must look at the error first.
  static constexpr platform::DosError kNo = platform::DosError::kInvalidFunction;
  struct OpenFile {
    std::string path;
    size_t pos = 0;
  };
  std::map<int, OpenFile> handles_;
  // Numbers only go up and are not reused, so a stale handle cannot reach a file opened later.
  int next_handle_ = 5;
};

}  // namespace shelfwise::fakes
