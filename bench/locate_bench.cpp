// Locate over a whole drive, as a whole process, for bench/run to put beside
// `find DIR -xdev -iname PATTERN`. The tree is read from a cache file made
// beforehand, as the file manager has it in memory when Locate starts.
//
//   locate_bench --tree DIR CACHE       walks DIR as drive C, writes its tree to CACHE
//   locate_bench DIR CACHE PATTERN      reads the tree from CACHE, locates PATTERN
//                                       on drive C = DIR, prints the number of matches
//
// Exit code 2 when the drive cannot be walked or the cache not read.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "platform/dos/host_dos.h"
#include "platform/settings.h"
#include "shelfwise/commands/locate_search.h"
#include "shelfwise/panes/tree_cache.h"
#include "shelfwise/panes/tree_lines.h"
#include "shelfwise/panes/tree_walk.h"
#include "shelfwise/state/drive_tree.h"

namespace {

platform::HostDos DriveOn(const std::string& dir) {
  platform::Settings settings;
  settings.drives = "C=" + dir;
  settings.start_directory = dir;
  return platform::HostDos(settings);
}

int WriteTree(const std::string& dir, const std::string& cache) {
  platform::HostDos dos = DriveOn(dir);
  shelfwise::DriveWalk walk;
  if (Failed(shelfwise::WalkDrive(dos, 'C', {}, walk))) return 2;
  shelfwise::DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  shelfwise::FillTree(std::move(walk.paths), tree);
  std::ofstream(cache, std::ios::binary) << shelfwise::FormatTreeCache(tree);
  std::printf("%d directories\n", tree.TreeCount());
  return 0;
}

int Locate(const std::string& dir, const std::string& cache, const std::string& pattern) {
  std::ifstream in(cache, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  shelfwise::DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  if (!shelfwise::ParseTreeCache(text, tree)) return 2;
  platform::HostDos dos = DriveOn(dir);
  shelfwise::LocateSearch search(dos, tree, pattern);
  long matches = 0;
  for (shelfwise::LocateMatch m; search.Next(m);) ++matches;
  std::printf("%ld\n", matches);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--tree") return WriteTree(argv[2], argv[3]);
  if (argc == 4) return Locate(argv[1], argv[2], argv[3]);
  std::fprintf(stderr, "usage: locate_bench --tree DIR CACHE | DIR CACHE PATTERN\n");
  return 2;
}
