// Locate: the name matching, the search over the drive tree checked against
// `find -iname` on a host fixture, where it refuses to go, and whole runs of
// the file manager through the prompt, the search window, Continue, View and
// Switch.
#include "shelfwise/commands/locate.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/find.h"
#include "platform/dos/host_dos.h"
#include "platform/settings.h"
#include "shelfwise/commands/locate_search.h"
#include "shelfwise/host_calls.h"
#include "shelfwise/host_shelf_harness.h"
#include "shelfwise/panes/directory_pane.h"
#include "shelfwise/panes/tree_lines.h"
#include "shelfwise/panes/tree_walk.h"
#include "shelfwise/services/services.h"
#include "support/run_as.h"
#include "support/scratch_dir.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kBackspace = 0x0E08,
                   kF2 = 0x3C00;
constexpr uint8_t kHigh = 0x4F;  // colour 2 on 7

TEST(LocateNames, DosNameOrHostNameWithoutCase) {
  struct Case {
    const char* pattern;
    const char* dos;
    const char* host;
    bool match;
  };
  const Case cases[] = {
      {"*.BAK", "A.BAK", "a.bak", true},
      {"*.BAK", "A.BAT", "a.bat", false},
      {"README", "README", "readme", true},
      {"README", "README.TXT", "README.TXT", false},  // no dot: no extension
      {"README.*", "README.TXT", "readme.txt", true},
      {"README.*", "README", "readme", true},
      {"*.MARKDOWN", "NOTES~1.MAR", "notes.markdown", true},  // by the host name
      {"*.MARKDOWN", "NOTES~1.MAR", "notes.md", true},        // DOS keeps three letters
      {"*.TXT", "ANNUAL~1.TXT", "Annual Report.txt", true},
      {"ANNUAL*.TXT", "ANNUAL~1.TXT", "Annual Report.txt", true},
      {"*REPORT.TXT", "ANNUAL~1.TXT", "Annual Report.txt", true},  // host name only
      {"*REPORT.TXT", "ANNUAL~1.OLD", "Annual Report.txt.old", false},
      {"?.TXT", "AB.TXT", "ab.txt", false},
      {"A?C.*", "ABC.D", "abc.d", true},
      {"*A*B*", "X.Y", "xaxxbx.y", true},
      {"*A*B", "X", "x", true},  // DOS: "*" fills the name, no dot: no extension,
      {"*A*B", "X.Y", "xaxxbx.y", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.dos + " / " + c.host);
    platform::FindData f;
    f.name = c.dos;
    f.host_name = c.host;
    EXPECT_EQ(LocateNameMatches(c.pattern, platform::FcbPattern(c.pattern), f), c.match);
  }
}

// The lines a command writes to its standard output.
std::set<std::string> OutputLines(const std::string& command) {
  std::set<std::string> lines;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return lines;
  char buf[4096];
  while (fgets(buf, sizeof buf, p) != nullptr) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.insert(line);
  }
  pclose(p);
  return lines;
}

// A drive C on a scratch directory with its walked tree.
struct LocateDrive : ::testing::Test {
  LocateDrive() {
    platform::Settings settings;
    settings.drives = "C=" + dir.path();
    settings.start_directory = dir.path();
    dos = std::make_unique<platform::HostDos>(settings);
  }
  void Walk() {
    DriveWalk walk;
    ASSERT_FALSE(Failed(WalkDrive(*dos, 'C', {}, walk)));
    FillTree(std::move(walk.paths), tree);
    tree.TreeDrive = "C:\\";
  }
  // The host paths of every match, relative to the drive root; the tree
  // entries of the matches must come in tree order.
  std::multiset<std::string> Located(const std::string& pattern) {
    std::multiset<std::string> found;
    LocateSearch search(*dos, tree, pattern);
    int last_entry = 0;
    for (LocateMatch m; search.Next(m);) {
      EXPECT_GE(m.entry, last_entry) << m.FullName();
      last_entry = m.entry;
      std::string host;
      EXPECT_FALSE(Failed(dos->ResolvePath(m.FullName(), host))) << m.FullName();
      found.insert(host.substr(dir.path().size() + 1));
    }
    return found;
  }
  std::multiset<std::string> Find(const std::string& glob) {
    std::multiset<std::string> found;
    for (const std::string& line :
         OutputLines("cd '" + dir.path() + "' && find . -xdev -type f -iname '" + glob + "'")) {
      found.insert(line.substr(2));
    }
    return found;
  }

