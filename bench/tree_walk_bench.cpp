// The walk of a drive against `find DIR -xdev -type d` on the same tree, and
// the sorting and drawing of the walked tree.
//
// Makes a tree of 100,000 directories and 500,000 empty files under /tmp
// (names that need aliases among them), walks it once with each to warm the
// caches, then times several runs of each side by side and reports medians
// and their ratio; then times sorting and drawing the tree and writing and
// reading its cache file. Removes the tree at the end.
//
//   tree_walk_bench [--dirs N] [--files N] [--runs N] [--keep DIR]
//
// --keep DIR makes the tree in DIR unless it is there already and leaves it
// there. The last line is marked MISSED, and the exit code is 1, when the
// walk is slower than find, sorting and drawing take a tenth of the walk's
// time or more, or the checks on the way fail. BENCH_TARGET_SCALE multiplies
// the two targets (bench/run).
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/host_dos.h"
#include "platform/settings.h"
#include "shelfwise/panes/tree_cache.h"
#include "shelfwise/panes/tree_lines.h"
#include "shelfwise/panes/tree_walk.h"
#include "shelfwise/state/drive_tree.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Directory and file names as a real disk has them: short ones, upper and
// lower case, and long ones with blanks and dots that need aliases.
const char* const kDirStems[] = {"lib",   "Src", "DATA",    "Program Files ", "node_modules_",
                                 "a.b.c", "x",   "Include", "My Documents "};
const char* const kFileStems[] = {"file", "Readme", "IMG_", "very long file name ", "a.b.c."};
const char* const kFileExts[] = {".txt", ".md", ".JPG", ".jpeg", ".c"};

bool MakeTree(const std::string& root, int dirs, int files) {
  std::mt19937 rng(20240229);
  std::vector<std::string> paths = {root};
  std::vector<int> children_of = {0};
  // Breadth first, 0 to 8 children each (4 on average), until enough.
  for (size_t next = 0; static_cast<int>(paths.size()) <= dirs; ++next) {
    if (next == paths.size()) next = 0;  // the tree died out: grow it again from the top
    int fanout = static_cast<int>(rng() % 9);
    for (int k = 0; k < fanout && static_cast<int>(paths.size()) <= dirs; ++k) {
      const std::string stem = kDirStems[rng() % std::size(kDirStems)];
      std::string path = paths[next] + "/" + stem + std::to_string(children_of[next]++);
      if (mkdir(path.c_str(), 0755) != 0) {
        std::perror(path.c_str());
        return false;
      }
      paths.push_back(path);
      children_of.push_back(0);
    }
  }
  std::vector<int> files_in(paths.size(), 0);
  for (int i = 0; i < files; ++i) ++files_in[rng() % paths.size()];
  for (size_t d = 0; d < paths.size(); ++d) {
    for (int i = 0; i < files_in[d]; ++i) {
      std::string path = paths[d] + "/" + kFileStems[rng() % std::size(kFileStems)] +
                         std::to_string(i) + kFileExts[rng() % std::size(kFileExts)];
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) {
        std::perror(path.c_str());
        return false;
      }
      close(fd);
    }
  }
  return true;
}

void RemoveTree(const std::string& root) {
  nftw(
      root.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); },
      64, FTW_DEPTH | FTW_PHYS);
}

