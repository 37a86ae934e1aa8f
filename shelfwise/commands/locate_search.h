// The search behind Locate: every directory of the drive tree in tree order,
// each file whose DOS name or host name matches a wildcard pattern.
//
//   LocateSearch search(s.machine.dos, s.DriveTree, "*.TXT");
//   LocateMatch m;
//   while (search.Next(m)) Show(m.FullName());
//
// The search stays on the drive as the tree was walked: on the host it opens
// each directory without following a link and only while it is the directory
// its parent listed (device and inode), searches local file systems mounted
// inside the drive but never a pseudo, network or FUSE one (judged by its
// type), and skips one it has searched already under another name, so a tree
// read from an old cache file cannot lead it anywhere else.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/host_tree.h"
#include "platform/dos/name_cache.h"
#include "shelfwise/state/drive_tree.h"

namespace platform {
class HostDos;
}  // namespace platform

namespace shelfwise {

// Locate lists files of every attribute but directory (the volume label
// included, which no host drive has).
inline constexpr uint8_t kLocateMask = platform::kAttrReadOnly | platform::kAttrHidden |
                                       platform::kAttrSystem | platform::kAttrVolume |
                                       platform::kAttrArchive;

// '*' and '?' of `pattern` against `name`, ASCII letters compared without
// regard to case: the whole name must match.
bool WildcardMatchFolded(std::string_view pattern, std::string_view name);

// A file matches when its DOS name matches `pattern` as DOS matches it
// (`fcb_pattern` is its 11-character form), or its host name matches
// `pattern` as typed, without regard to case: "*.MARKDOWN" finds
// "notes.markdown" although its DOS name is "NOTES~1.MAR".
bool LocateNameMatches(std::string_view pattern, std::string_view fcb_pattern,
                       const platform::FindData& file);

struct LocateMatch {
  int entry = 0;          // the tree entry of the directory, from 1
  std::string directory;  // its DOS path with a trailing backslash
  std::string name;       // the DOS name
  std::string host_name;
  bool volume_label = false;
  std::string FullName() const { return directory + name; }
};

// How the directories are read: on the host straight from its directories
// where the drive is a host directory, or always through the DOS directory
// search (which gives the same matches, only slower: it reads the status and
// the attributes of every file).
enum class LocateReading { kHostDirectories, kDosSearch };

class LocateSearch {
 public:
  LocateSearch(platform::Dos& dos, const DriveTreeRecord& tree, std::string pattern,
               LocateReading reading = LocateReading::kHostDirectories);

  // The next match in tree order; false when every directory is searched,
  // or when the stop check asked to stop.
  bool Next(LocateMatch& match);

  // Asked after every `every` directories searched without a match: true
  // stops the search (a long search over a large drive).
  void SetStopCheck(std::function<bool()> stop, int every) {
    stop_ = std::move(stop);
    stop_every_ = std::max(1, every);
  }
  bool stopped() const { return stopped_; }

 private:
  struct Found {
    std::string name;
    std::string host_name;
    bool volume_label = false;
  };

  // Lists the matches of tree entry `entry` (from 1) into found_.
  void SearchEntry(int entry);
  // The same through the DOS directory search.
  void SearchDosDirectory();
  // Opens the host directory of directory_ when the search may enter it
  // (see the note above), its identity in `id`; -1 when not.
  int OpenHostDirectory(std::string& host_dir, platform::HostId& id);
  // Lists the matches straight from the open host directory, which lies on
  // `device`: its entries read once, a file looked at further only when its
  // name matches, a subdirectory's identity and file system noted.
  void SearchHostDirectory(int fd, const std::string& host_dir, uint64_t device);

  // A subdirectory as its parent's names showed it.
  struct KnownDirectory {
    std::string host_path;
    platform::HostId id;
    bool may_enter = true;  // not a pseudo, network or FUSE file system
  };

  platform::Dos& dos_;
  const DriveTreeRecord& tree_;
  std::string pattern_;
  std::string fcb_pattern_;
  int searched_ = 0;  // tree entries searched so far
  std::string directory_;
  std::vector<Found> found_;
  size_t next_ = 0;
  std::vector<platform::DirectoryEntry> entries_;  // reused from directory to directory
  std::vector<std::string> names_;
  // The subdirectories of the directories searched, by DOS path with a
  // trailing backslash, until the search comes to them.
  std::unordered_map<std::string, KnownDirectory> child_dirs_;

  std::function<bool()> stop_;
  int stop_every_ = 1;
  bool stopped_ = false;
  platform::HostDos* host_ = nullptr;  // set when the drive is a host directory
  bool read_host_ = true;
  bool root_known_ = false;
  platform::EnteredDirectories entered_;
};

}  // namespace shelfwise
