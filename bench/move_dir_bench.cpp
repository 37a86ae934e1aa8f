// Move's one rename of a directory inside one host file system, through the
// DOS layer as the option does it, for a directory of 10 files and one of
// 100,000: the time must not grow with what the directory holds.
//
//   move_dir_bench DIR ROUNDS   prints "small_us large_us", the median time
//                               of one move (there and back ROUNDS times)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/host_dos.h"
#include "platform/settings.h"

namespace {

bool MakeDirectory(const std::string& dir, int files) {
  if (mkdir(dir.c_str(), 0755) != 0) return false;
  for (int i = 0; i < files; ++i) {
    const int fd =
        open((dir + "/F" + std::to_string(i) + ".TXT").c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0) return false;
    close(fd);
  }
  return true;
}

// The median microseconds of one move of C:\NAME into C:\TO and back.
long MedianMoveUs(platform::Dos& dos, const std::string& name, int rounds, bool& ok) {
  std::vector<long> times;
  const std::string home = "C:\\" + name, away = "C:\\TO\\" + name;
  for (int i = 0; i < rounds && ok; ++i) {
    for (const auto& [from, to] : {std::pair{home, away}, std::pair{away, home}}) {
      const auto start = std::chrono::steady_clock::now();
      ok = ok && !platform::Failed(dos.Rename(from, to));
      times.push_back(static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                            std::chrono::steady_clock::now() - start)
                                            .count()));
    }
  }
  std::sort(times.begin(), times.end());
  return times.empty() ? 0 : times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: move_dir_bench DIR ROUNDS\n");
    return 2;
  }
  const std::string root = argv[1];
  const int rounds = std::max(1, std::atoi(argv[2]));
  if (mkdir(root.c_str(), 0755) != 0 || mkdir((root + "/TO").c_str(), 0755) != 0 ||
      !MakeDirectory(root + "/SMALL", 10) || !MakeDirectory(root + "/LARGE", 100000)) {
    std::fprintf(stderr, "move_dir_bench: cannot make the directories in %s\n", root.c_str());
    return 1;
  }
  platform::Settings settings;
  settings.drives = "C=" + root;
  settings.start_directory = root;
  platform::HostDos dos(settings);
  bool ok = true;
  const long small = MedianMoveUs(dos, "SMALL", rounds, ok);
  const long large = MedianMoveUs(dos, "LARGE", rounds, ok);
  if (!ok) {
    std::fprintf(stderr, "move_dir_bench: a move failed\n");
    return 1;
  }
  std::printf("%ld %ld\n", small, large);
  return 0;
}
