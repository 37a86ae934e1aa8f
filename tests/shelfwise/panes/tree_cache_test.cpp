#include "shelfwise/panes/tree_cache.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/errors.h"
#include "platform/dos/host_dos.h"
#include "shelfwise/fake_dos.h"
#include "shelfwise/panes/tree_lines.h"
#include "support/scratch_drive.h"

namespace shelfwise {
namespace {

DriveTreeRecord ExampleTree() {
  DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  FillTree({"C:\\", "C:\\DOS", "C:\\DOS\\BIN", "C:\\UTIL"}, tree);
  return tree;
}

const std::string kExampleFile =
    "5\r\n"
    "C:\\                       \r\nC:\\\r\n"
    "\xC3\xC4"
    "DOS\r\nC:\\DOS\r\n"
    "\xB3 \xC0\xC4"
    "BIN\r\nC:\\DOS\\BIN\r\n"
    "\xC0\xC4"
    "UTIL\r\nC:\\UTIL\r\n";

std::vector<std::string> Names(const std::string& host_dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(host_dir.c_str())) {
    while (struct dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

TEST(TreeCacheFormatTest, NameAndBytes) {
  EXPECT_EQ(TreeCacheName("C:\\MENU", 'C'), "C:\\MENU\\DRIVEC.LOG");
  EXPECT_EQ(TreeCacheName("C:\\MENU\\", 'D'), "C:\\MENU\\DRIVED.LOG");
  EXPECT_EQ(TreeCacheName("C:\\", 'A'), "C:\\DRIVEA.LOG");
  EXPECT_EQ(FormatTreeCache(ExampleTree()), kExampleFile);

  DriveTreeRecord back;
  back.TreeDrive = "C:\\";
  ASSERT_TRUE(ParseTreeCache(kExampleFile, back));
  EXPECT_EQ(back.TreePaths, ExampleTree().TreePaths);
  EXPECT_EQ(back.TreeLines, ExampleTree().TreeLines);
}

struct ParseCase {
  const char* what;
  std::string text;
  int entries;  // -1: not usable
};

TEST(TreeCacheParseTest, DamagedAndHostileFiles) {
  const std::string two = "C:\\   \r\nC:\\\r\nline\r\nC:\\DOS\r\n";
  const ParseCase cases[] = {
      {"as written", "3\r\n" + two, 2},
      {"wrong count", "999\r\n" + two, 2},
      {"count not a number", "many\r\n" + two, 2},
      {"line feeds only, no end", "3\nC:\\\nC:\\\nx\nC:\\DOS", 2},
      {"carriage returns only", "3\rC:\\\rC:\\\rx\rC:\\DOS\r", 2},
      {"CR then CR LF: two line ends", "3\r\nC:\\\rC:\\\nx\r\r\nC:\\DOS", -1},
      {"a CR LF split only by the line", "3\r\nC:\\\rC:\\\nx\rC:\\DOS\r\n", 2},
      {"a last line without its path", "3\r\n" + two + "orphan\r\n", 2},
      {"empty", "", -1},
      {"only the count", "1\r\n", -1},
      {"first path not the root", "2\r\nx\r\nC:\\DOS\r\n", -1},
      {"another drive", "2\r\nD:\\\r\nD:\\\r\n", -1},
      {"control bytes in a path", "3\r\nC:\\\r\nC:\\\r\nx\r\nC:\\D\x01S\r\n", -1},
      {"a zero byte in a path", "3\r\nC:\\\r\nC:\\\r\nx\r\nC:\\A" + std::string(1, '\0') + "B\r\n",
       -1},
      {"empty component", "3\r\nC:\\\r\nC:\\\r\nx\r\nC:\\A\\\\B\r\n", -1},
      {"trailing backslash", "3\r\nC:\\\r\nC:\\\r\nx\r\nC:\\A\\\r\n", -1},
      {"blank in a name", "3\r\nC:\\\r\nC:\\\r\nx\r\nC:\\A B\r\n", -1},
      {"relative path", "3\r\nC:\\\r\nC:\\\r\nx\r\nC:DOS\r\n", -1},
      {"overlong path line",
       "3\r\nC:\\\r\nC:\\\r\nx\r\nC:\\" + std::string(kMaxTreeCacheLine, 'A') + "\r\n", -1},
      {"overlong count line", std::string(kMaxTreeCacheLine + 1, '9') + "\r\n" + two, -1},
  };
  for (const ParseCase& c : cases) {
    DriveTreeRecord tree;
    tree.TreeDrive = "C:\\";
    tree.TreePaths = {"kept"};
    const bool ok = ParseTreeCache(c.text, tree);
    if (c.entries < 0) {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_EQ(tree.TreePaths, std::vector<std::string>{"kept"}) << c.what;
    } else {
      ASSERT_TRUE(ok) << c.what;
      EXPECT_EQ(tree.TreeCount(), c.entries) << c.what;
      EXPECT_EQ(tree.TreePaths.back(), "C:\\DOS") << c.what;
    }
  }
}

// A drive on a host directory: line 1 carries it after the count, escaped so
// that it stays one word of one line; the lines after it are as before, so
// a reader that skips line 1, or takes only the number at its start, reads
// the same tree.
TEST(TreeCacheFormatTest, TheHostDirectoryFollowsTheCountOnLineOne) {
  DriveTreeRecord tree = ExampleTree();
  tree.HostRoot = "/srv/my drive/100%\r\nx\x7F\xC3\xA9";
  const std::string text = FormatTreeCache(tree);
  const size_t end = text.find("\r\n");
  EXPECT_EQ(text.substr(0, end), "5 /srv/my%20drive/100%25%0D%0Ax%7F\xC3\xA9");
  EXPECT_EQ(text.substr(end), kExampleFile.substr(kExampleFile.find("\r\n")));
  EXPECT_EQ(std::stoi(text), 5);  // a number ends at the blank

  // The cache belongs to that directory alone.
  struct Case {
    const char* what;
    std::string expected_root;
    bool usable;
  } cases[] = {
      {"the directory it was written for", tree.HostRoot, true},
      {"another directory", "/srv/other", false},
      {"a directory above it", "/srv/my drive", false},
      {"a directory below it", tree.HostRoot + "/sub", false},
      {"DOS services without host paths", "", false},
  };
  for (const Case& c : cases) {
    DriveTreeRecord back;
    back.TreeDrive = "C:\\";
    back.HostRoot = c.expected_root;
    EXPECT_EQ(ParseTreeCache(text, back), c.usable) << c.what;
    EXPECT_EQ(back.TreeCount(), c.usable ? 4 : 0) << c.what;
  }

  // Written before the directory was recorded, or with it damaged: not used.
  for (const std::string& old : {kExampleFile, "5 /srv/my drive/100%\r\n" + kExampleFile.substr(3),
                                 "5  " + text.substr(2), "5 " + text}) {
    DriveTreeRecord back;
    back.TreeDrive = "C:\\";
    back.HostRoot = tree.HostRoot;
    EXPECT_FALSE(ParseTreeCache(old, back)) << old.substr(0, old.find('\r'));
  }
  // Without host paths nothing is recorded, and the file is as before.
  DriveTreeRecord plain = ExampleTree();
  EXPECT_EQ(FormatTreeCache(plain), kExampleFile);
  EXPECT_EQ(HostRootRecord(""), "");
}

// The file comes in chunks: a line, or a CR LF, cut between two chunks
// reads as in one piece.
TEST(TreeCacheParseTest, BytesFedInPiecesReadAsAWhole) {
  for (const std::string& text : {kExampleFile, std::string("3\rC:\\\rC:\\\rx\rC:\\DOS\r\n"),
                                  std::string("3\r\nC:\\\r\nC:\\\r\nx\r\nC:\\A B\r\n")}) {
    DriveTreeRecord whole;
    whole.TreeDrive = "C:\\";
    const bool usable = ParseTreeCache(text, whole);
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + text);
      DriveTreeRecord pieces;
      pieces.TreeDrive = "C:\\";
      TreeCacheReader reader(pieces.TreeDrive, pieces.HostRoot);
      const bool fed = reader.Feed(text.substr(0, cut)) && reader.Feed(text.substr(cut));
      ASSERT_EQ(fed && reader.Finish(pieces), usable);
      EXPECT_EQ(pieces.TreePaths, whole.TreePaths);
      EXPECT_EQ(pieces.TreeLines, whole.TreeLines);
    }
  }
}

TEST(TreeCacheParseTest, LongLinesAreCutAndDeepPathsKeptWhole) {
  std::string deep = "C:\\";
  for (int i = 0; i < 40; ++i) deep += (i ? "\\SUBDIR" : "SUBDIR") + std::to_string(i % 10);
  const std::string text =
      "3\r\nC:\\\r\nC:\\\r\n" + std::string(300, '\xC4') + "\r\n" + deep + "\r\n";
  DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  ASSERT_TRUE(ParseTreeCache(text, tree)) << deep;
  EXPECT_EQ(tree.TreeLines[1], std::string(26, '\xC4'));
  EXPECT_EQ(tree.TreePaths[1], deep);
}

TEST(TreeCacheParseTest, AMillionLinesLoad) {
  std::string text = "7\r\nC:\\\r\nC:\\\r\n";
  const int pairs = 500'000;
  text.reserve(static_cast<size_t>(pairs) * 24);
  for (int i = 1; i < pairs; ++i) {
    const std::string name = "D" + std::to_string(i);
    text += "\xC3\xC4" + name + "\r\nC:\\" + name + "\r\n";
  }
  DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  ASSERT_TRUE(ParseTreeCache(text, tree));
  EXPECT_EQ(tree.TreeCount(), pairs);
  EXPECT_EQ(tree.TreePaths.back(), "C:\\D" + std::to_string(pairs - 1));
}

// The cache on a host drive: C: is a temporary directory with MENU in it.
class TreeCacheHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t_.ok());
    t_.Dir("MENU");
    dos_ = std::make_unique<platform::HostDos>(t_.DosSettings());
  }

  test_support::ScratchDrive t_;
  std::unique_ptr<platform::HostDos> dos_;
  const std::string name_ = "C:\\MENU\\DRIVEC.LOG";
};

