// The file pane at 10 and at 100,000 entries: the cost of one pane-list key
// (with the key dispatch and the idle routine that run round every key),
// sorting the list by each order, and reading a host directory of many
// files into the list.
//
//   panes_bench [--entries N] [--keys N] [--files N] [--dir DIR]
//   panes_bench --list DIR    reads, sorts and shows DIR once, as a whole
//                             process (bench/run puts it beside ls -l)
//
// Prints one line per measure, each with a target showing it and marked
// MISSED when the target is not met: a key on the long list is to cost at
// most twice a key on the short one, and sorting ten times the entries at
// most 30 times as long (n log n gives 12.5; the larger list no longer fits
// the processor's caches). Every measure is run; the exit code is 1 when a
// target was missed. BENCH_TARGET_SCALE multiplies the targets (bench/run).
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "platform/dos/dos.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "screenkit/core/headless_console.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/panes/sort.h"
#include "shelfwise/shell/main_screen.h"
#include "shelfwise/state/state.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A file manager's state on the headless screen; the DOS is the host's on
// a scratch directory (only ReadFileList asks it anything).
struct Machine {
  explicit Machine(const std::string& root) {
    platform::Settings settings;
    settings.drives = "C=" + root;
    settings.start_directory = root;
    dos = platform::MakeHostDos(settings);
    state = std::make_unique<shelfwise::ShelfState>(shelfwise::Machine{kit, *dos, clock, printer});
    state->MenuSettings.Colours = shelfwise::kDefaultColours;
    state->MenuSettings.TodayText = "Sunday December 20, 2026";
    state->MenuSettings.SaverIdleSeconds = 1e9;
  }
  platform::FakeClock clock;
  screenkit::HeadlessConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  platform::FakePrinter printer;
  screenkit::ShelfKit kit{console, clock, speaker};
  std::unique_ptr<platform::Dos> dos;
  std::unique_ptr<shelfwise::ShelfState> state;
};

std::vector<shelfwise::FileEntry> MakeEntries(int n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<shelfwise::FileEntry> entries;
  entries.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    platform::FindData f;
    char name[16];
    std::snprintf(name, sizeof name, "F%07u.%03u", static_cast<unsigned>(rng() % 10'000'000),
                  static_cast<unsigned>(rng() % 1000));
    f.name = name;
    f.size = rng() % 5'000'000'000ULL;
    f.time = {1980 + static_cast<int>(rng() % 50), 1 + static_cast<int>(rng() % 12),
              1 + static_cast<int>(rng() % 28),    static_cast<int>(rng() % 24),
              static_cast<int>(rng() % 60),        static_cast<int>(rng() % 60)};
    shelfwise::FileEntry e;
    e.name = f.name;
    e.size = f.size;
    e.time = f.time;
    entries.push_back(std::move(e));
  }
  return entries;
}

// Microseconds per key of `keys` keys read by the file pane's list.
double KeyMicros(const std::string& root, int entries, int keys) {
  Machine m(root);
  shelfwise::ShelfState& s = *m.state;
  s.FileEntries = MakeEntries(entries, 7);
  s.FileCount = entries;
  s.FileLongestLine = 42;
  s.DirPaneActive = false;
  // Half the files tagged: the summary line sums them.
  for (int i = 1; i <= entries; i += 2) shelfwise::SetTag(s, i, true);
  shelfwise::SetUpFilePane(s);
  shelfwise::InstallHooks(s);
  static constexpr uint16_t kMix[] = {0x5000, 0x5000, 0x5100, 0x4800, 0x4900, 0x3920,
                                      0x4F00, 0x4700, 0x5100, 0x5000, 0x3920, 0x4800};
  for (int i = 0; i < keys; ++i) m.console.Key(kMix[i % (sizeof kMix / sizeof kMix[0])]);
  m.console.Key(0x1C0D);  // Enter ends the list
  const auto start = Clock::now();
  shelfwise::RunPaneList(s, s.FilePane, shelfwise::FileItems(s), shelfwise::PaneMode::kReadKeys);
  return Seconds(start) * 1e6 / (keys + 1);
}

// The targets times BENCH_TARGET_SCALE, when it is set to a number above 0.
double TargetScale() {
  const char* text = std::getenv("BENCH_TARGET_SCALE");
  if (text == nullptr) return 1;
  char* end = nullptr;
  const double scale = std::strtod(text, &end);
  return end != text && *end == '\0' && scale > 0 ? scale : 1;
}

