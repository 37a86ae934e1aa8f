// The DOS services on the host's files: DOS paths are resolved, one
// component at a time by DOS name, to host paths under the mapped drive roots,
// and the file operations are handed to HostFiles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dos/attributes.h"
#include "platform/dos/dir_resolver.h"
#include "platform/dos/dos.h"
#include "platform/dos/drives.h"
#include "platform/dos/host_files.h"
#include "platform/dos/name_cache.h"
#include "platform/dos/path.h"
#include "platform/settings.h"

namespace platform {

class HostDos : public Dos {
 public:
  explicit HostDos(const Settings& settings);

  std::string DriveLetters() const override;
  bool DriveExists(char letter) const override;
  char CurrentDrive() const override;
  DosError SetCurrentDrive(char letter) override;
  std::string CurrentDirectory(char letter) const override;
  DosError ChangeDirectory(const std::string& path) override;

  DosError FullPath(const std::string& path, std::string& full) const override;
  DosError ResolvePath(const std::string& path, std::string& host_path) override;
  using Dos::HostToDosPath;
  DosError HostToDosPath(const std::string& host_path, char drive, std::string& path) override;

  DosError FindFirst(const std::string& pattern, uint8_t mask, FindState& state,
                     FindData& found) override;
  DosError FindNext(FindState& state, FindData& found) override;

  DosError GetAttributes(const std::string& path, uint8_t& attr) override;
  DosError SetAttributes(const std::string& path, uint8_t attr) override;
  uint8_t FixedAttributes(const std::string& path) override;

  DosError Open(const std::string& path, OpenMode mode, int& handle) override;
  DosError Create(const std::string& path, int& handle) override;
  DosError CreateNew(const std::string& path, int& handle) override;
  DosError CreateReplacement(const std::string& path, int& handle) override;
  DosError CommitReplacement(int handle) override;
  DosError Read(int handle, void* buffer, size_t count, size_t& done) override;
  DosError ReadAt(int handle, uint64_t offset, void* buffer, size_t count, size_t& done) override;
  DosError Write(int handle, const void* buffer, size_t count, size_t& done) override;
  DosError Seek(int handle, int64_t offset, SeekFrom from, uint64_t& position) override;
  DosError FileSize(int handle, uint64_t& size) override;
  DosError Close(int handle) override;
  bool IsConsole(int handle) override;
  DosError FileIdentity(int handle, uint64_t& device, uint64_t& inode) override;

  DosError Delete(const std::string& path) override;
  DosError Rename(const std::string& from, const std::string& to) override;
  DosError MakeDirectory(const std::string& path) override;
  DosError RemoveDirectory(const std::string& path) override;

  DosError DiskFree(char letter, DiskFigures& figures) override;

  DosError Exec(const std::string& program, const std::string& tail, int& exit_code) override;
  DosError RunCommand(const std::string& text, int& exit_code) override;
  std::string ComSpec() const override;

  const DriveMap& drives() const { return drives_; }

  // What a walk of host directories learnt of their files' extended
  // attributes (XattrMemo), for the next listings of those directories.
  // The first read (nearest the root) are remembered last, so that they
  // stay when there are more than are kept.
  void RememberAttributes(std::vector<XattrMemo> memos) {
    for (auto it = memos.rbegin(); it != memos.rend(); ++it) attrs_.Remember(std::move(*it));
  }

 private:
  // Where a DOS path leads on the host.
  struct Location {
    DosPath dos;
    std::string host_dir;   // the host directory that holds the last component
    std::string host_name;  // the last component's host name (the created one when missing)
    std::string host_path;  // host_dir + host_name; the root itself for a root
    bool exists = false;
  };

  DosError Normalize(const std::string& path, bool wildcards, DosPath& out) const;
  // The host directory of the first `count` components of `dos`: 0, or 3
  // when one of them is missing or no real directory (links are not
  // followed). `found` receives what else is known of it.
  DosError ResolveDirectory(const DosPath& dos, size_t count, std::string& host_dir,
                            DirectoryResolver::Result* found = nullptr);
  // A path without wildcards to its host location: 15, 3 for a missing
  // directory on the way, 5 for a device name as the last component.
  DosError Locate(const std::string& path, Location& loc);
  std::string CurrentHostDirectory();
  void FollowHostDirectory();
  // After a directory moved (to the host directory `new_host_dir`) or went
  // away (`new_host_dir` empty): a current directory that lay inside it moves
  // along, or up to the parent of the one that went.
  void RelocateCurrentDirectories(const DosPath& old_dir, const std::string& new_host_dir);

  Settings settings_;
  DriveMap drives_;
  CurrentDirectories current_;
  NameCache names_;
  DirectoryResolver resolver_{names_};
  AttributeStore attrs_;
  HostFiles files_;
};

}  // namespace platform