TEST_F(TreeCacheHostTest, WrittenReadBackAndReplacedWhole) {
  ASSERT_EQ(WriteTreeCache(*dos_, name_, ExampleTree()), platform::DosError::kNone);
  EXPECT_EQ(t_.Read("MENU/DRIVEC.LOG"), kExampleFile);
  EXPECT_EQ(Names(t_.Path("MENU")), std::vector<std::string>{"DRIVEC.LOG"});

  DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  ASSERT_EQ(ReadTreeCache(*dos_, name_, tree), TreeCacheRead::kLoaded);
  EXPECT_EQ(tree.TreePaths, ExampleTree().TreePaths);
  EXPECT_EQ(tree.TreeLines, ExampleTree().TreeLines);

  // A new walk replaces the file: the old one is never cut short in place,
  // so a reader that opened it before still reads it whole.
  int early = 0;
  ASSERT_EQ(dos_->Open(name_, platform::OpenMode::kRead, early), platform::DosError::kNone);
  DriveTreeRecord small;
  small.TreeDrive = "C:\\";
  FillTree({"C:\\"}, small);
  ASSERT_EQ(WriteTreeCache(*dos_, name_, small), platform::DosError::kNone);
  EXPECT_EQ(t_.Read("MENU/DRIVEC.LOG"), "2\r\nC:\\                       \r\nC:\\\r\n");
  std::string old(kExampleFile.size() + 10, '\0');
  size_t done = 0;
  ASSERT_EQ(dos_->Read(early, old.data(), old.size(), done), platform::DosError::kNone);
  EXPECT_EQ(old.substr(0, done), kExampleFile);
  EXPECT_EQ(dos_->Close(early), platform::DosError::kNone);
  EXPECT_EQ(Names(t_.Path("MENU")), std::vector<std::string>{"DRIVEC.LOG"});

  // A file whose host name differs only in case is the same DOS file.
  ASSERT_EQ(rename(t_.Path("MENU/DRIVEC.LOG").c_str(), t_.Path("MENU/drivec.log").c_str()), 0);
  ASSERT_EQ(WriteTreeCache(*dos_, name_, ExampleTree()), platform::DosError::kNone);
  EXPECT_EQ(Names(t_.Path("MENU")), std::vector<std::string>{"drivec.log"});
}

