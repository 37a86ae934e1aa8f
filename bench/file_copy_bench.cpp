// One file copy as a whole process, to be timed beside cp:
//
//   file_copy_bench FROM TO    copies FROM to TO (which must not exist)
#include <cstdio>

#include "platform/dos/errors.h"
#include "platform/dos/file_copy.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: file_copy_bench FROM TO\n");
    return 2;
  }
  platform::CopyResult result = platform::CopyHostFile(argv[1], argv[2]);
  if (!result.Done()) {
    std::fprintf(stderr, "file_copy_bench: error %d\n", platform::Code(result.error));
    return 1;
  }
  return 0;
}
