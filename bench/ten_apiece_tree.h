// The tree that the tree benches build from the command line: `dirs`
// directories below `root`, ten subdirectories apiece, and `files` files
// dealt over them in turn. Each bench fills its files its own way.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace bench {

// `fill(fd, i)` gives file i its contents; false when it could not. 0, or 1
// when anything could not be made.
template <typename Fill>
int MakeTenApieceTree(const std::string& root, int dirs, int files, Fill fill) {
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
    const bool filled = fill(fd, i);
    close(fd);
    if (!filled) return 1;
  }
  return 0;
}

}  // namespace bench
