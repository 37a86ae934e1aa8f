/*
 * Checks the finding of files under DOS names: patterns and names are brought to one fixed form
 * and compared, attributes are held against a search mask, real directories are listed, and file
 * times become local DOS times. The listing tests go through the fixture's List, which reads a
 * directory and turns its matches into full entries. The name cache and attribute store live as
 * long as one test, so a second listing there meets what the first left behind and must still show
 * the state of the disk.
 */
#include "platform/dos/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos/attributes.h"
#include "platform/dos/name_cache.h"
#include "support/scratch_dir.h"

namespace platform {
namespace {

using test_support::ScratchDir;

struct PatternCase {
  const char* pattern;
  std::vector<const char*> match;
  std::vector<const char*> miss;
};

// Both sides become eleven characters, eight for the name and three for the extension, padded with
// blanks and without the dot. A '?' also matches a blank, so "AB?" takes AB, but "A?C" refuses AC,
// whose third character is a blank where C is wanted. "*" leaves the extension blank, so
// README.TXT is missed.
TEST(FcbMatchTest, PatternTable) {
  const PatternCase cases[] = {
      {"*.*", {"README.TXT", "A", "B.C", "ABCDEFGH.XYZ"}, {}},
      {"*", {"README", "A"}, {"README.TXT", "A.B"}},
      {"*.", {"README", "A"}, {"README.TXT"}},
      {"*.BAK", {"A.BAK", "LONGNAME.BAK"}, {"A.BAX", "BAK", "A.BA"}},
      {"BAK*.*", {"BAK", "BAKE.TXT", "BAKERY"}, {"ABAK", "BA.K", "BA"}},
      {"A?C", {"ABC", "A_C"}, {"AC", "ABCD", "ABC.TXT"}},
      {"AB?", {"AB", "ABX"}, {"ABXY", "AB.X", "A"}},
      {"NAME", {"NAME"}, {"NAME.TXT", "NAMES", "NAM"}},
      {"NAME.*", {"NAME", "NAME.TXT", "NAME.C"}, {"NAMES.TXT", "NAM.TXT"}},
      // Text after '*' in its part is dropped; case is folded.
      {"*A.TXT", {"B.TXT", "A.TXT"}, {"B.DOC"}},
      {"*.t*", {"A.TXT", "B.T"}, {"A.DOC", "A"}},
      // Text beyond 8 or 3 characters is dropped.
      {"LONGFILENAME.TEXT", {"LONGFILE.TEX"}, {"LONGFILE.TXT"}},
      {"????????.???", {"A", "ABCDEFGH.XYZ"}, {}},
      {"?", {"A"}, {"AB", "A.B"}},
      {".", {"."}, {"..", "A"}},
      {"..", {".."}, {".", "A"}},
  };
  for (const auto& c : cases) {
    std::string pattern = FcbPattern(c.pattern);
    ASSERT_EQ(pattern.size(), 11u);
    for (const char* name : c.match) {
      EXPECT_TRUE(FcbMatch(pattern, FcbName(name))) << c.pattern << " should match " << name;
    }
    for (const char* name : c.miss) {
      EXPECT_FALSE(FcbMatch(pattern, FcbName(name))) << c.pattern << " should not match " << name;
    }
  }
  // A '*' fills what is left of its part with '?', eight and three here.
  EXPECT_EQ(FcbPattern("*.*"), "???????????");
  EXPECT_EQ(FcbPattern("a?c"), "A?C        ");
  EXPECT_EQ(FcbName("README.TXT"), "README  TXT");
  // "." and ".." are matched by the wildcard patterns.
  EXPECT_TRUE(FcbMatch(FcbPattern("*"), FcbName("..")));
  EXPECT_FALSE(FcbMatch(FcbPattern("*.TXT"), FcbName("..")));
}

TEST(MaskAdmitsTest, Table) {
  // Hidden 0x02, system 0x04, volume 0x08 and directory 0x10 must be in the mask if the file has
  // them, while read-only 0x01 and archive 0x20 do not keep a file out. Attribute 0x12 therefore
  // fails under mask 0x02, which lacks 0x10, and passes under 0x12.
  struct Case {
    uint8_t mask;
    uint8_t attr;
    bool admitted;
  } cases[] = {
      {0x00, 0x00, true},  {0x00, 0x01, true},  {0x00, 0x20, true},  {0x00, 0x21, true},
      {0x00, 0x02, false}, {0x00, 0x04, false}, {0x00, 0x10, false}, {0x00, 0x08, false},
      {0x02, 0x02, true},  {0x02, 0x12, false}, {0x12, 0x12, true},  {0x10, 0x10, true},
      {0x10, 0x11, true},  {0x27, 0x10, false}, {0x37, 0x16, true},  {0x3F, 0x3F, true},
      {0x04, 0x24, true},  {0x02, 0x06, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskAdmits(c.mask, c.attr), c.admitted)
        << "mask " << int(c.mask) << " attr " << int(c.attr);
  }
}

class ListDirectoryTest : public ::testing::Test {
 protected:
  std::vector<FindData> List(const std::string& rel, const char* pattern, uint8_t mask,
                             bool is_root = false, DosError* error = nullptr) {
    // For a missing directory this stat fails and parent stays zeroed. The result is not checked,
    // so that ListDirectory itself gets to report the error.
    struct stat parent {};
    stat((tree_.Path(rel) + "/..").c_str(), &parent);
    // The matches are resolved through this table, so it must stay alive until they have been
    // turned into FindData.
    std::shared_ptr<const NameTable> table;
    ListedRuns listed;
    DosError err = ListDirectory(tree_.Path(rel), -1, is_root ? nullptr : &parent,
                                 FcbPattern(pattern), mask, names_, attrs_, table, listed);
    if (error != nullptr) *error = err;
    std::vector<FindData> out;
    for (const auto& run : listed) {
      for (const ListedMatch& m : run) out.push_back(ListedFindData(*table, m));
    }
    return out;
  }
  static std::vector<std::string> Names(const std::vector<FindData>& found) {
    std::vector<std::string> out;
    for (const auto& f : found) out.push_back(f.name);
    return out;
  }
  // The pointer leads into the vector passed in. With a temporary, as in Get(List(...),
  // name)->attr, it may be used only within the same full expression.
  static const FindData* Get(const std::vector<FindData>& found, const std::string& name) {
    for (const auto& f : found) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }

  ScratchDir tree_;
  NameCache names_;
  AttributeStore attrs_;
};

TEST_F(ListDirectoryTest, DotEntriesOnlyInSubdirectoriesAndWithTheDirectoryBit) {
  tree_.Dir("sub");
  tree_.File("sub/a.txt", "x");
  EXPECT_EQ(Names(List("sub", "*.*", kAttrDirectory)),
            (std::vector<std::string>{".", "..", "A.TXT"}));
  // The dot entries count as directories, so a mask without that bit drops them. A root has none
  // even with the bit.
  EXPECT_EQ(Names(List("sub", "*.*", 0)), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(Names(List("", "*.*", kAttrDirectory, true)), std::vector<std::string>{"SUB"});
  EXPECT_EQ(Get(List("sub", "*.*", kAttrDirectory), "..")->attr, kAttrDirectory);
}

TEST_F(ListDirectoryTest, MaskSelectsHiddenSystemAndDirectories) {
  tree_.Dir("d");
  tree_.File("plain.txt");
  tree_.File(".dotted");
  tree_.Dir(".hiddendir");
  bool xattrs = tree_.TakesXattrs();
  // Without xattrs this file would be an ordinary one and spoil the exact lists below, so it is
  // not created.
  if (xattrs) {
    tree_.File("sys.bin");
    ASSERT_TRUE(tree_.SetXattr("sys.bin", "0x24"));
  }
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  // Read-only and archive in the mask open up nothing more: the dotted names count as hidden, and
  // the directory and SYS.BIN need their own bits.
  EXPECT_EQ(sorted(Names(List("", "*.*", 0x21, true))), std::vector<std::string>{"PLAIN.TXT"});
  EXPECT_EQ(sorted(Names(List("", "*.*", kAttrHidden, true))),
            (std::vector<std::string>{"DOTTED~1", "PLAIN.TXT"}));
  EXPECT_EQ(sorted(Names(List("", "*.*", kAttrDirectory, true))),
            (std::vector<std::string>{"D", "PLAIN.TXT"}));
  EXPECT_EQ(sorted(Names(List("", "*.*", kAttrDirectory | kAttrHidden, true))),
            (std::vector<std::string>{"D", "DOTTED~1", "HIDDEN~1", "PLAIN.TXT"}));
  // A mask of the volume bit alone finds nothing, not even the plain file.
  EXPECT_TRUE(List("", "*.*", kAttrVolume, true).empty());
  if (xattrs) {
    EXPECT_EQ(Get(List("", "*.*", kAttrSystem, true), "SYS.BIN")->attr, kAttrSystem | kAttrArchive);
    EXPECT_EQ(Get(List("", "*.*", 0, true), "SYS.BIN"), nullptr);
  }
}

TEST_F(ListDirectoryTest, LinksToFilesAreFilesOtherLinksAndSpecialFilesAreNot) {
  tree_.Dir("dir");
  tree_.File("target.txt", "twelve bytes");
  chmod(tree_.Path("target.txt").c_str(), 0444);
  // The target's time is set far from the present, so that the link's own time could not pass for
  // it.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  utimensat(AT_FDCWD, tree_.Path("target.txt").c_str(), times, 0);
  tree_.Link("target.txt", "tolink.txt");
  tree_.Link("dir", "dirlink");
  tree_.Link("nowhere", "dangling");
  ASSERT_EQ(mkfifo(tree_.Path("fifo").c_str(), 0644), 0);

  auto found = List("", "*.*", kAttrAll & ~kAttrVolume, true);
  auto names = Names(found);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DIR", "TARGET.TXT", "TOLINK.TXT"}));
  const FindData* link = Get(found, "TOLINK.TXT");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->host_name, "tolink.txt");
  // This is the size of the target's content. The link itself would give 10, the length of the
  // text "target.txt".
  EXPECT_EQ(link->size, 12u);
  EXPECT_EQ(link->attr, kAttrReadOnly | kAttrArchive);
  const FindData* target = Get(found, "TARGET.TXT");
  EXPECT_EQ(link->time.year, target->time.year);
  EXPECT_EQ(link->time.minute, target->time.minute);
  EXPECT_EQ(Get(found, "DIR")->size, 0u);
}

TEST_F(ListDirectoryTest, HostOrderSizesAndLocalTime) {
  for (const char* n : {"one", "two", "three", "four", "five", "six"}) tree_.File(n);
  int fd = open(tree_.Path("big").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, int64_t{5} << 30), 0);  // sparse, 5 GiB
  close(fd);
  struct tm tm {};
  // tm counts years from 1900 and months from zero, so 8 is September. With tm_isdst at -1, mktime
  // works out summer time for the date, and the hour stays 13 in the local zone.
  tm.tm_year = 2001 - 1900;
  tm.tm_mon = 8;
  tm.tm_mday = 9;
  tm.tm_hour = 13;
  tm.tm_min = 14;
  tm.tm_sec = 15;
  tm.tm_isdst = -1;
  struct timespec times[2] = {{0, UTIME_OMIT}, {mktime(&tm), 0}};
  utimensat(AT_FDCWD, tree_.Path("one").c_str(), times, 0);