// "(target N)", and " MISSED" after it when `ratio` is above the target.
std::string Judged(double ratio, double target, int& status) {
  char text[48];
  std::snprintf(text, sizeof text, "(target %.2f)%s", target, ratio > target ? "  MISSED" : "");
  if (ratio > target) status = 1;
  return text;
}

double SortSeconds(int entries, shelfwise::SortKey order, bool descending) {
  platform::FakeClock clock;
  screenkit::HeadlessConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  platform::FakePrinter printer;
  screenkit::ShelfKit kit{console, clock, speaker};
  std::unique_ptr<platform::Dos> dos = platform::MakeHostDos(platform::Settings{});
  shelfwise::ShelfState s{shelfwise::Machine{kit, *dos, clock, printer}};
  s.FileEntries = MakeEntries(entries, 11);
  s.FileCount = entries;
  s.SortOrder = order;
  s.SortDescending = descending;
  const auto start = Clock::now();
  shelfwise::SortFileList(s);
  return Seconds(start);
}

void RemoveTree(const std::string& dir) {
  nftw(
      dir.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); },
      16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

// The file pane of one directory, read, sorted by name and drawn.
int ListOnce(const std::string& dir) {
  Machine m(dir);
  shelfwise::ShelfState& s = *m.state;
  s.DirPaneActive = false;
  shelfwise::SetUpFilePane(s);
  shelfwise::ReadFileList(s, "C:\\*.*", true);
  shelfwise::DrawFileList(s, shelfwise::PaneMode::kDrawHighlight);
  m.kit.Present();
  return s.FileCount > 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--list") == 0) return ListOnce(argv[2]);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it is measured
  int entries = 100'000;
  int keys = 20'000;
  int files = 100'000;
  std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--entries") == 0) entries = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--keys") == 0) keys = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--files") == 0) files = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--dir") == 0) base = argv[i + 1];
  }
  std::string root = base + "/panes-bench-XXXXXX";
  if (mkdtemp(root.data()) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  int status = 0;
  const double scale = TargetScale();

  // One key: the same on a long list as on a short one.
  KeyMicros(root, 10, keys / 10);  // warm up
  const double short_us = KeyMicros(root, 10, keys);
  const double long_us = KeyMicros(root, entries, keys);
  std::printf("pane key, 10 entries        %10.2f us\n", short_us);
  std::printf("pane key, %d entries   %10.2f us   ratio %.2f %s\n", entries, long_us,
              long_us / short_us, Judged(long_us / short_us, 2 * scale, status).c_str());

  // Sorting: n log n.
  const struct {
    const char* name;
    shelfwise::SortKey order;
  } orders[] = {{"name", shelfwise::SortKey::kName},
                {"extension", shelfwise::SortKey::kExtension},
                {"size", shelfwise::SortKey::kSize},
                {"date", shelfwise::SortKey::kDate}};
  for (const auto& o : orders) {
    const double tenth = SortSeconds(entries / 10, o.order, false);
    const double whole = SortSeconds(entries, o.order, false);
    const double down = SortSeconds(entries, o.order, true);
    std::printf("sort by %-9s %7d: %8.2f ms  %7d: %8.2f ms (descending %8.2f ms)  ratio %.1f %s\n",
                o.name, entries / 10, tenth * 1e3, entries, whole * 1e3, down * 1e3, whole / tenth,
                Judged(whole / tenth, 30 * scale, status).c_str());
  }

  // Reading a host directory of many files into the list.
  const std::string dir = root + "/MANY";
  mkdir(dir.c_str(), 0755);
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/F%07d.DAT", i);
    const int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) close(fd);
  }
  {
    Machine m(root);
    shelfwise::ShelfState& s = *m.state;
    shelfwise::ReadFileList(s, "C:\\MANY\\*.*", true);  // warm the name table
    auto start = Clock::now();
    shelfwise::ReadFileList(s, "C:\\MANY\\*.*", true);
    const double whole = Seconds(start);
    // The directory search alone, for comparison.
    start = Clock::now();
    platform::FindState search;
    platform::FindData found;
    int found_count = 0;
    for (platform::DosError err =
             m.dos->FindFirst("C:\\MANY\\*.*", shelfwise::kFileListMask, search, found);
         err == platform::DosError::kNone; err = m.dos->FindNext(search, found)) {
      ++found_count;
    }
    const double search_only = Seconds(start);
    std::printf("read and sort %d files     %8.2f ms (%d entries); the search alone %8.2f ms\n",
                files, whole * 1e3, s.FileCount, search_only * 1e3);
  }
  RemoveTree(root);
  return status;
}