  test_support::KeepWorkingDirectory keep_cwd;
  test_support::ScratchDir dir;
  std::unique_ptr<platform::HostDos> dos;
  DriveTreeRecord tree;
};

TEST_F(LocateDrive, FindsWhatFindFindsHiddenSystemAndLongNamesIncluded) {
  dir.Dir("docs");
  dir.Dir("docs/Old Reports");
  dir.Dir(".hidden dir");
  dir.Dir("src");
  dir.File("readme.txt");
  dir.File("README");
  dir.File("docs/Annual Report 2024.TXT");
  dir.File("docs/notes.markdown");
  dir.File("docs/Old Reports/q1.txt");
  dir.File("docs/Old Reports/readme");
  dir.File(".hidden dir/.secret.txt");
  dir.File(".profile.txt");
  dir.File("src/main.c");
  dir.File("src/IO.SYS");
  dir.File("src/data1.csv");
  dir.File("src/Data22.csv");
  // System and hidden by their DOS attributes where the file system keeps them.
  if (dir.TakesXattrs()) {
    ASSERT_FALSE(Failed(
        dos->SetAttributes("C:\\SRC\\IO.SYS", platform::kAttrSystem | platform::kAttrHidden)));
    ASSERT_FALSE(Failed(dos->SetAttributes("C:\\README.TXT", platform::kAttrSystem)));
  }
  Walk();
  const struct {
    const char* pattern;
    const char* glob;
  } cases[] = {
      {"*.TXT", "*.txt"},           {"*.MARKDOWN", "*.markdown"}, {"README", "readme"},
      {"IO.SYS", "io.sys"},         {"DATA?.CSV", "data?.csv"},   {"Q1.TXT", "q1.txt"},
      {"NOTHING.AT", "nothing.at"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Located(c.pattern), Find(c.glob));
  }
  EXPECT_EQ(Located("*.TXT").size(), 5u);  // the fixture's own check: find saw them all
}

// Every match with its place, as one reading of the directories gives them.
std::vector<std::string> Matches(platform::Dos& dos, const DriveTreeRecord& tree,
                                 const std::string& pattern, LocateReading reading) {
  std::vector<std::string> out;
  LocateSearch search(dos, tree, pattern, reading);
  for (LocateMatch m; search.Next(m);) {
    out.push_back(std::to_string(m.entry) + " " + m.FullName() + " " + m.host_name);
  }
  return out;
}

TEST_F(LocateDrive, HostDirectoriesGiveWhatTheDosSearchGives) {
  dir.Dir("Mixed Case Dir");
  dir.File("README");
  dir.File("readme");  // the same DOS name: one of them takes an alias
  dir.File("Mixed Case Dir/Long File Name.txt");
  dir.File("Mixed Case Dir/long file name.TXT");
  dir.File("Mixed Case Dir/.dot.txt");
  dir.File("Mixed Case Dir/a.txtx");  // its DOS name ends in .TXT
  dir.Link("README", "link.txt");
  dir.Link("Mixed Case Dir", "dirlink.txt");
  dir.Link("nowhere", "dangling.txt");
  ASSERT_EQ(mkfifo(dir.Path("fifo.txt").c_str(), 0644), 0);
  Walk();
  for (const char* pattern : {"*.TXT", "README", "README*.*", "LONG*.*", "*.*", "A*.TXT"}) {
    SCOPED_TRACE(pattern);
    const auto dos = Matches(*this->dos, tree, pattern, LocateReading::kDosSearch);
    EXPECT_EQ(Matches(*this->dos, tree, pattern, LocateReading::kHostDirectories), dos);
    EXPECT_FALSE(dos.empty());
  }
  // Links to files are found; links to directories, dangling links and FIFOs are not.
  const auto txt = Matches(*dos, tree, "*.TXT", LocateReading::kHostDirectories);
  EXPECT_EQ(txt.size(), 5u) << ::testing::PrintToString(txt);
}

TEST_F(LocateDrive, StaysOnTheDriveAndSearchesEachDirectoryOnce) {
  test_support::ScratchDir outside;
  outside.File("away.txt");
  dir.Dir("a");
  dir.File("a/here.txt");
  dir.Link(outside.path(), "b");
  Walk();
  // A tree read from an old cache file: B was a directory then, GONE has
  // gone, and A is listed twice.
  tree.TreePaths = {"C:\\", "C:\\A", "C:\\GONE", "C:\\A", "C:\\B"};
  tree.TreeLines.resize(tree.TreePaths.size());
  EXPECT_EQ(Located("*.TXT"), (std::multiset<std::string>{"a/here.txt"}));
}

