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

#include "shelfwise/commands/disk_figures.h"

namespace {

int MakeTree(const std::string& root, int dirs, int files) {
  if (mkdir(root.c_str(), 0755) != 0) return 1;
  std::vector<std::string> paths{root};
  paths.reserve(static_cast<size_t>(dirs) + 1);
  for (int i = 1; i <= dirs; ++i) {
    // Directory i lies in directory (i - 1) / 10: ten subdirectories apiece.
    std::string path = paths[static_cast<size_t>((i - 1) / 10)] + "/dir" + std::to_string(i);
    if (mkdir(path.c_str(), 0755) != 0) return 1;
    paths.push_back(std::move(path));
  }
  for (int i = 0; i < files; ++i) {
    const std::string& dir = paths[1 + static_cast<size_t>(i) % (paths.size() - 1)];
    const std::string path = dir + "/file" + std::to_string(i) + ".txt";
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) return 1;
    // Sizes of their own, without writing the bytes.
    const bool sized = ftruncate(fd, (i * 7919) % 65536) == 0;
    close(fd);
    if (!sized) return 1;
  }
  return 0;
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
