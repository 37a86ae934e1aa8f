// The drive commands: the drive chooser and the drive change with its
// rescans and failures, the disk-space window, the branch figures against
// find and du, and the free-space line.
#include "shelfwise/commands/drives.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "shelfwise/commands/disk_figures.h"
#include "shelfwise/host_calls.h"
#include "shelfwise/host_shelf_harness.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/services/services.h"
#include "shelfwise/shelf_harness.h"
#include "support/run_as.h"
#include "support/scratch_drive.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kDown = 0x5000, kF8 = 0x4200;

// The standard output of a shell command.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

uint64_t ShellNumber(const std::string& command) { return std::stoull(Shell(command)); }

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// What find says of a host directory's branch, the directory itself left
// out, counted as the directory search lists it: files, and links that lead
// to a file with their target's size (no FIFO, no dangling link, no link to
// a directory).
BranchFigures PeerFigures(const std::string& dir) {
  const std::string d = Quoted(dir);
  const std::string listed = "find " + d + " -xdev -mindepth 1 \\( -type f -o -xtype f \\) ";
  BranchFigures peer;
  peer.directories = ShellNumber("find " + d + " -xdev -mindepth 1 -type d | wc -l");
  peer.files = ShellNumber(listed + "| wc -l");
  peer.bytes = ShellNumber(
      listed + "-print0 | xargs -0 -r stat -L -c %s | awk '{s+=$1} END {printf \"%.0f\", s}'");
  return peer;
}