// A local file system mounted inside the drive is searched; a pseudo one is
// listed in the tree and never read, whether the tree came from its walk or
// from a cache file that names directories inside it; a directory
// bind-mounted into itself is searched once.
TEST_F(LocateDrive, SearchesLocalMountsButNeitherPseudoOnesNorADirectoryTwice) {
  dir.Dir("mnt");
  dir.Dir("procfs");
  dir.Dir("a");
  dir.Dir("a/loop");
  dir.File("a/here.txt");
  test_support::AsRoot([&] {
    ASSERT_EQ(mount("none", dir.Path("mnt").c_str(), "tmpfs", 0, "size=1m"), 0) << strerror(errno);
    const int proc = test_support::MountProc(dir.Path("procfs"));
    ASSERT_EQ(proc, 0) << strerror(proc);
    ASSERT_EQ(mount(dir.Path("a").c_str(), dir.Path("a/loop").c_str(), nullptr, MS_BIND, nullptr),
              0)
        << strerror(errno);
    // Made afresh after the mounts: a directory it held open would still
    // look at the host beneath them.
    platform::Settings settings;
    settings.drives = "C=" + dir.path();
    settings.start_directory = dir.path();
    dos = std::make_unique<platform::HostDos>(settings);
    dir.Dir("mnt/sub");
    dir.File("mnt/sub/inside.txt");
    dir.File("mnt/top.txt");
    Walk();
    ASSERT_NE(std::find(tree.TreePaths.begin(), tree.TreePaths.end(), "C:\\PROCFS"),
              tree.TreePaths.end());
    EXPECT_EQ(Located("*.TXT"),
              (std::multiset<std::string>{"a/here.txt", "mnt/sub/inside.txt", "mnt/top.txt"}));
    EXPECT_EQ(Matches(*dos, tree, "*.TXT", LocateReading::kDosSearch),
              Matches(*dos, tree, "*.TXT", LocateReading::kHostDirectories));
    for (const char* in_proc : {"MEMINFO", "CPUINFO", "OSTYPE"}) {
      EXPECT_TRUE(Located(in_proc).empty()) << in_proc;
    }
    // A tree from a cache file with directories inside proc.
    tree.TreePaths = {"C:\\", "C:\\PROCFS\\SYS\\KERNEL", "C:\\PROCFS\\SYS", "C:\\MNT\\SUB"};
    tree.TreeLines.resize(tree.TreePaths.size());
    EXPECT_EQ(Located("*"), (std::multiset<std::string>{"mnt/sub/inside.txt"}));
  });
}

// A directory swapped for another (from outside the drive) after the walk
// is not searched: nothing of the other is found.
TEST_F(LocateDrive, ADirectorySwappedSinceTheWalkIsNotSearched) {
  test_support::ScratchDir outside;
  outside.Dir("intruder");
  outside.File("intruder/away.txt");
  dir.Dir("a");
  dir.File("a/here.txt");
  dir.File("top.txt");
  Walk();
  Disarm disarm;
  bool swapped = false;
  // Whichever way the directory is opened.
  on_openat = on_open = [&](const char* name) {
    if (!std::string_view(name).ends_with("/a")) return false;
    swapped = rename(dir.Path("a").c_str(), outside.Path("old_a").c_str()) == 0 &&
              rename(outside.Path("intruder").c_str(), dir.Path("a").c_str()) == 0;
    on_openat = on_open = nullptr;
    return true;
  };
  EXPECT_EQ(Located("*.TXT"), (std::multiset<std::string>{"top.txt"}));
  EXPECT_TRUE(swapped);
}

TEST_F(LocateDrive, TheStopCheckEndsASearchWithoutMatches) {
  dir.Dir("a");
  dir.Dir("b");
  dir.File("b/found.txt");
  Walk();
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    LocateSearch search(*dos, tree, "*.TXT");
    int asked = 0;
    search.SetStopCheck([&] { return ++asked, stop; }, 1);
    LocateMatch m;
    EXPECT_EQ(search.Next(m), !stop);
    EXPECT_EQ(search.stopped(), stop);
    EXPECT_FALSE(search.Next(m));
    EXPECT_EQ(asked, stop ? 1 : 2);  // the root and A, not the directory of the match
  }
}

