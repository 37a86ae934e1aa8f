// The directory tree of one drive as the directory pane shows it: the full
// DOS path and the drawn line of every directory, in tree order.
#pragma once

#include <string>
#include <vector>

namespace shelfwise {

struct DriveTreeRecord {
  // Entry i of the tree (1-based) is TreePaths[i - 1] / TreeLines[i - 1].
  // Entry 1 is the drive root with its backslash ("C:\"); every other path is
  // whole, without a trailing backslash ("C:\DOS\BIN"), in CP437.
  std::vector<std::string> TreePaths;
  // The drawn lines, CP437, at most 26 characters; entry 1 is the root padded
  // with blanks to 26.
  std::vector<std::string> TreeLines;
  // The drive root the tree belongs to ("C:\").
  std::string TreeDrive;
  // The host directory TreeDrive maps ("/home/ann"); empty for DOS services
  // without host paths. A tree cache belongs to the host directory it was
  // written for.
  std::string HostRoot;

  int TreeCount() const { return static_cast<int>(TreePaths.size()); }
};

}  // namespace shelfwise