// One run of find with its output thrown away; its exit status.
int RunFind(const std::string& root) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string r = root;
  char find[] = "find";
  char xdev[] = "-xdev";
  char type[] = "-type";
  char d[] = "d";
  char* argv[] = {find, r.data(), xdev, type, d, nullptr};
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) == 0) {
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

long CountFindLines(const std::string& root) {
  std::string command = "find '" + root + "' -xdev -type d | wc -l";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return -1;
  long n = -1;
  if (std::fscanf(p, "%ld", &n) != 1) n = -1;
  pclose(p);
  return n;
}

double Time(const std::function<void()>& f) {
  auto start = Clock::now();
  f();
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  int dirs = 100'000;
  int files = 500'000;
  int runs = 5;
  std::string keep;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string opt = argv[i];
    if (opt == "--dirs") dirs = std::atoi(argv[i + 1]);
    else if (opt == "--files") files = std::atoi(argv[i + 1]);
    else if (opt == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else if (opt == "--keep") keep = argv[i + 1];
  }

  std::string root = keep;
  bool made = false;
  struct stat st {};
  if (root.empty()) {
    char pattern[] = "/tmp/tree-walk-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 2;
    root = pattern;
  }
  if (keep.empty() || stat((root + "/.made").c_str(), &st) != 0) {
    mkdir(root.c_str(), 0755);
    std::printf("making %d directories and %d files under %s ...\n", dirs, files, root.c_str());
    std::fflush(stdout);
    double t = Time([&] { made = MakeTree(root, dirs, files); });
    if (!made) return 2;
    if (!keep.empty()) close(open((root + "/.made").c_str(), O_WRONLY | O_CREAT, 0644));
    std::printf("made in %.1f s\n", t);
  }

  platform::Settings settings;
  settings.drives = "C=" + root;
  settings.start_directory = root;
  platform::HostDos dos(settings);

  // Warm the caches, and check the two sides count the same tree.
  shelfwise::DriveWalk walk;
  shelfwise::WalkOptions one_thread;
  one_thread.threads = 1;
  shelfwise::DriveWalk single;
  if (Failed(shelfwise::WalkDrive(dos, 'C', {}, walk)) ||
      Failed(shelfwise::WalkDrive(dos, 'C', one_thread, single))) {
    std::printf("walk failed\n");
    return 2;
  }
  long find_dirs = CountFindLines(root);
  const bool same = walk.paths == single.paths && walk.counts == single.counts;
  std::printf(
      "tree: %lld directories + root, %lld files; find -type d lists %ld; "
      "threads give the single-thread tree: %s\n",
      static_cast<long long>(walk.counts.directories), static_cast<long long>(walk.counts.files),
      find_dirs, same ? "yes" : "NO");

  std::vector<double> find_times;
  std::vector<double> walk_times;
  std::vector<double> single_times;
  for (int r = 0; r < runs; ++r) {
    find_times.push_back(Time([&] { RunFind(root); }));
    // Timed runs of the walks the warm-up above has checked.
    walk_times.push_back(Time([&] { (void)shelfwise::WalkDrive(dos, 'C', {}, walk); }));
    single_times.push_back(Time([&] { (void)shelfwise::WalkDrive(dos, 'C', one_thread, single); }));
  }
  const double find_s = Median(find_times);
  const double walk_s = Median(walk_times);
  const double ratio = walk_s / find_s;
  std::printf("find -xdev -type d   median %.3f s of %d runs\n", find_s, runs);
  std::printf("walk (default)       median %.3f s of %d runs   ratio to find %.2f\n", walk_s, runs,
              ratio);
  std::printf("walk (1 thread)      median %.3f s of %d runs   ratio to find %.2f\n",
              Median(single_times), runs, Median(single_times) / find_s);

  // Sorting and drawing: the walk's own list (already in tree order), and
  // the same list shuffled, which the sort has to do all the work for.
  std::vector<double> fill_times;
  std::vector<double> shuffled_times;
  std::mt19937 rng(5);
  shelfwise::DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  // Each run fills a fresh record: freeing the tree before is not timed.
  for (int r = 0; r < runs; ++r) {
    std::vector<std::string> paths = walk.paths;
    shelfwise::DriveTreeRecord fresh;
    fill_times.push_back(Time([&] { shelfwise::FillTree(std::move(paths), fresh); }));
    tree = std::move(fresh);
    std::vector<std::string> shuffled = walk.paths;
    std::shuffle(shuffled.begin() + 1, shuffled.end(), rng);
    shelfwise::DriveTreeRecord other;
    shuffled_times.push_back(Time([&] { shelfwise::FillTree(std::move(shuffled), other); }));
    if (other.TreePaths != tree.TreePaths) {
      std::printf("sorting the shuffled list gives another order\n");
      return 2;
    }
  }
  const double fill_s = Median(fill_times);
  const double shuffled_s = Median(shuffled_times);
  std::printf("sort + draw          median %.4f s (%.3f of the walk)\n", fill_s, fill_s / walk_s);
  std::printf("sort + draw shuffled median %.4f s (%.3f of the walk)\n", shuffled_s,
              shuffled_s / walk_s);

  // The cache file of the tree.
  const std::string cache_dir = root + "-cache";
  mkdir(cache_dir.c_str(), 0755);
  platform::Settings cache_settings;
  cache_settings.drives = "C=" + cache_dir;
  cache_settings.start_directory = cache_dir;
  platform::HostDos cache_dos(cache_settings);
  platform::DosError write_err = platform::DosError::kNone;
  double write_s =
      Time([&] { write_err = shelfwise::WriteTreeCache(cache_dos, "C:\\DRIVEC.LOG", tree); });
  shelfwise::DriveTreeRecord loaded;
  loaded.TreeDrive = "C:\\";
  shelfwise::TreeCacheRead read_result = shelfwise::TreeCacheRead::kNotOpened;
  double read_s =
      Time([&] { read_result = shelfwise::ReadTreeCache(cache_dos, "C:\\DRIVEC.LOG", loaded); });
  const bool cache_ok = write_err == platform::DosError::kNone &&
                        read_result == shelfwise::TreeCacheRead::kLoaded &&
                        loaded.TreePaths == tree.TreePaths && loaded.TreeLines == tree.TreeLines;
  std::printf("cache write %.3f s, read %.3f s, round trip %s\n", write_s, read_s,
              cache_ok ? "equal" : "DIFFERENT");
  RemoveTree(cache_dir);
  if (keep.empty()) {
    std::printf("removing the tree ...\n");
    std::fflush(stdout);
    RemoveTree(root);
  }

  // The target is the program's own path: the walk's list sorted and drawn.
  // The shuffled list is the sort's worst case, shown beside it.
  const char* scale_text = std::getenv("BENCH_TARGET_SCALE");
  double scale = scale_text != nullptr ? std::atof(scale_text) : 1.0;
  if (!(scale > 0)) scale = 1.0;
  const double walk_target = 1.0 * scale;
  const double fill_target = 0.1 * scale;
  const bool ok = same && cache_ok && find_dirs == walk.counts.directories + 1 &&
                  ratio <= walk_target && fill_s < walk_s * fill_target;
  std::printf(
      "%s: walk/find %.2f (target <= %.2f), sort+draw/walk %.3f (target < %.3f; "
      "shuffled %.3f)\n",
      ok ? "PASS" : "MISSED", ratio, walk_target, fill_s / walk_s, fill_target,
      shuffled_s / walk_s);
  return ok ? 0 : 1;
}