TEST_F(TreeCacheHostTest, FailedWritesKeepTheOldFileAndLeaveNothing) {
  EXPECT_EQ(WriteTreeCache(*dos_, "C:\\NOMENU\\DRIVEC.LOG", ExampleTree()),
            platform::DosError::kPathNotFound);

  // The cache name taken by a directory: the rename fails, the temporary
  // file goes.
  t_.Dir("MENU/DRIVEC.LOG");
  EXPECT_EQ(WriteTreeCache(*dos_, name_, ExampleTree()), platform::DosError::kAccessDenied);
  EXPECT_EQ(Names(t_.Path("MENU")), std::vector<std::string>{"DRIVEC.LOG"});

  DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  EXPECT_NE(ReadTreeCache(*dos_, name_, tree), TreeCacheRead::kLoaded);
  EXPECT_EQ(tree.TreeCount(), 0);
}

TEST_F(TreeCacheHostTest, MissingAndDamagedCachesAreWalkedAgain) {
  DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  EXPECT_EQ(ReadTreeCache(*dos_, name_, tree), TreeCacheRead::kNotOpened);
  t_.File("MENU/DRIVEC.LOG", std::string("\x7F"
                                         "ELF\x02\x01\x01\0\0\0",
                                         10) +
                                 "\r\n\xFF\xFE");
  EXPECT_EQ(ReadTreeCache(*dos_, name_, tree), TreeCacheRead::kUnusable);
  // A cache of drive C read for drive D.
  t_.File("MENU/DRIVEC.LOG", kExampleFile);
  tree.TreeDrive = "D:\\";
  EXPECT_EQ(ReadTreeCache(*dos_, name_, tree), TreeCacheRead::kUnusable);
  EXPECT_EQ(tree.TreeCount(), 0);
}

