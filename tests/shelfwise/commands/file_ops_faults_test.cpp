// Faults put in the way of Copy, Move and Delete, each run through the keys
// of the program on real host directories and judged the same way after it:
// every source is intact where it was, or gone with its copy whole at the
// target (bytes compared); no target is partial and no temporary name is
// left. A disk that fills is a small tmpfs (mounted as root in a mount
// namespace of the test's own, support/run_as.h); what the host cannot be
// made to do on cue (a file vanishing mid-group, another program filling the
// disk while a copy runs) comes from the host calls below, which this
// program takes in place of the C library's and which pass through unless a
// test arms them.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shelfwise/host_calls.h"
#include "shelfwise/host_shelf_harness.h"
#include "support/ordinary_user.h"
#include "support/run_as.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kDown = 0x5000, kUp = 0x4800,
                   kSpace = 0x3920, kF2 = 0x3C00;

// True when the last name of `path` (a path, or a name in its directory) is `name`.
bool LastNameIs(const char* path, const std::string& name) {
  const char* slash = std::strrchr(path, '/');
  return name == (slash != nullptr ? slash + 1 : path);
}

// The files below a host directory, by their paths relative to it, with
// their bytes (a link: "-> target"); directories themselves are not listed.
using Files = std::map<std::string, std::string>;

void Collect(const std::string& root, const std::string& rel, Files& out) {
  DIR* d = opendir((rel.empty() ? root : root + "/" + rel).c_str());
  if (d == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      names.emplace_back(e->d_name);
    }
  }
  closedir(d);
  for (const std::string& name : names) {
    const std::string r = rel.empty() ? name : rel + "/" + name;
    const std::string host = root + "/" + r;
    struct stat st {};
    if (lstat(host.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      Collect(root, r, out);
    } else if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = readlink(host.c_str(), target, sizeof target);
      out[r] = "-> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    } else {
      out[r] = test_support::ReadFile(host);
    }
  }
}

Files FilesBelow(const std::string& root) {
  Files out;
  Collect(root, "", out);
  return out;
}

// How the files of a run came out, added up over every run of this program.
struct Outcome {
  int intact = 0;       // still where they were, with their bytes
  int whole = 0;        // gone from there, their copy whole at the target
  int partial = 0;      // a target whose bytes differ from its source's
  int lost = 0;         // gone from the source with no whole copy
  int temporaries = 0;  // temporary names left in a target
};
Outcome totals;
int runs = 0;

// Judges every file that was below `from` before the run (`before`): each
// is intact there, or its copy below `to` is whole; a copy below `to` that
// exists is whole in every case. `gone` are files the fault itself removed:
// they may be nowhere, but no target of theirs may exist. `to` may be "".
Outcome Judge(const Files& before, const std::string& from, const std::string& to,
              const std::set<std::string>& gone = {}) {
  Outcome o;
  const Files now = FilesBelow(from);
  const Files there = to.empty() ? Files{} : FilesBelow(to);
  for (const auto& [rel, bytes] : before) {
    const auto here = now.find(rel);
    const auto copy = there.find(rel);
    if (copy != there.end() && (copy->second != bytes || gone.contains(rel))) ++o.partial;
    if (here != now.end()) {
      if (here->second == bytes) {
        ++o.intact;
      } else {
        ++o.partial;
        ADD_FAILURE() << rel << " changed at its source";
      }
    } else if (copy != there.end() && copy->second == bytes) {
      ++o.whole;
    } else if (!gone.contains(rel)) {
      ++o.lost;
      ADD_FAILURE() << rel << " is lost";
    }
  }
  for (const auto& [rel, bytes] : there) {
    if (rel.find(".swcopy-") != std::string::npos) {
      ++o.temporaries;
      ADD_FAILURE() << "temporary left: " << rel;
    }
  }
  EXPECT_EQ(o.partial, 0);
  ++runs;
  totals.intact += o.intact;
  totals.whole += o.whole;
  totals.partial += o.partial;
  totals.lost += o.lost;
  totals.temporaries += o.temporaries;
  return o;
}

// The figures of every fault run of this program, printed at its end.
class Figures : public ::testing::Environment {
 public:
  void TearDown() override {
    if (runs == 0) return;
    std::printf(
        "fault runs: %d; sources intact %d, copies whole %d, partial targets %d, lost %d, "
        "temporaries left %d\n",
        runs, totals.intact, totals.whole, totals.partial, totals.lost, totals.temporaries);
  }
};
[[maybe_unused]] ::testing::Environment* const figures =
    ::testing::AddGlobalTestEnvironment(new Figures);