TEST(LocateOtherFileSystems, ProcBelowARootDriveIsNotSearched) {
  struct stat root {
  }, proc{};
  if (stat("/", &root) != 0 || stat("/proc/meminfo", &proc) != 0 || root.st_dev == proc.st_dev) {
    GTEST_SKIP() << "no /proc of its own here";
  }
  platform::Settings settings;
  settings.drives = "C=/";
  platform::HostDos dos(settings);
  DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  tree.TreePaths = {"C:\\", "C:\\PROC"};
  tree.TreeLines.resize(2);
  LocateSearch search(dos, tree, "MEMINFO");
  LocateMatch m;
  EXPECT_FALSE(search.Next(m)) << m.FullName();
}

// The whole file manager on a drive with a tree longer than the pane.
struct LocateRun : ::testing::Test {
  LocateRun() {
    h.File("ROOT.TXT", "r");
    h.File("ROOT.BAK", "b");
    for (char c = 'A'; c <= 'P'; ++c) h.Dir(std::string("D") + c);
    h.File("DP/WAY.TXT", "way");
    for (int i = 0; i < 14; ++i) h.File("DP/F" + std::to_string(10 + i) + ".DAT", "x");
    h.File("DA/ZZ.TXT", "zz");
  }
  HostShelfHarness h;
};

TEST_F(LocateRun, PromptSearchWindowContinueAndTheEndLines) {
  h.console.Key(kRight).Type("l").Snap();
  h.console.Type("*.txt").Key(kEnter).Snap();    // C:\ROOT.TXT
  h.console.Type("c").Snap();                    // C:\DA\ZZ.TXT
  h.console.Key(kEnter).Snap();                  // C:\DP\WAY.TXT
  h.console.Key(kEnter).Snap().Key(kEnter);      // the end
  h.console.Key(kF2).Snap().Key(kEnter).Snap();  // offered again
  h.console.Key(kEsc).Type("l");
  for (int i = 0; i < 5; ++i) h.console.Key(kBackspace);
  h.console.Type("*.zip").Key(kEnter).Snap().Key(kEnter).Key(kEsc);
  h.Run();
  const auto& snaps = h.console.snaps();
  ASSERT_EQ(snaps.size(), 8u);
  EXPECT_EQ(snaps[0].RowText(21, 19, 61), "\xCD Locate a file anywhere on current drive \xCD");
  EXPECT_EQ(snaps[0].RowText(23, 6, 73),
            "Enter a full or partial name of the file to find ===>   " + std::string(12, ' '));
  const Screen& first = snaps[1];
  EXPECT_EQ(first.RowText(1, 31, 49), "File Search Program");
  EXPECT_EQ(first.AttrAt(31, 1), 0x0E);
  EXPECT_EQ(first.Char(1, 2), 0xD5);
  EXPECT_EQ(first.Char(80, 20), 0xBE);
  EXPECT_EQ(first.RowText(19, 2, 78), " Found ===>  C:\\ROOT.TXT" + std::string(53, ' '));
  EXPECT_EQ(first.AttrAt(2, 19), kHigh);
  EXPECT_EQ(first.RowText(23, 12, 69),
            "  (C)ontinue search     (V)iew file     (S)witch to file  ");
  EXPECT_EQ(first.RowText(17, 3, 78), std::string(76, ' '));
  EXPECT_EQ(snaps[2].RowText(19, 15, 31), "C:\\DA\\ZZ.TXT     ");
  EXPECT_EQ(snaps[2].RowText(17, 3, 14), "C:\\ROOT.TXT ");
  EXPECT_EQ(snaps[3].RowText(19, 15, 31), "C:\\DP\\WAY.TXT    ");
  EXPECT_EQ(snaps[3].RowText(16, 3, 14), "C:\\ROOT.TXT ");
  EXPECT_EQ(snaps[3].RowText(17, 3, 15), "C:\\DA\\ZZ.TXT ");
  EXPECT_EQ(snaps[4].RowText(23, 30, 50), "No more matches found");
  EXPECT_EQ(snaps[4].RowText(25, 28, 52), "Press any key to continue");
  // The pattern is offered again.
  EXPECT_EQ(snaps[5].RowText(23, 62, 73), "*.TXT       ");
  EXPECT_EQ(snaps[6].RowText(19, 15, 31), "C:\\ROOT.TXT      ");
  EXPECT_EQ(snaps[7].RowText(23, 32, 47), "No matches found");
  EXPECT_EQ(h.speaker.plays(), 2);  // the warning before each end line
}

