// The tree cache: one DOS text file per drive in the menu directory,
// DRIVE<letter>.LOG, that keeps the walked tree so that the directory pane
// can show it again without walking the drive. An installed file manager
// keeps them in a host directory of the user's instead (SHELFWISE_CACHE):
// the same files, named on the host (the Host* functions below).
//
// Format (lines end in CR LF):
//   line 1          the number of entries + 1, in decimal; then, for a drive
//                   on a host directory, a blank and that directory
//                   (tree.HostRoot) with its blanks, control bytes, DEL and
//                   '%' written as %XX: "5 /home/ann"
//   line 2i         TreeLines[i]   (i = 1 to the number of entries)
//   line 2i + 1     TreePaths[i]
//
// The host directory stands where a reader that takes line 1 as the count
// alone reads past it (a number ends at a blank) and a reader that does not
// use line 1 never looks, so the file reads the same to both; the tree lines
// and paths are as they were. A cache whose directory is not the drive's
// (DOS_DRIVES maps the letter elsewhere now), or that has none where the
// drive is on one (written before the directory was recorded), is not used:
// the drive is walked again and the cache rewritten.
//
//   DriveTreeRecord tree;
//   tree.TreeDrive = "C:\\";
//   tree.HostRoot = "/home/ann";   // what DOS_DRIVES maps C to now
//   std::string name = TreeCacheName(s.MenuDirectory, 'C');
//   if (ReadTreeCache(dos, name, tree) != TreeCacheRead::kLoaded) { walk again }
//   ...
//   if (platform::DosError err = WriteTreeCache(dos, name, tree); Failed(err)) {
//     ShowError(s, "", err);
//   }
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/errors.h"
#include "shelfwise/state/drive_tree.h"

namespace platform {
class Dos;
}  // namespace platform

namespace shelfwise {

// A cache larger than this, or with a line longer than kMaxTreeCacheLine, is
// not read but walked again.
inline constexpr size_t kMaxTreeCacheBytes = size_t{512} << 20;
inline constexpr size_t kMaxTreeCacheLine = size_t{64} << 10;

// The DOS path of a drive's cache file: the menu directory (a backslash added
// when missing) + "DRIVE" + letter + ".LOG".
std::string TreeCacheName(std::string_view menu_directory, char letter);

// The host file of a drive's cache in the host directory `directory`:
// directory + "/DRIVE" + letter + ".LOG".
std::string HostTreeCacheName(std::string_view directory, char letter);

// The cache file's bytes for a tree, its host directory included.
std::string FormatTreeCache(const DriveTreeRecord& tree);

// How line 1 of a cache gives the host directory `host_root`: "" for none,
// else a blank and the directory with its blanks, control bytes, DEL and '%'
// as %XX (upper-case hex).
std::string HostRootRecord(std::string_view host_root);

// Takes the tree from a cache file's bytes as they are read, judging each
// line as it ends, so that a damaged file is given up at its first bad line
// without reading (or holding) the rest. Lines end in LF, CR LF or a CR that
// no LF follows, with or without one after the last line. The count on line 1
// is not used: every complete pair of lines is taken (a last line without
// its pair is dropped), tree lines cut to 26 characters. The file is not
// usable when its host directory (after the count) is not `host_root`, when
// it holds no entry, a first path other than the drive root, a path that is
// not a directory of the drive in DOS names, or an overlong line.
//
//   TreeCacheReader reader(tree.TreeDrive, tree.HostRoot);
//   while (more bytes && reader.Feed(bytes)) {}
//   if (reader.Finish(tree)) { loaded }
class TreeCacheReader {
 public:
  TreeCacheReader(std::string_view root, std::string_view host_root);

  // Takes the next bytes of the file; false once it is known to be unusable
  // (what follows need not be read).
  bool Feed(std::string_view bytes);
  // After the last bytes: true with the tree's paths and lines set when the
  // file is usable; false with `tree` unchanged.
  bool Finish(DriveTreeRecord& tree);

 private:
  bool EndLine();

  std::string root_;
  std::string host_record_;  // what line 1 holds after the count
  bool failed_ = false;
  std::string line_;       // the line being read, without its end
  bool after_cr_ = false;  // the last byte ended a line with CR: an LF now is part of it
  bool count_read_ = false;
  bool have_drawn_ = false;  // a tree line waits for its path
  std::string drawn_;
  std::vector<std::string> lines_;
  std::vector<std::string> paths_;
};

// The tree of a whole cache file's bytes, as TreeCacheReader takes it.
// False, with `tree` unchanged, when the bytes hold no usable tree of
// tree.TreeDrive on tree.HostRoot.
bool ParseTreeCache(std::string_view text, DriveTreeRecord& tree);

// Writes the cache file of `tree` to the DOS path `cache_path`. On the host it
// is written under a temporary name and renamed over the old file, so the old
// cache stays whole until the new one is complete. The DOS error of the
// create, or kDiskFull when the disk is full; on an error the old file is kept.
platform::DosError WriteTreeCache(platform::Dos& dos, const std::string& cache_path,
                                  const DriveTreeRecord& tree);

// The same for the host file `host_path`, written as WriteTreeCache writes
// it; the DOS error of the create, or kDiskFull.
platform::DosError WriteHostTreeCache(const std::string& host_path, const DriveTreeRecord& tree);

enum class TreeCacheRead {
  kLoaded,     // the tree's paths and lines are the cache's
  kNotOpened,  // no cache (or it cannot be opened): walk the drive
  kUnusable,   // the file is damaged or too large: walk the drive
};

// Loads the tree of tree.TreeDrive on tree.HostRoot from the cache file
// `cache_path`, reading no further than its first bad line. Only kLoaded
// changes `tree`.
TreeCacheRead ReadTreeCache(platform::Dos& dos, const std::string& cache_path,
                            DriveTreeRecord& tree);

// The same from the host file `host_path`; anything but a regular file
// (a FIFO, a device, a directory) is kNotOpened, never waited on.
TreeCacheRead ReadHostTreeCache(const std::string& host_path, DriveTreeRecord& tree);

// Removes the temporary files that runs killed while writing a cache left in
// the menu directory (a run still writing keeps its own). Called at start.
void RemoveLeftoverTreeCacheFiles(platform::Dos& dos, const std::string& menu_directory);
// The same in the host directory `host_directory`.
void RemoveLeftoverTreeCacheFilesIn(const std::string& host_directory);

}  // namespace shelfwise