// A cache file that would be huge to read: it is given up at its first bad
// line, after reading no more than that line, however large the file.
class EndlessDos : public fakes::FakeDos {
 public:
  EndlessDos(std::string head, std::string repeated)
      : head_(std::move(head)), repeated_(std::move(repeated)) {
    files["C:\\MENU\\DRIVEC.LOG"] = "";
  }
  platform::DosError Read(int, void* buffer, size_t count, size_t& done) override {
    char* out = static_cast<char*>(buffer);
    for (done = 0; done < count && bytes_read < kSize; ++done, ++bytes_read) {
      out[done] = bytes_read < head_.size()
                      ? head_[bytes_read]
                      : repeated_[(bytes_read - head_.size()) % repeated_.size()];
    }
    return platform::DosError::kNone;
  }
  static constexpr size_t kSize = size_t{600} << 20;

 private:
  std::string head_;
  std::string repeated_;
};

TEST(TreeCacheReadTest, AHugeDamagedFileIsGivenUpAtItsFirstBadLine) {
  struct Case {
    const char* what;
    std::string head;
    std::string repeated;
  } cases[] = {
      {"a sparse file: zeros, no line end", "", std::string(4096, '\0')},
      {"a bad path early, good pairs after it", "3\r\nC:\\\r\nC:\\\r\nx\r\nC:\\A B\r\n",
       "\xC0\xC4X\r\nC:\\X\r\n"},
      {"a good start, then a line without end", "3\r\nC:\\\r\nC:\\\r\n", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EndlessDos dos(c.head, c.repeated);
    DriveTreeRecord tree;
    tree.TreeDrive = "C:\\";
    EXPECT_EQ(ReadTreeCache(dos, "C:\\MENU\\DRIVEC.LOG", tree), TreeCacheRead::kUnusable);
    EXPECT_EQ(tree.TreeCount(), 0);
    EXPECT_LE(dos.bytes_read, 2 * kMaxTreeCacheLine + c.head.size());
    EXPECT_EQ(dos.open_handles, 0);
  }
}

// Files that runs killed while writing a cache left behind go at the next
// start; a file that another run of this program is writing stays.
TEST_F(TreeCacheHostTest, LeftoversOfKilledRunsAreRemoved) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const pid_t running = fork();
  if (running == 0) {
    pause();
    _exit(0);
  }
  ASSERT_GT(running, 0);
  auto tmp = [](const char* cache, pid_t pid, int n) {
    return std::string(cache) + "." + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
  };
  const std::vector<std::string> removed = {
      tmp("DRIVEC.LOG", gone, 0),      // its writer is gone
      tmp("drived.log", gone, 7),      // in the case of the host file
      tmp("DRIVEC.LOG", getpid(), 0),  // an earlier run's number, now this run's
      tmp("DRIVEE.LOG", 1, 0),         // a number another program has now
  };
  const std::vector<std::string> kept = {
      "DRIVEC.LOG",
      tmp("DRIVEC.LOG", running, 0),  // being written by a run still alive
      tmp("NOTES.LOG", gone, 0),
      "DRIVEC.LOG." + std::to_string(gone) + ".tmp",
      tmp("DRIVEC.LOG", gone, 0) + ".keep",
  };
  for (const auto& name : removed) t_.File("MENU/" + name, kExampleFile);
  for (const auto& name : kept) t_.File("MENU/" + name, kExampleFile);

  RemoveLeftoverTreeCacheFiles(*dos_, "C:\\MENU");
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);

  std::vector<std::string> left = Names(t_.Path("MENU"));
  std::sort(left.begin(), left.end());
  std::vector<std::string> want = kept;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
}

