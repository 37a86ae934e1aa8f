// Delete's removal of a whole directory as a whole process, to be timed
// beside rm -rf on a tree made by branch_figures_bench:
//
//   remove_tree_bench DIR   removes DIR with everything in it
#include <cstdio>
#include <string>

#include "shelfwise/commands/file_ops_remove.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: remove_tree_bench DIR\n");
    return 2;
  }
  const shelfwise::RemoveResult result = shelfwise::RemoveHostTree(argv[1], {});
  if (result.code != shelfwise::MessageCode::kNone) {
    std::fprintf(stderr, "remove_tree_bench: %d %s\n", shelfwise::Number(result.code),
                 result.subject.c_str());
    return 1;
  }
  return 0;
}