TEST_F(LocateRun, EscOrAnEmptyPatternEndsAtOnce) {
  // Esc at the prompt (the pattern typed is not remembered, so the next
  // prompt comes empty and Enter searches nothing), then Esc at a match.
  h.console.Key(kRight).Type("l*.bak").Key(kEsc).Snap();
  h.console.Type("l").Key(kEnter).Snap();
  h.console.Type("l*.bak").Key(kEnter).Key(kEsc).Snap().Key(kEsc);
  h.Run();
  const auto& snaps = h.console.snaps();
  ASSERT_EQ(snaps.size(), 3u);
  for (const Screen& s : snaps) {
    EXPECT_NE(s.RowText(1, 31, 49), "File Search Program");
    EXPECT_EQ(s.RowText(21, 1, 80).find("Locate a file"), std::string::npos);
  }
  EXPECT_EQ(h.state->RememberedLocate, "*.BAK");
  EXPECT_EQ(h.speaker.plays(), 0);  // no end line was reached
}

TEST_F(LocateRun, SwitchPutsBothPanesOnTheFile) {
  h.console.Key(kRight).Type("l*.txt").Key(kEnter).Type("ccs").Snap().Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 1u);
  const Screen& s = h.console.snaps()[0];
  // DP is entry 17 of the tree: it stands on the pane's last line, marked.
  EXPECT_NE(s.RowText(20, 4, 32).find("DP"), std::string::npos);
  EXPECT_EQ(s.Char(32, 20), 0x10);
  // WAY.TXT is the last of 15 files: highlighted on the pane's last line.
  EXPECT_EQ(s.RowText(20, 36, 47), "WAY     .TXT");
  EXPECT_EQ(s.AttrAt(36, 20), kHigh);
  EXPECT_EQ(s.AttrAt(36, 19), 0x1E);
  EXPECT_NE(s.RowText(8, 3, 33).find("C:\\DP\\*.*"), std::string::npos);
  EXPECT_EQ(h.state->CurrentPath, "C:\\DP\\");
  EXPECT_EQ(h.state->ListedPath, "C:\\DP\\");
  EXPECT_EQ(h.state->FilePane.PaneCurrent, 15);
  EXPECT_EQ(h.state->FilePane.PaneTop, 5);
  EXPECT_EQ(h.state->LocateChooserPosition, 3);
}

TEST_F(LocateRun, SwitchToAFileTheFilterHidesExplainsAndGoesOn) {
  h.console.Key(kRight).Type("f");
  for (int i = 0; i < 3; ++i) h.console.Key(kBackspace);
  h.console.Type("*.bak").Key(kEnter);
  h.console.Type("l*.txt").Key(kEnter).Type("s").Snap().Key(kEnter).Snap().Key(kEsc);
  h.Run();
  const auto& snaps = h.console.snaps();
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_NE(snaps[0].RowText(23, 2, 79).find("The file filter *.BAK does not list ROOT.TXT"),
            std::string::npos);
  // The search window is still there, and the next match is offered.
  EXPECT_EQ(snaps[1].RowText(1, 31, 49), "File Search Program");
  EXPECT_EQ(snaps[1].RowText(19, 15, 31), "C:\\DA\\ZZ.TXT     ");
  EXPECT_EQ(snaps[1].RowText(17, 3, 14), "C:\\ROOT.TXT ");
  EXPECT_EQ(h.state->ListedPath, "C:\\");
}

TEST_F(LocateRun, ViewShowsTheMatchAndComesBackToIt) {
  ShelfState& s = h.Make();
  InitDefaults(s);
  s.MenuSettings.Colours = kDefaultColours;
  LoadTree(s, "C:\\");
  std::vector<std::string> viewed;
  h.console.Type("*.txt").Key(kEnter).Type("ccv").Snap().Key(kEnter).Type("c").Key(kEsc);
  LocateFile(s, [&](ShelfState&, const std::string& name) { viewed.push_back(name); });
  EXPECT_EQ(viewed, (std::vector<std::string>{"C:\\DP\\WAY.TXT", "C:\\DP\\WAY.TXT"}));
  ASSERT_EQ(h.console.snaps().size(), 1u);
  const Screen& back = h.console.snaps()[0];
  EXPECT_EQ(back.RowText(19, 15, 31), "C:\\DP\\WAY.TXT    ");
  EXPECT_EQ(back.RowText(23, 12, 69), "  (C)ontinue search     (V)iew file     (S)witch to file  ");
  EXPECT_EQ(back.AttrAt(37, 23), 0x0F);  // View stays the highlighted choice
  EXPECT_EQ(s.RememberedLocate, "*.TXT");
}

}  // namespace
}  // namespace shelfwise::testing