// A small tmpfs on a host directory for the length of a test.
class SmallDisk {
 public:
  SmallDisk(const std::string& dir, const char* size) : dir_(dir) {
    mkdir(dir.c_str(), 0755);
    mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", 0, size) == 0;
  }
  ~SmallDisk() {
    // Detached: the program's current directory may still be on it.
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string dir_;
  bool mounted_ = false;
};

// What another program does to a disk: writes until it is full.
void FillDisk(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {}
  close(fd);
}

void Play(HostShelfHarness& h, const std::vector<uint16_t>& keys) {
  for (const uint16_t k : keys) h.console.Key(k);
}

TEST(FileOpsFaults, TheDiskFillsWhileACopyRuns) {
  test_support::AsRoot([&] {
    // Another program fills D: as the first file's bytes start to go: that
    // file fails with 4 and leaves nothing; the user frees the space and goes
    // on (the group), or ends the copy with Esc (the directory).
    struct Case {
      const char* what;
      std::vector<uint16_t> keys;
      uint16_t answer;
      std::string from, to;  // host directories below C and below D's root
    };
    const Case cases[] = {
        {"tagged files",
         {kDown, kDown, kRight, kSpace, kSpace, kSpace, 'c', 'd', kEnter, 't', kF2},
         kSpace,
         "SRC",
         ""},
        {"a directory", {kDown, 'c', 'd', kEnter}, kEsc, "BOX", "BOX"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Disarm disarm;
      HostShelfHarness h;
      test_support::ScratchDir d_root;
      SmallDisk disk(d_root.Path("d"), "size=1m");
      ASSERT_TRUE(disk.mounted()) << strerror(errno);
      h.more_drives = ";D=" + d_root.Path("d");
      // Tree: C:\, BOX, MENU or C:\, MENU, SRC.
      const std::string dir = c.from + "/";
      h.Dir(c.from);
      h.File(dir + "A.DAT", std::string(300 * 1024, 'a'));
      h.File(dir + "B.DAT", std::string(100 * 1024, 'b'));
      h.File(dir + "C.DAT", std::string(5000, 'c'));
      const Files before = FilesBelow(h.Host(c.from));
      const std::string filler = d_root.Path("d/FILLER");
      on_copy_range = [&](const char*) {
        FillDisk(filler);
        return true;
      };
      Play(h, c.keys);
      h.console.Snap().Call([&](const Screen&) { unlink(filler.c_str()); });
      h.console.Key(kSpace).Key(c.answer);
      h.Run();
      ASSERT_FALSE(h.console.snaps().empty());
      EXPECT_NE(ErrorLine(h.console.snaps()[0]).find("Destination disk is full"), std::string::npos)
          << ErrorLine(h.console.snaps()[0]);
      const std::string target = d_root.Path(c.to.empty() ? "d" : "d/" + c.to);
      const Outcome o = Judge(before, h.Host(c.from), target);
      EXPECT_EQ(o.intact, 3);
      EXPECT_FALSE(test_support::Exists(target + "/A.DAT"));
      // Going on copies the rest whole; Esc copies nothing more.
      EXPECT_EQ(test_support::Exists(target + "/B.DAT"), c.answer != kEsc);
      EXPECT_EQ(test_support::Exists(target + "/C.DAT"), c.answer != kEsc);
    }
  });
}

TEST(FileOpsFaults, TheDiskFillsWhileAMoveRuns) {
  test_support::AsRoot([&] {
    // C:\SMALL is another host file system of 64 KB: a move there copies, and
    // BIG.DAT does not fit. It stays whole where it was; A.TXT moves whole.
    Disarm disarm;
    HostShelfHarness h;
    SmallDisk disk(h.Host("SMALL"), "size=64k");
    ASSERT_TRUE(disk.mounted()) << strerror(errno);
    h.Dir("FROM");
    h.File("FROM/A.TXT", std::string(1000, 'a'));
    h.File("FROM/BIG.DAT", std::string(256 * 1024, 'b'));
    const Files before = FilesBelow(h.Host("FROM"));
    // Tree: C:\, FROM, MENU, SMALL; both tagged, moved to SMALL.
    Play(h, {kDown, kRight, kSpace, kSpace, 'm', kDown, kDown, kEnter, 't', kF2});
    h.console.Snap().Key(kSpace).Key(kSpace);
    h.Run();
    ASSERT_FALSE(h.console.snaps().empty());
    EXPECT_NE(ErrorLine(h.console.snaps()[0]).find("Destination disk is full"), std::string::npos)
        << ErrorLine(h.console.snaps()[0]);
    Judge(before, h.Host("FROM"), h.Host("SMALL"));
    EXPECT_EQ(h.Read("FROM/BIG.DAT"), before.at("BIG.DAT"));
    EXPECT_FALSE(test_support::Exists(h.Host("SMALL/BIG.DAT")));
  });
}

TEST(FileOpsFaults, ASourceThatVanishesMidGroupStopsOnlyItself) {
  // A, B and C tagged; B is removed by someone else as soon as A's turn
  // comes. B's failure is shown (2), any key goes on, and A and C are done.
  struct Case {
    const char* what;
    uint16_t option;
    Fault* call;  // the host call of A's turn
    bool copies, keeps_sources;
  };
  const Case cases[] = {
      {"copy", 'c', &on_copy_range, true, true},
      {"move", 'm', &on_rename, true, false},
      {"delete", 'd', &on_unlink, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Disarm disarm;
    HostShelfHarness h;
    h.Dir("DEST");
    h.Dir("SRC");
    for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) h.File(std::string("SRC/") + n, n);
    const Files before = FilesBelow(h.Host("SRC"));
    const std::string victim = h.Host("SRC/B.TXT");
    *c.call = [&, copy = c.option == 'c'](const char* path) {
      if (!copy && (path == nullptr || !LastNameIs(path, "A.TXT"))) return false;
      unlink(victim.c_str());
      return true;
    };
    // Tree: C:\, DEST, MENU, SRC. Copy asks for the drive, then the
    // directory (from SRC); Move for the directory; Delete for neither.
    std::vector<uint16_t> keys = {kDown, kDown, kDown, kRight, kSpace, kSpace, kSpace, c.option};
    if (c.option == 'c') keys.push_back('c');
    if (c.option != 'd') keys.insert(keys.end(), {kUp, kUp, kEnter});
    keys.insert(keys.end(), {'t', kF2});
    Play(h, keys);
    h.console.Snap().Key(kSpace).Key(kSpace);
    h.Run();
    ASSERT_FALSE(h.console.snaps().empty());
    EXPECT_NE(ErrorLine(h.console.snaps()[0]).find("B.TXT"), std::string::npos)
        << ErrorLine(h.console.snaps()[0]);
    // What Delete was asked to remove may be gone; what vanished is gone everywhere.
    const std::set<std::string> gone = c.copies ? std::set<std::string>{"B.TXT"}
                                                : std::set<std::string>{"A.TXT", "B.TXT", "C.TXT"};
    const Outcome o = Judge(before, h.Host("SRC"), c.copies ? h.Host("DEST") : "", gone);
    EXPECT_EQ(o.intact, c.keeps_sources ? 2 : 0);
    for (const char* n : {"A.TXT", "C.TXT"}) {
      EXPECT_EQ(test_support::Exists(h.Host(std::string("DEST/") + n)), c.copies) << n;
      EXPECT_EQ(test_support::Exists(h.Host(std::string("SRC/") + n)), c.keeps_sources) << n;
    }
  }
}

TEST(FileOpsFaults, AReadOnlyFileDeepInADirectoryKeepsTheWholeDirectory) {
  // The read-only file comes last in any order of the walk: a removal that
  // checked as it went would have taken everything else first.
  HostShelfHarness h;
  h.Dir("BOX");
  h.Dir("BOX/.git");
  h.File("BOX/.git/HEAD", "ref");
  h.Dir("BOX/A");
  h.Dir("BOX/Z");
  h.Dir("BOX/Z/ZZ");
  for (const char* n : {"BOX/ONE.TXT", "BOX/.hidden", "BOX/A/TWO.TXT", "BOX/Z/THREE.TXT"}) {
    h.File(n, n);
  }
  h.File("BOX/Z/ZZ/ZZZ.TXT", "read-only");
  ASSERT_EQ(chmod(h.Host("BOX/Z/ZZ/ZZZ.TXT").c_str(), 0444), 0);
  const Files before = FilesBelow(h.Host("BOX"));
  h.console.Key(kDown).Type("d").Type("y").Type("y").Snap().Key(kEsc);
  h.Run();
  ASSERT_FALSE(h.console.snaps().empty());
  EXPECT_NE(ErrorLine(h.console.snaps()[0]).find("File access to ZZZ.TXT denied"),
            std::string::npos)
      << ErrorLine(h.console.snaps()[0]);
  EXPECT_EQ(Judge(before, h.Host("BOX"), "").intact, static_cast<int>(before.size()));
}

TEST(FileOpsFaults, ADirectoryWithoutWritePermissionRefusesAndKeepsEverything) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;  // tree: C:\, BOX, IN, DEST, LOCKED, MENU
    const char* message;
  };
  const Case cases[] = {
      {"a copy into it",
       {kDown, kRight, 'c', 'c', kDown, kDown, kDown, kEnter, 'h', kF2},
       "File access to A.TXT denied"},
      // Checked for the whole group before any file moves.
      {"a move out of it",
       {kDown, kDown, kDown, kDown, kRight, 'm', kUp, kEnter, 'h', kF2},
       "File access to C:\\LOCKED denied"},
      {"a file deleted from it",
       {kDown, kDown, kDown, kDown, kRight, 'd', 'h', kF2},
       "File access to L.TXT denied"},
      {"a directory holding it deleted", {kDown, 'd', 'y', 'y'}, "File access to IN denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostShelfHarness h;
    h.Dir("BOX");
    h.File("BOX/A.TXT", "a");
    h.Dir("BOX/IN");
    h.File("BOX/IN/I.TXT", "i");
    h.Dir("DEST");
    h.Dir("LOCKED");
    h.File("LOCKED/L.TXT", "l");
    ASSERT_EQ(chmod(h.Host("LOCKED").c_str(), 0555), 0);
    ASSERT_EQ(chmod(h.Host("BOX/IN").c_str(), 0555), 0);
    const Files before = FilesBelow(h.Host(""));
    const std::string error = test_support::AsOrdinaryUser(h.tree.path(), [&] {
      Play(h, c.keys);
      h.console.Snap().Key(kEsc);
      h.Run();
      return h.console.snaps().empty() ? std::string("no snapshot")
                                       : ErrorLine(h.console.snaps()[0]);
    });
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Nothing went and nothing came: the whole drive is as it was, apart
    // from the tree cache the walk writes.
    Files after = FilesBelow(h.Host(""));
    std::erase_if(after, [](const auto& f) { return f.first.starts_with("MENU/DRIVE"); });
    EXPECT_EQ(after, before);
    Judge(before, h.Host(""), "");
  }
}

TEST(FileOpsFaults, AMoveOfADirectoryToAnotherFileSystemLosesNothing) {
  test_support::AsRoot([&] {
    // C:\OTHER is another host file system: the directory cannot be one
    // rename. Whether the move is refused (the source whole, nothing at the
    // target) or done (the copy whole, the source gone), nothing is lost.
    HostShelfHarness h;
    SmallDisk disk(h.Host("OTHER"), "size=1m");
    ASSERT_TRUE(disk.mounted()) << strerror(errno);
    h.Dir("BOX");
    h.Dir("BOX/SUB");
    h.File("BOX/A.TXT", "a");
    h.File("BOX/.hidden", "h");
    h.File("BOX/SUB/DEEP.TXT", std::string(20000, 'd'));
    h.tree.Link("A.TXT", "c/BOX/LINK");
    const Files before = FilesBelow(h.Host("BOX"));
    // Tree: C:\, BOX, SUB, MENU, OTHER.
    Play(h, {kDown, 'm', kDown, kDown, kDown, kEnter, 'y'});
    h.console.Snap().Key(kEsc);
    h.Run();
    ASSERT_FALSE(h.console.snaps().empty());
    const Outcome o = Judge(before, h.Host("BOX"), h.Host("OTHER/BOX"));
    if (o.intact > 0) {
      // Refused: all of it stays, with the message why, and no target.
      EXPECT_EQ(o.intact, static_cast<int>(before.size()));
      EXPECT_FALSE(ErrorLine(h.console.snaps()[0]).empty());
      EXPECT_TRUE(FilesBelow(h.Host("OTHER")).empty());
    } else {
      EXPECT_EQ(o.whole, static_cast<int>(before.size()));
    }
  });
}

}  // namespace
}  // namespace shelfwise::testing
