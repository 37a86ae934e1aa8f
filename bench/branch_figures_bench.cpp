// The branch figures of the directory information as a whole process, to be
// timed beside du:
//
//   branch_figures_bench make DIR DIRS FILES   builds a tree of DIRS directories
//                                              (ten below each) and FILES files
//   branch_figures_bench count DIR             prints directories, files, bytes
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ten_apiece_tree.h"
#include "shelfwise/commands/disk_figures.h"

namespace {

int MakeTree(const std::string& root, int dirs, int files) {
  // Sizes of their own, without writing the bytes.
  return bench::MakeTenApieceTree(
      root, dirs, files, [](int fd, int i) { return ftruncate(fd, (i * 7919) % 65536) == 0; });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "make" && argc == 5) {
    return MakeTree(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  }
  if (command == "count" && argc == 3) {
    shelfwise::BranchFigures figures;
    if (Failed(shelfwise::CountHostBranch(argv[2], {}, figures))) return 1;
    std::printf("%llu %llu %llu\n", static_cast<unsigned long long>(figures.directories),
                static_cast<unsigned long long>(figures.files),
                static_cast<unsigned long long>(figures.bytes));
    return 0;
  }
  std::fprintf(stderr, "usage: branch_figures_bench make DIR DIRS FILES | count DIR\n");
  return 2;
}