// DOS services without host paths: the file is written whole under a
// temporary name first and then takes the cache's name.
class WritableDos : public fakes::FakeDos {
 public:
  platform::DosError ResolvePath(const std::string&, std::string&) override {
    return platform::DosError::kInvalidFunction;
  }
  platform::DosError Create(const std::string& path, int& handle) override {
    if (fail_create) return platform::DosError::kAccessDenied;
    handle = 1000 + static_cast<int>(writing_.size());
    writing_[handle] = Full(path);
    files[Full(path)].clear();
    return platform::DosError::kNone;
  }
  platform::DosError Write(int handle, const void* buffer, size_t count, size_t& done) override {
    done = std::min(count, room);
    room -= done;
    files[writing_.at(handle)].append(static_cast<const char*>(buffer), done);
    return platform::DosError::kNone;
  }
  platform::DosError Close(int handle) override {
    if (writing_.erase(handle) != 0) return platform::DosError::kNone;
    return FakeDos::Close(handle);
  }
  platform::DosError Delete(const std::string& path) override {
    return files.erase(Full(path)) != 0 ? platform::DosError::kNone
                                        : platform::DosError::kFileNotFound;
  }
  platform::DosError Rename(const std::string& from, const std::string& to) override {
    auto it = files.find(Full(from));
    if (it == files.end()) return platform::DosError::kFileNotFound;
    if (files.count(Full(to)) != 0) return platform::DosError::kAccessDenied;
    files[Full(to)] = it->second;
    files.erase(Full(from));
    return platform::DosError::kNone;
  }

  bool fail_create = false;
  size_t room = size_t{1} << 30;

 private:
  std::map<int, std::string> writing_;
};

TEST(TreeCacheDosTest, WrittenThroughTheDosServices) {
  WritableDos dos;
  const std::string name = "C:\\MENU\\DRIVEC.LOG";
  dos.files[name] = "old";
  ASSERT_EQ(WriteTreeCache(dos, name, ExampleTree()), platform::DosError::kNone);
  EXPECT_EQ(dos.files[name], kExampleFile);
  EXPECT_EQ(dos.files.size(), 1u);
  DriveTreeRecord tree;
  tree.TreeDrive = "C:\\";
  ASSERT_EQ(ReadTreeCache(dos, name, tree), TreeCacheRead::kLoaded);
  EXPECT_EQ(tree.TreePaths, ExampleTree().TreePaths);

  // A full disk: reported, the old cache kept, no temporary file left.
  dos.room = 10;
  EXPECT_EQ(WriteTreeCache(dos, name, ExampleTree()), platform::DosError::kDiskFull);
  EXPECT_EQ(dos.files[name], kExampleFile);
  EXPECT_EQ(dos.files.size(), 1u);
  dos.fail_create = true;
  EXPECT_EQ(WriteTreeCache(dos, name, ExampleTree()), platform::DosError::kAccessDenied);
  EXPECT_EQ(dos.files[name], kExampleFile);
}

}  // namespace
}  // namespace shelfwise
