// Copy's copy of a whole directory as a whole process, to be timed beside
// cp -a on the same tree:
//
//   copy_tree_bench make DIR DIRS FILES   builds a tree of DIRS directories
//                                         (ten below each) and FILES files
//                                         of their own sizes, bytes written
//   copy_tree_bench copy FROM TO          copies the directory FROM with
//                                         everything in it into the existing
//                                         directory TO, as the option does
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ten_apiece_tree.h"
#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "platform/dos/host_dos.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "screenkit/core/headless_console.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/file_ops_copy.h"
#include "shelfwise/state/state.h"

namespace {

int MakeTree(const std::string& root, int dirs, int files) {
  const std::string bytes(8192, 'x');
  return bench::MakeTenApieceTree(root, dirs, files, [&bytes](int fd, int i) {
    // Up to 8 KB each, 4 KB on the average: a tree of source files.
    const size_t size = static_cast<size_t>(i) * 7919 % bytes.size();
    return write(fd, bytes.data(), size) == static_cast<ssize_t>(size);
  });
}

int CopyTree(const std::string& from, const std::string& to) {
  const size_t slash = from.find_last_of('/');
  if (slash == std::string::npos || slash == 0 || from.back() == '/') return 2;
  platform::Settings settings;
  settings.drives = "C=" + from.substr(0, slash) + ";D=" + to;
  settings.start_directory = from.substr(0, slash);
  platform::HostDos dos(settings);
  platform::FakeClock clock({2026, 12, 20, 0, 10, 30, 0, 0});
  screenkit::HeadlessConsole console(clock);
  platform::FakeSpeaker speaker(clock);
  platform::FakePrinter printer;
  screenkit::ShelfKit kit(console, clock, speaker);
  shelfwise::ShelfState s(shelfwise::Machine{kit, dos, clock, printer});
  std::string leaf;
  if (Failed(dos.HostToDosPath(from, leaf))) return 1;
  leaf = leaf.substr(leaf.find_last_of('\\') + 1);
  // A failure on the way is shown on the headless screen and answered by
  // its Esc; bench/run compares the copy with its source.
  return shelfwise::CopyDirectoryInto(s, from, leaf, to + "/", "D:\\", true) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "make" && argc == 5) {
    return MakeTree(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  }
  if (command == "copy" && argc == 4) return CopyTree(argv[2], argv[3]);
  std::fprintf(stderr, "usage: copy_tree_bench make DIR DIRS FILES | copy FROM TO\n");
  return 2;
}