// A branch with what a branch may hold: hidden files, names with blanks and
// quotes, a FIFO, a dangling link, a link to a directory (not followed), a
// link to a file, an unreadable directory, nine subdirectories in one place
// and a sparse file over 4 GB.
void FillBranch(const test_support::ScratchDir& t, const std::string& at) {
  t.Dir(at);
  t.Dir(at + "/SUB");
  for (int i = 1; i <= 9; ++i) t.Dir(at + "/SUB/D" + std::to_string(i));
  t.File(at + "/SUB/D3/deep file.txt", std::string(777, 'x'));
  t.File(at + "/.hidden", "hh");
  t.File(at + "/it's $(x) `y`", std::string(1000, 'q'));
  t.File(at + "/SUB/-dash", "1");
  mkfifo(t.Path(at + "/fifo").c_str(), 0644);
  t.Link("nowhere/at/all", at + "/dangling");
  t.Link("SUB", at + "/linked_dir");
  t.Link("SUB/D3/deep file.txt", at + "/linked_file");
  t.Dir(at + "/CLOSED");
  t.File(at + "/CLOSED/inside", "12345");
  chmod(t.Path(at + "/CLOSED").c_str(), 0);
  const int fd = open(t.Path(at + "/big.bin").c_str(), O_CREAT | O_WRONLY, 0644);
  EXPECT_EQ(ftruncate(fd, 5'000'000'123LL), 0);
  close(fd);
}

struct BranchFiguresTest : ::testing::Test {
  ~BranchFiguresTest() override { chmod(t.Path("b/CLOSED").c_str(), 0755); }
  test_support::ScratchDir t;
};

TEST_F(BranchFiguresTest, MatchFindAndDu) {
  FillBranch(t, "b");
  for (const std::string& dir : {t.Path("b"), t.Path("b/SUB"), t.Path("b/SUB/D1")}) {
    SCOPED_TRACE(dir);
    BranchFigures ours;
    ASSERT_EQ(CountHostBranch(dir, {}, ours), platform::DosError::kNone);
    EXPECT_FALSE(ours.partial);
    EXPECT_EQ(ours, PeerFigures(dir));
  }
}

// Links count as the file pane lists them: a link to a file as a file of
// its target's size, wherever the target lies; a link to a directory, a
// dangling link, a link to itself and a link to a FIFO not at all.
TEST_F(BranchFiguresTest, LinksCountAsTheFilePaneListsThem) {
  t.Dir("b");
  t.Dir("b/sub");
  t.File("b/sub/f", "12345");
  t.File("outside.bin", std::string(1234, 't'));
  t.Dir("outside");
  t.File("outside/x", std::string(99, 'x'));
  mkfifo(t.Path("fifo").c_str(), 0644);
  t.Link("sub/f", "b/to_f");
  const BranchFigures base{.directories = 1, .files = 2, .bytes = 10};  // f and to_f
  const struct {
    const char* what;
    const char* target;
    uint64_t files, bytes;
  } cases[] = {
      {"to a file outside the branch", "../outside.bin", 1, 1234},
      {"to a link to a file", "to_f", 1, 5},
      {"to a device", "/dev/null", 0, 0},
      {"to a directory inside", "sub", 0, 0},
      {"to a directory outside", "../outside", 0, 0},
      {"dangling", "nowhere/at/all", 0, 0},
      {"to itself", "link", 0, 0},
      {"to a FIFO", "../fifo", 0, 0},
  };
  BranchFigures figures;
  ASSERT_EQ(CountHostBranch(t.Path("b"), {}, figures), platform::DosError::kNone);
  EXPECT_EQ(figures, base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    t.Link(c.target, "b/link");
    ASSERT_EQ(CountHostBranch(t.Path("b"), {}, figures), platform::DosError::kNone);
    unlink(t.Path("b/link").c_str());
    EXPECT_EQ(figures, (BranchFigures{.directories = base.directories,
                                      .files = base.files + c.files,
                                      .bytes = base.bytes + c.bytes}));
  }
}

// A local file system mounted in the branch is counted with it; a pseudo one
// counts as a directory and is never entered.
TEST_F(BranchFiguresTest, CountMountedLocalFileSystemsAndNotPseudoOnes) {
  FillBranch(t, "b");
  t.Dir("b/mnt");
  t.Dir("b/SUB/procfs");
  test_support::AsRoot([&] {
    // What find sees before the mounts, with the rights the count has.
    const BranchFigures before = PeerFigures(t.Path("b"));
    ASSERT_EQ(mount("none", t.Path("b/mnt").c_str(), "tmpfs", 0, "size=1m"), 0) << strerror(errno);
    const int proc = test_support::MountProc(t.Path("b/SUB/procfs"));
    ASSERT_EQ(proc, 0) << strerror(proc);
    t.Dir("b/mnt/inner");
    t.File("b/mnt/inner/a", std::string(300, 'a'));
    t.File("b/mnt/.b", "bb");
    t.Link("../inner/a", "b/mnt/inner/link");  // a link to a file inside the tmpfs
    for (const std::string& dir : {t.Path("b"), t.Path("b/SUB")}) {
      SCOPED_TRACE(dir);
      BranchFigures ours;
      ASSERT_EQ(CountHostBranch(dir, {}, ours), platform::DosError::kNone);
      const bool whole = dir == t.Path("b");
      // + inner; D1..D9 and procfs
      EXPECT_EQ(ours.directories, (whole ? before.directories + 1 : 10u));
      EXPECT_EQ(ours.files, (whole ? before.files + 3 : 2u));
      EXPECT_EQ(ours.bytes, (whole ? before.bytes + 602 : 778u));
    }
  });
}

// A directory swapped for another (from outside the branch) after its
// parent listed it counts as a directory, and nothing of the other counts.
TEST_F(BranchFiguresTest, ADirectorySwappedAfterItWasListedIsNotCounted) {
  t.Dir("b");
  t.Dir("b/sub");
  t.File("b/sub/f", "12345");
  t.File("b/g", "12");
  t.Dir("intruder");
  t.Dir("intruder/deeper");
  t.File("intruder/big", std::string(1000, 'x'));
  Disarm disarm;
  bool swapped = false;
  // Whichever way the directory is opened.
  on_openat = on_open = [&](const char* name) {
    const std::string_view n(name);
    if (n != "sub" && !n.ends_with("/sub")) return false;
    swapped = rename(t.Path("b/sub").c_str(), t.Path("old_sub").c_str()) == 0 &&
              rename(t.Path("intruder").c_str(), t.Path("b/sub").c_str()) == 0;
    on_openat = on_open = nullptr;
    return true;
  };
  BranchFigures figures;
  ASSERT_EQ(CountHostBranch(t.Path("b"), {}, figures), platform::DosError::kNone);
  EXPECT_TRUE(swapped);
  EXPECT_EQ(figures, (BranchFigures{.directories = 1, .files = 1, .bytes = 2}));
}

TEST_F(BranchFiguresTest, StoppedWalkIsPartialAndMissingDirectoryFails) {
  FillBranch(t, "b");
  BranchOptions options;
  options.progress_interval = std::chrono::milliseconds(0);
  int reports = 0;
  options.progress = [&](const BranchFigures&) { return ++reports < 1; };
  BranchFigures ours;
  ASSERT_EQ(CountHostBranch(t.Path("b"), options, ours), platform::DosError::kNone);
  EXPECT_TRUE(ours.partial);
  EXPECT_EQ(reports, 1);
  EXPECT_LT(ours.directories, PeerFigures(t.Path("b")).directories);

  EXPECT_EQ(CountHostBranch(t.Path("none"), {}, ours), platform::DosError::kPathNotFound);
}

TEST_F(BranchFiguresTest, DirectorySeenTwiceIsEnteredOnce) {
  // A directory bind-mounted into itself, in a mount namespace of its own,
  // so nothing outside sees the mount.
  t.Dir("b");
  t.Dir("b/LOOP");
  t.Dir("b/SUB");
  t.File("b/SUB/f", "123");
  test_support::AsRoot([&] {
    ASSERT_EQ(mount(t.Path("b").c_str(), t.Path("b/LOOP").c_str(), nullptr, MS_BIND, nullptr), 0)
        << strerror(errno);
    BranchFigures figures;
    ASSERT_EQ(CountHostBranch(t.Path("b"), {}, figures), platform::DosError::kNone);
    // LOOP is counted as a directory, and not walked again.
    EXPECT_EQ(figures.directories, 2u);
    EXPECT_EQ(figures.files, 1u);
    EXPECT_EQ(figures.bytes, 3u);
  });
}

// A file manager over host drives A, C, D and E (E's directory is gone).
struct DriveChange : ::testing::Test {
  DriveChange() {
    for (const char* d : {"a", "c", "c/MENU", "d", "e"}) t.Dir(d);
    t.File("c/MENU/Menu.sys", kDefaultMenuSys);
    platform::Settings settings;
    settings.drives =
        "A=" + t.Path("a") + ";C=" + t.Path("c") + ";D=" + t.Path("d") + ";E=" + t.Path("e");
    settings.start_directory = t.Path("c/MENU");
    dos = std::make_unique<platform::HostDos>(settings);
    rmdir(t.Path("e").c_str());
    state = std::make_unique<ShelfState>(Machine{kit, *dos, clock, printer});
    state->MenuSettings.Colours = kDefaultColours;
    InitDefaults(*state);
    LoadTree(*state, state->CurrentPath);
    FindTreeEntry(*state, state->CurrentPath);
  }

  // One drive change with the keys given, its frame closed as the caller does.
  uint8_t Select(char purpose = kChangeToDrive) {
    const uint8_t k = SelectDrive(*state, purpose);
    kit.CloseWindowsTo(0);
    return k;
  }
  bool TreeHas(const std::string& path) const {
    const auto& paths = state->DriveTree.TreePaths;
    return std::find(paths.begin(), paths.end(), path) != paths.end();
  }

  test_support::KeepWorkingDirectory keep_cwd;
  test_support::ScratchDir t;
  platform::FakeClock clock{{2026, 12, 20, 0, 10, 30, 0, 0}};
  screenkit::HeadlessConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  platform::FakePrinter printer;
  screenkit::ShelfKit kit{console, clock, speaker};
  std::unique_ptr<platform::Dos> dos;
  std::unique_ptr<ShelfState> state;
};

TEST_F(DriveChange, TypedLettersOfMappedDrivesOnlyAndRememberedPositions) {
  ASSERT_EQ(state->DriveLetters, "ACDE");
  // B lies between A and E but is no drive: the chooser goes on to D.
  console.Type("b").Snap().Type("d");
  EXPECT_EQ(Select(), 'D');
  const Screen& chooser = console.snaps().at(0);
  EXPECT_NE(chooser.RowText(21, 1, 80).find(" Select The Drive To Change To "), std::string::npos);
  EXPECT_EQ(state->CurrentPath, "D:\\");
  EXPECT_EQ(state->DriveTree.TreeDrive, "D:\\");
  EXPECT_EQ(dos->CurrentDrive(), 'D');
  EXPECT_EQ(state->DriveChooserPosition, 3);

  // The destination chooser opens where the drive chooser was left; the
  // disk-space chooser keeps a place of its own.
  console.Key(kEnter);
  EXPECT_EQ(Select(kDestinationDrive), screenkit::key::kEnter);
  EXPECT_EQ(state->SelectedDrive, 'D');
  EXPECT_EQ(state->DiskSpaceChooserPosition, 1);
}

TEST_F(DriveChange, DestinationOnTheTreesDriveChangesNothing) {
  ASSERT_EQ(dos->ChangeDirectory("C:\\MENU"), platform::DosError::kNone);
  console.Type("c");
  EXPECT_EQ(Select(kDestinationDrive), 'C');
  EXPECT_EQ(state->SelectedDrive, 'C');
  EXPECT_EQ(dos->CurrentDirectory('C'), "C:\\MENU");
  EXPECT_EQ(state->CurrentPath, "C:\\");

  // Another drive as destination is entered at its root, for the tree
  // chooser to show; the panes' tree and the current drive stay.
  console.Type("d");
  EXPECT_EQ(Select(kDestinationDrive), 'D');
  EXPECT_EQ(state->SelectedDrive, 'D');
  EXPECT_EQ(state->DriveTree.TreeDrive, "C:\\");
  EXPECT_EQ(dos->CurrentDrive(), 'C');
  EXPECT_EQ(dos->CurrentDirectory('C'), "C:\\MENU");
  EXPECT_EQ(dos->CurrentDirectory('D'), "D:\\");
}

TEST_F(DriveChange, RescansTheSameDriveAndFloppiesOthersComeFromTheirCache) {
  struct Case {
    std::string before;  // drives chosen before the new directory appears
    char target;
    bool rescanned;
  };
  for (const Case& c : {Case{"DC", 'D', false}, Case{"AC", 'A', true}, Case{"C", 'C', true}}) {
    SCOPED_TRACE(std::string(1, c.target));
    const std::string name = std::string("NEW") + c.before;
    for (char letter : c.before) {
      console.Type(std::string(1, letter));
      ASSERT_EQ(Select(), letter);
    }
    ASSERT_TRUE(t.Exists(std::string(1, static_cast<char>(c.target - 'A' + 'a')) + "/..") ||
                c.target == 'C');
    t.Dir(std::string(1, static_cast<char>(c.target - 'A' + 'a')) + "/" + name);
    console.Type(std::string(1, c.target));
    ASSERT_EQ(Select(), c.target);
    EXPECT_EQ(TreeHas(std::string{c.target, ':', '\\'} + name), c.rescanned);
  }
}

TEST_F(DriveChange, VanishedDriveIsReportedAndTheOldDirectoryStays) {
  ASSERT_EQ(dos->ChangeDirectory("C:\\MENU"), platform::DosError::kNone);
  console.Type("e").Snap().Key(kEsc);
  EXPECT_EQ(SelectDrive(*state, kChangeToDrive), 27);
  EXPECT_EQ(kit.WindowCount(), 0);
  const std::string message =
      console.snaps().at(0).RowText(22, 1, 80) + console.snaps().at(0).RowText(23, 1, 80);
  EXPECT_NE(message.find("E:\\"), std::string::npos) << message;
  EXPECT_EQ(dos->CurrentDrive(), 'C');
  EXPECT_EQ(dos->CurrentDirectory('C'), "C:\\MENU");
  EXPECT_EQ(state->CurrentPath, "C:\\");
  EXPECT_EQ(state->DriveTree.TreeDrive, "C:\\");
}

TEST_F(DriveChange, DiskSpaceOfAVanishedDriveIsNotReady) {
  console.Type("e").Snap().Key(kEsc);
  ShowDiskSpace(*state);
  const Screen& shown = console.snaps().at(0);
  const std::string message = shown.RowText(22, 1, 80) + shown.RowText(23, 1, 80);
  EXPECT_NE(message.find("\"E\" Drive not ready"), std::string::npos) << message;
  EXPECT_EQ(state->DiskSpaceChooserPosition, 4);
  EXPECT_EQ(state->DriveChooserPosition, 1);
}

// Any DOS but the host's is searched entry by entry.
TEST(DosBranchFigures, CountTheFilesOfTheSearch) {
  fakes::FakeDos dos;
  dos.files = {{"C:\\DOCS\\A.TXT", "12345"}, {"C:\\DOCS\\B.TXT", "678"}, {"C:\\OTHER.TXT", "9"}};
  for (const char* path : {"C:\\DOCS", "C:\\DOCS\\"}) {
    SCOPED_TRACE(path);
    BranchFigures figures;
    ASSERT_EQ(CountBranch(dos, path, {}, figures), platform::DosError::kNone);
    EXPECT_EQ(figures, (BranchFigures{.directories = 0, .files = 2, .bytes = 8}));
  }
}

// A DOS whose disk figures the test chooses.
struct FiguresDos : fakes::FakeDos {
  platform::DiskFigures figures;
  platform::DosError error = platform::DosError::kNone;
  platform::DosError DiskFree(char, platform::DiskFigures& out) override {
    out = figures;
    return error;
  }
};

struct DiskSpace : ::testing::Test {
  DiskSpace() {
    state.MenuSettings.Colours = kDefaultColours;
    InitDefaults(state);
  }
  platform::FakeClock clock{{2026, 12, 20, 0, 10, 30, 0, 0}};
  screenkit::HeadlessConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  FiguresDos dos;
  platform::FakePrinter printer;
  screenkit::ShelfKit kit{console, clock, speaker};
  ShelfState state{Machine{kit, dos, clock, printer}};
};

TEST_F(DiskSpace, FiguresStandUnderEachOtherWithNoDigitLost) {
  struct Case {
    platform::DiskFigures figures;
    std::vector<std::string> rows;  // rows 14, 15 and 17, trimmed
    int col;                        // where they start
  };
  const Case cases[] = {
      {{1'000'000'000, 250'000'000, 300'000'000, 4096},
       {"1,000,000,000 Bytes Total", "  700,000,000 Bytes Used ", "  250,000,000 Bytes Free "},
       28},
      {{5'000'000'000'000, 4'999'999'999'999, 4'999'999'999'999, 4096},
       {"5,000,000,000,000 Bytes Total", "                1 Bytes Used ",
        "4,999,999,999,999 Bytes Free "},
       26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows[0]);
    dos.figures = c.figures;
    console.Key(kEnter).Snap().Key(kEsc);
    ShowDiskSpace(state);
    const Screen& shown = console.snaps().back();
    EXPECT_NE(shown.RowText(12, 16, 64).find("Drive  \"C\"  Disk Space"), std::string::npos);
    const int width = static_cast<int>(c.rows[0].size());
    const int col = c.col;
    EXPECT_EQ(shown.RowText(14, col, col + width - 1), c.rows[0]);
    EXPECT_EQ(shown.RowText(15, col, col + width - 1), c.rows[1]);
    EXPECT_EQ(shown.RowText(17, col, col + width - 1), c.rows[2]);
    EXPECT_EQ(shown.RowText(16, 24, 54), std::string(31, '\xC4'));
    EXPECT_EQ(shown.AttrAt(col, 14), 0x4F);
    kit.CloseWindowsTo(0);
  }
}

// A drive whose figures cannot be had, or whose size is 0, is not ready
// (the message box's own layout, and a drive gone from the host, have tests
// of their own).
TEST_F(DiskSpace, DriveWithoutFiguresIsNotReady) {
  struct Case {
    const char* what;
    platform::DiskFigures figures;
    platform::DosError error;
  };
  const Case cases[] = {
      {"no size", {}, platform::DosError::kNone},
      {"no size but free bytes", {0, 4096, 4096, 512}, platform::DosError::kNone},
      {"figures refused", {1000, 10, 10, 512}, platform::DosError::kPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos.figures = c.figures;
    dos.error = c.error;
    console.Key(kEnter).Snap().Key(kEsc);
    ShowDiskSpace(state);
    const Screen& shown = console.snaps().back();
    // In the error box, from column 31.
    EXPECT_EQ(shown.RowText(23), "\xBA" + std::string(29, ' ') + "\"C\" Drive not ready" +
                                     std::string(30, ' ') + "\xBA");
    kit.CloseWindowsTo(0);
  }
}

TEST(HostDiskFigures, MatchDf) {
  // On a file system of its own that nobody else writes to, the figures
  // must match df's at once.
  test_support::ScratchDrive drive;
  const std::string quiet = drive.Path("quiet");
  mkdir(quiet.c_str(), 0755);
  test_support::AsRoot([&] {
    ASSERT_EQ(mount("tmpfs", quiet.c_str(), "tmpfs", 0, "size=4m"), 0) << strerror(errno);
    test_support::WriteFile(quiet + "/some.dat", std::string(100'000, 'x'));
    platform::Settings settings = drive.DosSettings();
    settings.drives = "C=" + quiet;
    settings.start_directory = quiet;
    platform::HostDos dos(settings);
    const std::string df = "df -B1 --output=size,used,avail " + Quoted(quiet) + " | tail -1";
    uint64_t size = 0, used = 0, avail = 0;
    platform::DiskFigures figures;
    ASSERT_EQ(dos.DiskFree('C', figures), platform::DosError::kNone);
    ASSERT_EQ(std::sscanf(Shell(df).c_str(), "%lu %lu %lu", &size, &used, &avail), 3);
    EXPECT_EQ(figures.total_bytes, size);
    EXPECT_EQ(figures.total_bytes - figures.all_free_bytes, used);
    EXPECT_EQ(figures.free_bytes, avail);
  });
}

// The directory pane's F8 and the free-space line on a host drive.
struct DirectoryInfo : ::testing::Test {
  ~DirectoryInfo() override { chmod(h.Host("DOCS/CLOSED").c_str(), 0755); }
  HostShelfHarness h;
};

TEST_F(DirectoryInfo, RootAndSubdirectoryFiguresMatchFindAndDu) {
  FillBranch(h.tree, "c/DOCS");
  // Root, then DOCS (the second tree entry).
  h.console.Wait(100).Key(kF8).Snap().Key(kEsc).Key(kDown).Key(kF8).Snap().Key(kEsc);
  h.Make();
  EXPECT_EQ(h.Run(), 0);
  ASSERT_EQ(h.console.snaps().size(), 2u);
  struct Case {
    std::string label;
    std::string host_dir;
  };
  const Case cases[] = {{"Current directory    : C:\\", h.Host("")},
                        {"Current Directory    : DOCS", h.Host("DOCS")}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].label);
    const Screen& shown = h.console.snaps()[i];
    const BranchFigures peer = PeerFigures(cases[i].host_dir);
    auto field = [](std::string text) {
      text.resize(20, ' ');
      return text;
    };
    EXPECT_NE(shown.RowText(12, 16, 64).find("Directory Information"), std::string::npos);
    EXPECT_EQ(shown.RowText(14, 22, 21 + static_cast<int>(cases[i].label.size())), cases[i].label);
    EXPECT_EQ(shown.RowText(15, 22, 64),
              "Subdirectories       : " + field(std::to_string(peer.directories)));
    EXPECT_EQ(shown.RowText(16, 22, 64),
              "Total Files          : " + field(FormatNumber(peer.files, 0, 0)));
    EXPECT_EQ(shown.RowText(17, 22, 64),
              "Branch Size          : " + field(FormatNumber(peer.bytes, 0, 1)));
  }
}

TEST_F(DirectoryInfo, MainScreenShowsTheFreeSpaceLine) {
  h.console.Wait(100).Snap();
  EXPECT_EQ(h.Run(), 0);
  const Screen& shown = h.console.snaps().at(0);
  EXPECT_NE(shown.RowText(22, 3, 32).find(" Bytes Free "), std::string::npos);
  EXPECT_EQ(shown.AttrAt(10, 22), 0x1E);
}

TEST_F(DiskSpace, FreeSpaceLineIsCentredInItsFieldAndNeverCut) {
  struct Case {
    uint64_t free;
    int col;
    std::string text;
  };
  const Case cases[] = {
      {0, 5, "      0 Bytes Free       "},
      {1'234'567, 5, "  1,234,567 Bytes Free   "},
      {12'345'678'901'234, 3, " 12,345,678,901,234 Bytes Free "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dos.figures = {c.free * 2, c.free, c.free, 4096};
    kit.ClearRow(22, 0, 0);
    FreeSpaceLine(state);
    kit.Present();
    EXPECT_EQ(kit.screen().RowText(22, c.col, c.col + static_cast<int>(c.text.size()) - 1), c.text);
    EXPECT_EQ(kit.screen().AttrAt(c.col, 22), 0x1E);
  }
}

}  // namespace
}  // namespace shelfwise::testing

namespace shelfwise::testing {
namespace {

constexpr uint16_t kRight = 0x4D00, kF4 = 0x3E00;

// F4 with the tree's own drive reads it again (a directory made meanwhile
// shows), from the file pane as from the directory pane, and ends with the
// focus in the directory pane; F4 left with Esc changes nothing; option
// Space shows the figures.
TEST(DriveKeys, F4RescansIntoTheDirectoryPaneAndSpaceShowsTheDisk) {
  HostShelfHarness h;
  h.Dir("OLD");
  h.console.Wait(100)
      .Key(kRight)
      .Wait(100)
      .Call([&](const Screen&) { h.Dir("NEWDIR"); })
      .Key(kF4)
      .Type("c")
      .Wait(100)
      .Snap()
      .Key(kF4)
      .Key(kEsc)
      .Wait(100)
      .Snap()
      .Call([&](const Screen&) { h.Dir("ANOTHER"); })
      .Key(kF4)
      .Type("c")
      .Wait(100)
      .Snap()
      .Type("s")
      .Key(kEnter)
      .Snap()
      .Key(kEsc);
  EXPECT_EQ(h.Run(), 0);
  ASSERT_EQ(h.console.snaps().size(), 4u);
  const char* expected[] = {"NEWDIR", "NEWDIR", "ANOTHER"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Screen& shown = h.console.snaps()[i];
    std::string tree;
    for (int row = 10; row <= 15; ++row) tree += shown.RowText(row, 4, 32) + "|";
    EXPECT_NE(tree.find(expected[i]), std::string::npos) << tree;
    EXPECT_EQ(shown.Char(3, 9), 0xC9);  // the directory pane's double frame: it has the focus
    EXPECT_NE(shown.RowText(22, 3, 32).find(" Bytes Free "), std::string::npos);
  }
  const Screen& space = h.console.snaps()[3];
  EXPECT_NE(space.RowText(12, 16, 64).find("Drive  \"C\"  Disk Space"), std::string::npos);
  EXPECT_NE(space.RowText(14, 16, 64).find(" Bytes Total"), std::string::npos);
}

}  // namespace
}  // namespace shelfwise::testing

namespace shelfwise::testing {
namespace {

// A drive whose branch search goes on and on: every directory holds one
// more (for 10 seconds, so that a count that cannot be stopped fails
// instead of hanging), and each search takes a while, on the wall clock and
// on the user's.
struct EndlessDos : fakes::FakeDos {
  explicit EndlessDos(platform::FakeClock& c) : clock(c) {}
  platform::FakeClock& clock;
  int searches = 0;
  platform::DosError FindFirst(const std::string& pattern, uint8_t mask, platform::FindState& state,
                               platform::FindData& found) override {
    if (!(mask & platform::kAttrSystem)) return FakeDos::FindFirst(pattern, mask, state, found);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clock.Advance(20);
    state = {};
    if (++searches > 500) return platform::DosError::kNoMoreFiles;
    platform::FindData sub;
    sub.name = "SUB";
    sub.attr = platform::kAttrDirectory;
    state.matches = {sub};
    return FindNext(state, found);
  }
};

TEST(DirectoryInfoStop, EscStopsTheCountAndMarksTheFiguresPartial) {
  platform::FakeClock clock{{2026, 12, 20, 0, 10, 30, 0, 0}};
  screenkit::HeadlessConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  EndlessDos dos{clock};
  platform::FakePrinter printer;
  screenkit::ShelfKit kit{console, clock, speaker};
  ShelfState state{Machine{kit, dos, clock, printer}};
  state.MenuSettings.Colours = kDefaultColours;
  InitDefaults(state);
  state.DriveTree.TreePaths = {"C:\\"};
  state.DriveTree.TreeLines = {std::string("C:\\").append(23, ' ')};
  state.TreePane.PaneCurrent = 1;
  console.Wait(1).Key(kEsc).Snap().Key(kEsc);
  ShowDirectoryInfo(state);
  ASSERT_EQ(console.snaps().size(), 1u);
  const Screen& shown = console.snaps()[0];
  EXPECT_NE(shown.RowText(12, 16, 64).find("Directory Information (partial)"), std::string::npos);
  const uint64_t directories = std::stoull(shown.RowText(15, 45, 64));
  EXPECT_GE(directories, 1u);
  EXPECT_EQ(shown.RowText(16, 45, 64), "0                   ");
}

}  // namespace
}  // namespace shelfwise::testing