  std::vector<std::string> host_order;
  DIR* d = opendir(tree_.path().c_str());
  while (struct dirent* e = readdir(d)) {
    if (e->d_name[0] != '.') host_order.push_back(e->d_name);
  }
  closedir(d);
  auto found = List("", "*.*", 0, true);
  std::vector<std::string> listed;
  for (const auto& f : found) listed.push_back(f.host_name);
  EXPECT_EQ(listed, host_order);
  // 5 GiB does not fit in 32 bits: a size cut to 32 bits would read as 1 GiB.
  EXPECT_EQ(Get(found, "BIG")->size, uint64_t{5} << 30);
  DosTime t = Get(found, "ONE")->time;
  EXPECT_EQ(t.year, 2001);
  EXPECT_EQ(t.month, 9);
  EXPECT_EQ(t.day, 9);
  EXPECT_EQ(t.hour, 13);
  EXPECT_EQ(t.minute, 14);
  // The odd second survives, so the time is not rounded to the two-second steps of FAT directory
  // entries.
  EXPECT_EQ(t.second, 15);
}

TEST_F(ListDirectoryTest, MissingDirectoryIsPathNotFound) {
  DosError err = DosError::kNone;
  List("nothing", "*.*", 0, false, &err);
  EXPECT_EQ(err, DosError::kPathNotFound);
  tree_.File("file");
  List("file", "*.*", 0, false, &err);
  EXPECT_EQ(err, DosError::kPathNotFound);
}

TEST_F(ListDirectoryTest, SeesChangesMadeRightAfterAListing) {
  tree_.File("a");
  EXPECT_EQ(List("", "*.*", 0, true).size(), 1u);
  tree_.File("b");  // within the same tick of the file system's clock, most likely
  EXPECT_EQ(List("", "*.*", 0, true).size(), 2u);
  unlink(tree_.Path("a").c_str());
  EXPECT_EQ(Names(List("", "*.*", 0, true)), std::vector<std::string>{"B"});
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A directory large enough to be stat'ed on several threads: every entry
// comes once, in the host's order, and the few whose user.DOSATTRIB or mode
// says otherwise keep their own attributes wherever they lie.
TEST_F(ListDirectoryTest, ALargeDirectoryListsEveryEntryWithItsOwnAttributes) {
  constexpr int kFiles = 3 * 4096;
  tree_.Dir("big");
  for (int i = 0; i < kFiles; ++i) tree_.File("big/f" + std::to_string(i) + ".dat");
  tree_.Dir("big/sub");
  // Marked ones near the start, the middle and the end of the names.
  const std::vector<int> marked = {3, kFiles / 2 + 1, kFiles - 2};
  bool xattrs = true;
  for (int i : marked) {
    const std::string path = tree_.Path("big/f" + std::to_string(i) + ".dat");
    if (setxattr(path.c_str(), kDosAttribXattr, "0x6", 3, 0) != 0) xattrs = false;
  }
  // Without a write bit the file counts as read-only.
  chmod(tree_.Path("big/f7.dat").c_str(), 0444);

  DosError err = DosError::kNone;
  const auto found = List("big", "*.*", kAttrAll, false, &err);
  ASSERT_EQ(err, DosError::kNone);
  std::vector<DirectoryEntry> host;
  // A separate reading of the unchanged directory gives the order to expect. It yields no dot
  // entries, so those are put in front.
  const int fd = open(tree_.Path("big").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(ReadDirectoryEntries(fd, host), 0);
  close(fd);
  std::vector<std::string> expected = {".", ".."};
  for (const auto& e : host) expected.push_back(e.name);
  std::vector<std::string> listed;
  for (const auto& f : found) listed.push_back(f.host_name);
  ASSERT_EQ(listed, expected);

  for (const auto& f : found) {
    if (f.name == "." || f.name == ".." || f.name == "SUB") {
      EXPECT_EQ(f.attr & kAttrDirectory, kAttrDirectory) << f.name;
      continue;
    }
    // For f12.dat the text after the f is 12.dat, and stoi stops at the dot. The entries skipped
    // above carry no number to read.
    const int i = std::stoi(f.host_name.substr(1));
    const bool is_marked = xattrs && std::count(marked.begin(), marked.end(), i) != 0;
    // A stored attribute replaces the archive default, so a marked file lacks it, while the
    // read-only mode of f7 adds to it.
    const uint8_t want = is_marked ? (kAttrHidden | kAttrSystem)
                         : i == 7  ? (kAttrReadOnly | kAttrArchive)
                                   : kAttrArchive;
    EXPECT_EQ(f.attr, want) << f.host_name;
  }
  // Without hidden and system in the mask, the marked files stay out.
  const auto plain = List("big", "*.DAT", kAttrReadOnly | kAttrArchive);
  // With xattrs this is 12288 - 3 = 12285. SUB and the dot entries do not match *.DAT.
  EXPECT_EQ(plain.size(), static_cast<size_t>(kFiles) - (xattrs ? marked.size() : 0));
}

// Times of a quarter hour and across a change of the clocks read as
// localtime_r reads them, on every thread.
TEST(LocalDosTimeTest, AgreesWithLocaltime) {
  std::vector<time_t> times;
  // 37 shares no factor with the 900 seconds of a quarter hour, so the times fall at shifting
  // places within the quarters.
  for (time_t t = 1'711'846'800 - 7200; t < 1'711'846'800 + 7200; t += 37) times.push_back(t);
  for (time_t t = 0; t < 40 * 86400; t += 86400 / 7 + 13) times.push_back(1'700'000'000 + t);
  // 899 and 900 lie on either side of a quarter hour. -1 lies before the epoch, where integer
  // division by 900 would round it up to zero, and the last value is beyond a signed 32-bit time.
  for (time_t t : {time_t{0}, time_t{-1}, time_t{899}, time_t{900}, time_t{4'102'444'800}}) {
    times.push_back(t);
  }
  for (time_t t : times) {
    struct tm tm {};
    localtime_r(&t, &tm);
    const DosTime d = LocalDosTime(t);
    ASSERT_EQ(d.year, tm.tm_year + 1900) << t;
    ASSERT_EQ(d.month, tm.tm_mon + 1) << t;
    ASSERT_EQ(d.day, tm.tm_mday) << t;
    ASSERT_EQ(d.hour, tm.tm_hour) << t;
    ASSERT_EQ(d.minute, tm.tm_min) << t;
    ASSERT_EQ(d.second, tm.tm_sec) << t;
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Returns 0xFF for a name that is not listed, a value that no check expects, so a missing file
// fails its comparison.
uint8_t AttrOf(const std::vector<FindData>& found, const std::string& host_name) {
  for (const auto& f : found) {
    if (f.host_name == host_name) return f.attr;
  }
  return 0xFF;
}

// A large directory read twice: the second reading takes what the first
// learnt of the files' user.DOSATTRIB only for files unchanged since, so an
// attribute set, changed or removed in between shows, and one that was there
// all along still shows.
TEST_F(ListDirectoryTest, ASecondReadingSeesEveryAttributeChangedSinceTheFirst) {
  constexpr int kFiles = 3 * 4096;
  tree_.Dir("big");
  for (int i = 0; i < kFiles; ++i) tree_.File("big/f" + std::to_string(i) + ".dat");
  const std::string kept = tree_.Path("big/f10.dat");
  const std::string changed = tree_.Path("big/f20.dat");
  const std::string removed = tree_.Path("big/f30.dat");
  if (setxattr(kept.c_str(), kDosAttribXattr, "0x2", 3, 0) != 0) {
    GTEST_SKIP() << "the file system takes no user xattrs";
  }
  ASSERT_EQ(setxattr(changed.c_str(), kDosAttribXattr, "0x2", 3, 0), 0);
  ASSERT_EQ(setxattr(removed.c_str(), kDosAttribXattr, "0x4", 3, 0), 0);
  usleep(150'000);  // older than a reading's margin
  const auto first = List("big", "*.*", kAttrAll);
  EXPECT_EQ(AttrOf(first, "f10.dat"), kAttrHidden);
  EXPECT_EQ(AttrOf(first, "f30.dat"), kAttrSystem);

  // Right after the first reading, and again once the margin has passed.
  for (const bool wait : {false, true}) {
    SCOPED_TRACE(wait ? "changed a while after" : "changed right after");
    // Setting an attribute leaves the file's size and modification time as they were, so those
    // cannot reveal the change. The first round turns 0x2 into 0x6 and the second 0x6 into 0x4, so
    // a value held over from the reading before would show.
    ASSERT_EQ(setxattr(changed.c_str(), kDosAttribXattr, wait ? "0x4" : "0x6", 3, 0), 0);
    // The second round finds the attribute gone already, so the removal fails with -1 and the file
    // must go on showing as plain.
    ASSERT_EQ(removexattr(removed.c_str(), kDosAttribXattr), wait ? -1 : 0);
    const std::string fresh = tree_.Path(wait ? "big/f40.dat" : "big/f50.dat");
    ASSERT_EQ(setxattr(fresh.c_str(), kDosAttribXattr, "0x6", 3, 0), 0);
    // In the second round the wait comes between the changes and the reading, so changes both
    // younger and older than the margin are tried.
    if (wait) usleep(150'000);
    const auto again = List("big", "*.*", kAttrAll);
    EXPECT_EQ(AttrOf(again, "f10.dat"), kAttrHidden);
    EXPECT_EQ(AttrOf(again, "f20.dat"), wait ? kAttrSystem : kAttrHidden | kAttrSystem);
    EXPECT_EQ(AttrOf(again, "f30.dat"), kAttrArchive);
    EXPECT_EQ(AttrOf(again, wait ? "f40.dat" : "f50.dat"), kAttrHidden | kAttrSystem);
    EXPECT_EQ(AttrOf(again, "f60.dat"), kAttrArchive);
  }
  // A file put in the place of one read before is a file of its own.
  tree_.File("big/new.dat");
  ASSERT_EQ(setxattr(tree_.Path("big/new.dat").c_str(), kDosAttribXattr, "0x2", 3, 0), 0);
  usleep(150'000);
  // The rename keeps the name f70.dat but puts another file behind it, so what was learnt of the
  // old f70.dat must not be given for the new one.
  ASSERT_EQ(rename(tree_.Path("big/new.dat").c_str(), tree_.Path("big/f70.dat").c_str()), 0);
  EXPECT_EQ(AttrOf(List("big", "*.*", kAttrAll), "f70.dat"), kAttrHidden);
}

}  // namespace
}  // namespace platform
