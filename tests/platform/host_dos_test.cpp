/*
 * Checks the Dos object that MakeHostDos builds over real host directories, comparing what it
 * reports in DOS terms with what the host file system then holds. Fixture tests build a temporary
 * tree, map drive letters onto parts of it, call the Dos under test and look at the tree or the
 * process's working directory from the host side. That working directory is shared by the whole
 * process and moves with the DOS current directory, so the order of directory and drive changes
 * within a test matters. A separate test at the end builds its own trees to check that opening a
 * name and listing it agree on the file meant.
 */
#include "platform/dos/host_dos.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/dos/dos.h"
#include "platform/dos/name_cache.h"
#include "support/ordinary_user.h"
#include "support/scratch_dir.h"

namespace platform {
namespace {

using test_support::KeepWorkingDirectory;
using test_support::ScratchDir;

// Gives an empty string when getcwd fails, so a comparison with an expected path fails cleanly
// instead of reading an unset buffer.
std::string Cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

// Drives C and D on two directories of one temporary tree:
//   c/long file name.txt   c/README.TXT   c/docs/notes.txt   c/docs/deep/
//   d/x/
class HostDosTest : public ::testing::Test {
 protected:
  // The tree is complete before Make runs, because the drive roots and the start directory named
  // in the settings must already exist. "outside" sits beside c and d, so neither drive covers it.
  // File contents are short distinct words, which lets later tests tell by content which file they
  // reached.
  void SetUp() override {
    tree_.Dir("c");
    tree_.Dir("d");
    tree_.Dir("outside");
    tree_.File("c/long file name.txt", "long");
    tree_.File("c/README.TXT", "readme");
    tree_.Dir("c/docs");
    tree_.Dir("c/docs/deep");
    tree_.File("c/docs/notes.txt", "notes");
    tree_.Dir("d/x");
    dos_ = Make("c");
  }
  // Takes the start directory relative to the tree. A test may hold several Dos objects at once,
  // but they share one host working directory: making another one moves it to that one's start
  // directory.
  std::unique_ptr<Dos> Make(const std::string& start) {
    Settings s;
    s.drives = "C=" + tree_.Path("c") + ";D=" + tree_.Path("d");
    s.start_directory = tree_.Path(start);
    s.comspec = "/bin/sh";
    return MakeHostDos(s);
  }
  // Runs a search to its end and returns the DOS names sorted, so expectations do not depend on
  // the host's directory order. The error handed back is the one from FindFirst alone; the
  // kNoMoreFiles that ends a successful listing is not passed on.
  std::vector<std::string> Find(const std::string& pattern, uint8_t mask,
                                DosError* error = nullptr) {
    FindState state;
    FindData found;
    std::vector<std::string> names;
    DosError err = dos_->FindFirst(pattern, mask, state, found);
    if (error != nullptr) *error = err;
    while (err == DosError::kNone) {
      names.push_back(found.name);
      err = dos_->FindNext(state, found);
    }
    // A search may end by running out of files, or fail at once with nothing found. Any other
    // error after some names were returned is a listing cut short, and fails the test.
    EXPECT_TRUE(err == DosError::kNoMoreFiles || names.empty()) << Code(err);
    std::sort(names.begin(), names.end());
    return names;
  }
  // Returns the host path even when an error is expected, since a missing last component still
  // yields the path it would have.
  std::string Resolve(const std::string& path, DosError expected = DosError::kNone) {
    std::string host;
    EXPECT_EQ(dos_->ResolvePath(path, host), expected) << path;
    return host;
  }

  // Members are destroyed in reverse order: dos_ goes first, while tree_ is still alive, and keep_
  // goes last.
  KeepWorkingDirectory keep_;
  ScratchDir tree_;
  std::unique_ptr<Dos> dos_;
};

// Drive letters are accepted in either case. An unknown letter gives an empty current directory,
// which cannot be mistaken for a root such as "D:\".
TEST_F(HostDosTest, StartsOnTheDriveOfTheStartDirectory) {
  EXPECT_EQ(dos_->DriveLetters(), "CD");
  EXPECT_EQ(dos_->CurrentDrive(), 'C');
  EXPECT_EQ(dos_->CurrentDirectory('C'), "C:\\");
  EXPECT_EQ(dos_->CurrentDirectory('d'), "D:\\");
  EXPECT_EQ(dos_->CurrentDirectory('Q'), "");
  EXPECT_TRUE(dos_->DriveExists('d'));
  EXPECT_FALSE(dos_->DriveExists('E'));
  EXPECT_EQ(Cwd(), tree_.Path("c"));

  // A start directory below a drive's root becomes that drive's current directory instead of
  // getting a new letter. Drive 0 means the current drive.
  auto deep = Make("c/docs/deep");
  EXPECT_EQ(deep->CurrentDirectory(0), "C:\\DOCS\\DEEP");
  EXPECT_EQ(Cwd(), tree_.Path("c/docs/deep"));

  // No drive root contains this start directory, so it becomes the root of an extra drive: with C
  // and D taken, that is E.
  auto outside = Make("outside");
  EXPECT_EQ(outside->DriveLetters(), "CDE");
  EXPECT_EQ(outside->CurrentDrive(), 'E');
  EXPECT_EQ(outside->CurrentDirectory('E'), "E:\\");
}

TEST_F(HostDosTest, HostWorkingDirectoryFollowsTheDosOne) {
  EXPECT_EQ(dos_->ChangeDirectory("docs\\deep"), DosError::kNone);
  EXPECT_EQ(dos_->CurrentDirectory(0), "C:\\DOCS\\DEEP");
  EXPECT_EQ(Cwd(), tree_.Path("c/docs/deep"));
  // Another drive's directory changes without moving the host.
  EXPECT_EQ(dos_->ChangeDirectory("d:/x"), DosError::kNone);
  EXPECT_EQ(dos_->CurrentDrive(), 'C');
  EXPECT_EQ(dos_->CurrentDirectory('D'), "D:\\X");
  EXPECT_EQ(Cwd(), tree_.Path("c/docs/deep"));
  // Switching drives takes the host to the directory remembered for the new drive, here D:\X set
  // by the earlier change.
  EXPECT_EQ(dos_->SetCurrentDrive('d'), DosError::kNone);
  EXPECT_EQ(Cwd(), tree_.Path("d/x"));
  // A refused switch must leave the current drive and the host directory alone; the switch back to
  // C then finds DOCS\DEEP still remembered.
  EXPECT_EQ(dos_->SetCurrentDrive('Z'), DosError::kInvalidDrive);
  EXPECT_EQ(dos_->SetCurrentDrive('C'), DosError::kNone);
  EXPECT_EQ(Cwd(), tree_.Path("c/docs/deep"));

  std::string full;
  // Relative paths start from the current directory of the drive they name. From C:\DOCS\DEEP one
  // step up is C:\DOCS, and the name comes back in capitals.
  EXPECT_EQ(dos_->FullPath("..\\notes.txt", full), DosError::kNone);
  EXPECT_EQ(full, "C:\\DOCS\\NOTES.TXT");
  // D stands at D:\X, so one ".." reaches the root. A second one would climb above it, which is an
  // error and is not clamped to the root.
  EXPECT_EQ(dos_->FullPath("d:..", full), DosError::kNone);
  EXPECT_EQ(full, "D:\\");
  EXPECT_EQ(dos_->FullPath("d:..\\..", full), DosError::kPathNotFound);

  // A missing directory and a plain file both count as path not found, while an unknown letter is
  // an invalid drive. None of the three failures may disturb the current directory, which is
  // checked last.
  EXPECT_EQ(dos_->ChangeDirectory("\\nothing"), DosError::kPathNotFound);
  EXPECT_EQ(dos_->ChangeDirectory("\\README.TXT"), DosError::kPathNotFound);
  EXPECT_EQ(dos_->ChangeDirectory("q:\\"), DosError::kInvalidDrive);
  EXPECT_EQ(dos_->CurrentDirectory(0), "C:\\DOCS\\DEEP");
}

TEST_F(HostDosTest, ResolvesByDosNameOneComponentAtATime) {
  // The alias drops the spaces and keeps six letters before the number: "long file name.txt"
  // becomes LONGFI~1.TXT.
  EXPECT_EQ(Resolve("C:\\LONGFI~1.TXT"), tree_.Path("c/long file name.txt"));
  EXPECT_EQ(Resolve("c:/docs/NOTES.TXT"), tree_.Path("c/docs/notes.txt"));
  EXPECT_EQ(Resolve("C:\\"), tree_.Path("c"));
  // A missing last component is the name it would be created as.
  EXPECT_EQ(Resolve("C:\\docs\\new.txt", DosError::kFileNotFound), tree_.Path("c/docs/NEW.TXT"));
  // A missing or non-directory component in the middle is path not found; file not found is kept
  // for a last component missing from a directory that exists. Callers can use the difference to
  // decide whether a file could be created there.
  Resolve("C:\\nodir\\new.txt", DosError::kPathNotFound);
  Resolve("C:\\README.TXT\\x", DosError::kPathNotFound);
  Resolve("Q:\\x", DosError::kInvalidDrive);
  Resolve("C:\\*.TXT", DosError::kPathNotFound);
  // CON is a DOS device name, so it is refused even though no such file exists in the directory.
  Resolve("C:\\CON", DosError::kAccessDenied);
  // The host name itself is no DOS name.
  Resolve("C:\\long file name.txt", DosError::kPathNotFound);
  // Nothing descends through a link.
  tree_.Link(tree_.Path("c/docs"), "c/linkdir");
  Resolve("C:\\LINKDIR\\NOTES.TXT", DosError::kPathNotFound);
  EXPECT_EQ(dos_->ChangeDirectory("C:\\LINKDIR"), DosError::kPathNotFound);
}

TEST_F(HostDosTest, HostPathsBecomeDosPaths) {
  std::string dos;
  EXPECT_EQ(dos_->HostToDosPath(tree_.Path("c/long file name.txt"), dos), DosError::kNone);
  EXPECT_EQ(dos, "C:\\LONGFI~1.TXT");
  EXPECT_EQ(dos_->HostToDosPath(tree_.Path("d"), dos), DosError::kNone);
  EXPECT_EQ(dos, "D:\\");
  // "." and ".." in the host path are worked out before the components are translated, so they
  // leave no trace in the DOS path.
  EXPECT_EQ(dos_->HostToDosPath(tree_.Path("c/docs/../docs/./notes.txt"), dos), DosError::kNone);
  EXPECT_EQ(dos, "C:\\DOCS\\NOTES.TXT");
  // Relative host paths are taken from the host working directory.
  ASSERT_EQ(dos_->ChangeDirectory("C:\\DOCS"), DosError::kNone);
  EXPECT_EQ(dos_->HostToDosPath("notes.txt", dos), DosError::kNone);
  EXPECT_EQ(dos, "C:\\DOCS\\NOTES.TXT");
  // A link on the way is resolved to the directory it leads to.
  tree_.Link(tree_.Path("c/docs"), "outside/via");
  EXPECT_EQ(dos_->HostToDosPath(tree_.Path("outside/via/notes.txt"), dos), DosError::kNone);
  EXPECT_EQ(dos, "C:\\DOCS\\NOTES.TXT");
  // The two failures differ: a path that lies under no drive root is path not found, while a
  // missing name below a root is file not found.
  EXPECT_EQ(dos_->HostToDosPath(tree_.Path("outside"), dos), DosError::kPathNotFound);
  EXPECT_EQ(dos_->HostToDosPath(tree_.Path("c/missing.txt"), dos), DosError::kFileNotFound);
}

// C over the tree's c, E over c/docs: a host path comes back on the letter
// asked for, else on the current drive, else on the closest root; a renamed
// directory that is some drive's current directory is followed on that drive.
TEST_F(HostDosTest, OverlappingLettersGiveThePathOnTheLetterInUse) {
  Settings settings;
  settings.drives = "C=" + tree_.Path("c") + ";E=" + tree_.Path("c/docs");
  settings.start_directory = tree_.Path("c");
  settings.comspec = "/bin/sh";
  dos_ = MakeHostDos(settings);
  const std::string notes = tree_.Path("c/docs/notes.txt");
  std::string dos;
  EXPECT_EQ(dos_->HostToDosPath(notes, 'C', dos), DosError::kNone);
  EXPECT_EQ(dos, "C:\\DOCS\\NOTES.TXT");
  EXPECT_EQ(dos_->HostToDosPath(notes, 'E', dos), DosError::kNone);
  EXPECT_EQ(dos, "E:\\NOTES.TXT");
  // README.TXT lies above E's root and cannot be written as an E path, so the letter asked for
  // gives way to C.
  EXPECT_EQ(dos_->HostToDosPath(tree_.Path("c/README.TXT"), 'E', dos), DosError::kNone);
  EXPECT_EQ(dos, "C:\\README.TXT");
  // Without a letter: the current drive's.
  EXPECT_EQ(dos_->HostToDosPath(notes, dos), DosError::kNone);
  EXPECT_EQ(dos, "C:\\DOCS\\NOTES.TXT");
  ASSERT_EQ(dos_->SetCurrentDrive('E'), DosError::kNone);
  EXPECT_EQ(dos_->HostToDosPath(notes, dos), DosError::kNone);
  EXPECT_EQ(dos, "E:\\NOTES.TXT");

  ASSERT_EQ(dos_->SetCurrentDrive('C'), DosError::kNone);
  ASSERT_EQ(dos_->ChangeDirectory("C:\\DOCS\\DEEP"), DosError::kNone);
  // The renamed directory is also the host's working directory. Its host name becomes the DOS name
  // in capitals, while the parent keeps its spelling, hence docs/DEEPER.
  ASSERT_EQ(dos_->Rename("C:\\DOCS\\DEEP", "C:\\DOCS\\DEEPER"), DosError::kNone);
  EXPECT_EQ(dos_->CurrentDirectory('C'), "C:\\DOCS\\DEEPER");
  EXPECT_EQ(Cwd(), tree_.Path("c/docs/DEEPER"));
}

// A directory that may not be read, or not searched, cannot be listed: the
// search says access is denied rather than finding nothing.
TEST_F(HostDosTest, ADirectoryThatCannotBeListedIsDenied) {
  // For the owner, 0311 allows entering but not reading, 0644 allows reading names but not
  // reaching the entries behind them, and 0000 allows neither.
  for (const mode_t mode : {0311, 0644, 0000}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(chmod(tree_.Path("c/docs").c_str(), mode), 0);
    // Root passes permission checks whatever the mode, so the search has to run as an ordinary
    // user. The error code and the number of names are packed into one string, the result the
    // helper hands back.
    const std::string result = test_support::AsOrdinaryUser(tree_.path(), [&] {
      DosError err = DosError::kNone;
      const std::vector<std::string> names = Find("C:\\DOCS\\*.*", 0, &err);
      return std::to_string(Code(err)) + " " + std::to_string(names.size());
    });
    // DOS error 5 is access denied, and 0 means that no name was returned.
    EXPECT_EQ(result, "5 0");
  }
  // With the mode restored the same search succeeds, which shows that the mode caused the refusal
  // and that it was not remembered.
  ASSERT_EQ(chmod(tree_.Path("c/docs").c_str(), 0755), 0);
  EXPECT_EQ(Find("C:\\DOCS\\*.*", 0), std::vector<std::string>{"NOTES.TXT"});
}

TEST_F(HostDosTest, FindFirstAndNext) {
  // A mask of 0 returns plain files only; directories appear once kAttrDirectory is in the mask.
  // The root lists no "." or "..", whereas a subdirectory does.
  EXPECT_EQ(Find("C:\\*.*", 0), (std::vector<std::string>{"LONGFI~1.TXT", "README.TXT"}));
  EXPECT_EQ(Find("C:\\*.*", kAttrDirectory),
            (std::vector<std::string>{"DOCS", "LONGFI~1.TXT", "README.TXT"}));
  EXPECT_EQ(Find("c:/docs/*.*", kAttrDirectory),
            (std::vector<std::string>{".", "..", "DEEP", "NOTES.TXT"}));
  ASSERT_EQ(dos_->ChangeDirectory("docs"), DosError::kNone);
  EXPECT_EQ(Find("*.TXT", 0), std::vector<std::string>{"NOTES.TXT"});
  // Without a backslash after the colon the pattern is relative to C's current directory, so this
  // looks in C:\DOCS.
  EXPECT_EQ(Find("C:no*.*", 0), std::vector<std::string>{"NOTES.TXT"});
  EXPECT_EQ(Find("..\\readme.*", 0), std::vector<std::string>{"README.TXT"});

  DosError err = DosError::kNone;
  // Finding no match in an existing directory is kNoMoreFiles, not a path error. A wildcard is
  // accepted in the last component only, so "C:\*\*.*" is path not found.
  Find("C:\\*.BAK", 0, &err);
  EXPECT_EQ(err, DosError::kNoMoreFiles);
  Find("C:\\NODIR\\*.*", 0, &err);
  EXPECT_EQ(err, DosError::kPathNotFound);
  Find("Q:\\*.*", 0, &err);
  EXPECT_EQ(err, DosError::kInvalidDrive);
  Find("C:\\*\\*.*", 0, &err);
  EXPECT_EQ(err, DosError::kPathNotFound);
  Find("C:\\*.*", kAttrVolume, &err);
  EXPECT_EQ(err, DosError::kNoMoreFiles);

  FindState state;
  FindData found;
  // An exact name is a search with one result. Its size is 6, the length of "readme", and asking
  // again after the end keeps giving the same answer.
  ASSERT_EQ(dos_->FindFirst("C:\\README.TXT", kAttrAll, state, found), DosError::kNone);
  EXPECT_EQ(found.host_name, "README.TXT");
  EXPECT_EQ(found.size, 6u);
  EXPECT_EQ(found.attr, kAttrArchive);
  EXPECT_EQ(dos_->FindNext(state, found), DosError::kNoMoreFiles);
  EXPECT_EQ(dos_->FindNext(state, found), DosError::kNoMoreFiles);
}

// A directory large enough to be read in runs on several threads is handed
// out whole and in the host's order, run after run: "." and ".." first,
// every file once with its own DOS name, size and time, and nothing after
// the last however often it is asked.
TEST_F(HostDosTest, ALargeDirectoryIsHandedOutWholeRunAfterRun) {
  // This makes 12293 files. Odd numbers get names that are already valid in DOS, such as f1.dat,
  // and even ones get long names that need an alias, such as "Long name 2.dat".
  constexpr int kFiles = 3 * 4096 + 5;
  tree_.Dir("c/big");
  for (int i = 0; i < kFiles; ++i) {
    tree_.File("c/big/" + std::string(i % 2 ? "f" : "Long name ") + std::to_string(i) + ".dat",
               std::string(static_cast<size_t>(i % 7), 'x'));
  }
  std::vector<std::string> expected = {".", ".."};
  {
    std::vector<std::string> host;
    // The expected order is taken from the host's own listing, so the names handed out are
    // compared unsorted. "." and ".." are put in front by hand.
    ASSERT_EQ(ReadDirectoryNames(tree_.Path("c/big"), host), 0);
    expected.insert(expected.end(), host.begin(), host.end());
  }
  FindState state;
  FindData found;
  std::vector<std::string> handed;
  std::vector<std::string> dos_names;
  DosError err = dos_->FindFirst("C:\\BIG\\*.*", kAttrDirectory, state, found);
  while (err == DosError::kNone) {
    handed.push_back(found.host_name);
    dos_names.push_back(found.name);
    if (found.host_name != "." && found.host_name != "..") {
      // The prefixes hold no digits, so the first digit starts the file's number, and stoi stops
      // at ".dat". The number gives the expected size, i % 7, so an entry paired with a
      // neighbour's data is noticed.
      const size_t digits = found.host_name.find_first_of("0123456789");
      const int i = std::stoi(found.host_name.substr(digits));
      ASSERT_EQ(found.size, static_cast<uint64_t>(i % 7)) << found.host_name;
      ASSERT_EQ(found.attr, kAttrArchive) << found.host_name;
      // The files were just made, so a time left unset or wrongly converted would show as an early
      // year.
      ASSERT_GE(found.time.year, 2020) << found.host_name;
      // A short name is its own DOS name; a long one its alias.
      if (i % 2 != 0) {
        ASSERT_EQ(found.name, "F" + std::to_string(i) + ".DAT");
      } else {
        // Only three letters are certain. There are 6147 long names with the same beginning, and a
        // tilde with a four-digit number leaves room for three letters in an eight-character name,
        // as in LON~1234.
        ASSERT_EQ(found.name.substr(0, 3), "LON") << found.host_name;
        ASSERT_NE(found.name.find('~'), std::string::npos) << found.host_name;
        ASSERT_EQ(found.name.substr(found.name.size() - 4), ".DAT") << found.host_name;
      }
    }
    err = dos_->FindNext(state, found);
  }
  EXPECT_EQ(err, DosError::kNoMoreFiles);
  EXPECT_EQ(handed, expected);
  std::sort(dos_names.begin(), dos_names.end());
  // Once sorted, equal names would be neighbours, so reaching the end proves that no DOS name was
  // given out twice.
  EXPECT_EQ(std::adjacent_find(dos_names.begin(), dos_names.end()), dos_names.end());
  EXPECT_EQ(dos_->FindNext(state, found), DosError::kNoMoreFiles);
  EXPECT_EQ(dos_->FindNext(state, found), DosError::kNoMoreFiles);
}

TEST_F(HostDosTest, CreatedNamesReadOnTheHostAsTheirDosNames) {
  int h = -1;
  ASSERT_EQ(dos_->Create("C:\\docs\\new.txt", h), DosError::kNone);
  size_t done = 0;
  // The file was asked for as new.txt but must exist on the host as NEW.TXT, the spelling that DOS
  // programs see.
  EXPECT_EQ(dos_->Write(h, "hello", 5, done), DosError::kNone);
  EXPECT_EQ(dos_->Close(h), DosError::kNone);
  EXPECT_EQ(tree_.Read("c/docs/NEW.TXT"), "hello");
  EXPECT_EQ(Find("C:\\DOCS\\NEW.TXT", 0), std::vector<std::string>{"NEW.TXT"});

  // Creating over an alias truncates the host file behind it.
  ASSERT_EQ(dos_->Create("c:\\longfi~1.txt", h), DosError::kNone);
  EXPECT_EQ(dos_->Close(h), DosError::kNone);
  EXPECT_EQ(tree_.Read("c/long file name.txt"), "");
  // The alias led to the existing file, so no second file bearing the alias as its real name may
  // appear.
  EXPECT_FALSE(tree_.Exists("c/LONGFI~1.TXT"));

  // CreateNew refuses an existing name, where Create would have emptied the file.
  EXPECT_EQ(dos_->CreateNew("C:\\README.TXT", h), DosError::kFileExists);
  ASSERT_EQ(dos_->CreateNew("C:\\FRESH", h), DosError::kNone);
  EXPECT_EQ(dos_->Close(h), DosError::kNone);
  EXPECT_TRUE(tree_.Exists("c/FRESH"));
  EXPECT_EQ(dos_->Create("C:\\PRN", h), DosError::kAccessDenied);
  EXPECT_EQ(dos_->Create("C:\\*.TXT", h), DosError::kPathNotFound);
  EXPECT_EQ(dos_->Create("C:\\NODIR\\A", h), DosError::kPathNotFound);
  EXPECT_EQ(dos_->Create("C:\\", h), DosError::kAccessDenied);

  ASSERT_EQ(dos_->MakeDirectory("C:\\docs\\sub.dir"), DosError::kNone);
  EXPECT_TRUE(tree_.Exists("c/docs/SUB.DIR"));
  // Making a directory that already exists reports access denied, not the kFileExists that
  // CreateNew gives.
  EXPECT_EQ(dos_->MakeDirectory("C:\\docs\\sub.dir"), DosError::kAccessDenied);

  ASSERT_EQ(dos_->Open("C:\\DOCS\\NOTES.TXT", OpenMode::kRead, h), DosError::kNone);
  char buf[8];
  // The buffer holds 8 bytes and the file 5. A short read is a success, and done tells how much of
  // the buffer is valid.
  EXPECT_EQ(dos_->Read(h, buf, sizeof buf, done), DosError::kNone);
  EXPECT_EQ(std::string(buf, done), "notes");
  EXPECT_EQ(dos_->Close(h), DosError::kNone);
  EXPECT_EQ(dos_->Open("C:\\DOCS\\NONE.TXT", OpenMode::kRead, h), DosError::kFileNotFound);
}

TEST_F(HostDosTest, AReplacementShowsOnlyOnceCommitted) {
  // Over an existing file (by its alias: the host name stays), and as a new
  // one; each first closed without its commit, then committed.
  struct Case {
    const char* target;
    const char* host_name;
    const char* old_bytes;  // nullptr: no such file before
  } cases[] = {
      {"C:\\LONGFI~1.TXT", "long file name.txt", "long"},
      {"C:\\readme.txt", "README.TXT", "readme"},
      {"C:\\NEW.TXT", "NEW.TXT", nullptr},
  };
  // 0604 is an unlikely default for a new file, so finding it again after the commit shows that
  // the mode was carried over from the file replaced.
  ASSERT_EQ(chmod(tree_.Path("c/README.TXT").c_str(), 0604), 0);
  // This listing is the reference for all the cases. It stays valid because the first two keep the
  // set of names, and the one that adds a name comes last.
  const std::vector<std::string> names = Find("C:\\*.*", kAttrAll);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string host = "c/" + std::string(c.host_name);
    struct stat before {};
    if (c.old_bytes != nullptr) {
      ASSERT_EQ(stat(tree_.Path(host).c_str(), &before), 0);
    }
    // The abandoned attempt must come first: after a commit the old bytes would be gone and
    // NEW.TXT would exist, so nothing could show that a plain Close leaves no trace.
    for (bool commit : {false, true}) {
      int h = -1;
      ASSERT_EQ(dos_->CreateReplacement(c.target, h), DosError::kNone);
      size_t done = 0;
      ASSERT_EQ(dos_->Write(h, "fresh", 5, done), DosError::kNone);
      // While it is written no name shows it; the old file is whole.
      EXPECT_EQ(Find("C:\\*.*", kAttrAll), names);
      if (c.old_bytes != nullptr) {
        EXPECT_EQ(tree_.Read(host), c.old_bytes);
      }
      // Both calls end the use of the handle. CommitReplacement puts the written bytes in place,
      // while Close drops them.
      EXPECT_EQ(commit ? dos_->CommitReplacement(h) : dos_->Close(h), DosError::kNone);
      if (!commit) {
        EXPECT_EQ(Find("C:\\*.*", kAttrAll), names);
        EXPECT_EQ(tree_.Exists(host), c.old_bytes != nullptr);
        if (c.old_bytes != nullptr) {
          EXPECT_EQ(tree_.Read(host), c.old_bytes);
        }
      }
    }
    EXPECT_EQ(tree_.Read(host), "fresh");
    if (c.old_bytes != nullptr) {
      EXPECT_EQ(Find("C:\\*.*", kAttrAll), names);  // aliases as they were
      struct stat after {};
      ASSERT_EQ(stat(tree_.Path(host).c_str(), &after), 0);
      // The content is new but the mode must be the old one, for example still 0604 on README.TXT.
      EXPECT_EQ(after.st_mode, before.st_mode);
    }
  }
  std::vector<std::string> with_new = names;
  with_new.push_back("NEW.TXT");
  std::sort(with_new.begin(), with_new.end());
  EXPECT_EQ(Find("C:\\*.*", kAttrAll), with_new);
}

TEST_F(HostDosTest, AReplacementIsARegularFileOrTheConsole) {
  // None of these is opened, so none can wait for the other end.
  ASSERT_EQ(mkfifo(tree_.Path("c/pipe").c_str(), 0644), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string sock_path = tree_.Path("c/sock");
  // sun_path is a small fixed array. The strict comparison leaves room for a final null byte,
  // which the zeroed structure already supplies.
  ASSERT_LT(sock_path.size(), sizeof address.sun_path);
  std::copy(sock_path.begin(), sock_path.end(), address.sun_path);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // A link to a device that is not a terminal, the counterpart to the console link further down.
  ASSERT_EQ(symlink("/dev/zero", tree_.Path("c/zero").c_str()), 0);
  tree_.File("c/locked", "kept");
  // Replacing a file by renaming needs no write permission on the file itself, so the read-only
  // mode has to be honoured explicitly.
  ASSERT_EQ(chmod(tree_.Path("c/locked").c_str(), 0444), 0);
  for (const char* target :
       {"C:\\PIPE", "C:\\SOCK", "C:\\ZERO", "C:\\DOCS", "C:\\LOCKED", "C:\\", "C:\\PRN"}) {
    int h = -1;
    EXPECT_EQ(dos_->CreateReplacement(target, h), DosError::kAccessDenied) << target;
  }
  close(sock);
  EXPECT_EQ(tree_.Read("c/locked"), "kept");

  // A pseudo-terminal stands in for the console. O_NOCTTY keeps it from becoming the process's
  // controlling terminal, and grantpt and unlockpt must succeed before its other end can be
  // opened.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  ASSERT_EQ(symlink(ptsname(master), tree_.Path("c/tty").c_str()), 0);
  int h = -1;
  ASSERT_EQ(dos_->CreateReplacement("C:\\TTY", h), DosError::kNone);
  EXPECT_TRUE(dos_->IsConsole(h));
  EXPECT_EQ(dos_->CommitReplacement(h), DosError::kNone);  // only closed
  struct stat st {};
  // lstat looks at the link itself: the commit must not have put a regular file in its place.
  EXPECT_EQ(lstat(tree_.Path("c/tty").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The master stays open until now because the terminal behind C:\TTY is usable only while it is.
  close(master);
}

TEST_F(HostDosTest, RenameAndMove) {
  // Different drive letters are not the same device, before the host is asked.
  EXPECT_EQ(dos_->Rename("C:\\README.TXT", "D:\\README.TXT"), DosError::kNotSameDevice);
  EXPECT_TRUE(tree_.Exists("c/README.TXT"));

  // A rename gives the new DOS name as host name.
  ASSERT_EQ(dos_->Rename("C:\\LONGFI~1.TXT", "C:\\short.txt"), DosError::kNone);
  EXPECT_EQ(tree_.Read("c/SHORT.TXT"), "long");
  // A move that keeps the DOS name keeps the host name.
  tree_.File("c/my notes.txt", "mine");
  ASSERT_EQ(dos_->Rename("C:\\MYNOTE~1.TXT", "C:\\DOCS\\MYNOTE~1.TXT"), DosError::kNone);
  EXPECT_EQ(tree_.Read("c/docs/my notes.txt"), "mine");

  // Renaming onto an existing name is refused and leaves both files alone, unlike the host's
  // rename, which would replace the target.
  EXPECT_EQ(dos_->Rename("C:\\SHORT.TXT", "C:\\README.TXT"), DosError::kAccessDenied);
  EXPECT_EQ(tree_.Read("c/README.TXT"), "readme");
  EXPECT_EQ(dos_->Rename("C:\\NONE.TXT", "C:\\X.TXT"), DosError::kFileNotFound);
  EXPECT_EQ(dos_->Rename("C:\\SHORT.TXT", "C:\\NODIR\\X.TXT"), DosError::kPathNotFound);

  // A move whose host name is taken in the destination never replaces it.
  tree_.File("d/x/my notes.txt", "theirs");
  tree_.File("d/x/my nota.txt", "");
  tree_.File("d/my notes.txt", "moving");
  EXPECT_EQ(dos_->Rename("D:\\MYNOTE~1.TXT", "D:\\X\\MYNOTE~1.TXT"), DosError::kAccessDenied);
  EXPECT_EQ(tree_.Read("d/x/my notes.txt"), "theirs");
}

TEST_F(HostDosTest, CurrentDirectoriesFollowMovedAndRemovedDirectories) {
  ASSERT_EQ(dos_->ChangeDirectory("C:\\DOCS\\DEEP"), DosError::kNone);
  // The renamed directory is a parent of the current one. Only that component changes: DOCS
  // becomes PAPERS in the DOS path and on the host, and deep keeps its host spelling.
  ASSERT_EQ(dos_->Rename("C:\\DOCS", "C:\\PAPERS"), DosError::kNone);
  EXPECT_EQ(dos_->CurrentDirectory(0), "C:\\PAPERS\\DEEP");
  EXPECT_EQ(Cwd(), tree_.Path("c/PAPERS/deep"));
  // Removing the current directory moves both the DOS and the host directory up to its parent, so
  // the process is not left in a directory that no longer exists.
  ASSERT_EQ(dos_->RemoveDirectory("C:\\PAPERS\\DEEP"), DosError::kNone);
  EXPECT_EQ(dos_->CurrentDirectory(0), "C:\\PAPERS");
  EXPECT_EQ(Cwd(), tree_.Path("c/PAPERS"));
  EXPECT_EQ(dos_->RemoveDirectory("C:\\PAPERS\\DEEP"), DosError::kPathNotFound);
  EXPECT_EQ(dos_->RemoveDirectory("C:\\PAPERS\\NOTES.TXT"), DosError::kPathNotFound);
  EXPECT_EQ(dos_->RemoveDirectory("C:\\PAPERS"), DosError::kAccessDenied);  // not empty
  EXPECT_EQ(dos_->RemoveDirectory("C:\\"), DosError::kAccessDenied);
}

TEST_F(HostDosTest, DeleteAndAttributes) {
  uint8_t attr = 0;
  EXPECT_EQ(dos_->GetAttributes("C:\\README.TXT", attr), DosError::kNone);
  EXPECT_EQ(attr, kAttrArchive);
  EXPECT_EQ(dos_->GetAttributes("C:\\DOCS", attr), DosError::kNone);
  EXPECT_EQ(attr, kAttrDirectory);
  // The root reports the directory attribute like any other directory, but its attributes cannot
  // be set.
  EXPECT_EQ(dos_->GetAttributes("C:\\", attr), DosError::kNone);
  EXPECT_EQ(attr, kAttrDirectory);
  EXPECT_EQ(dos_->GetAttributes("C:\\NONE", attr), DosError::kFileNotFound);
  EXPECT_EQ(dos_->SetAttributes("C:\\", 0), DosError::kAccessDenied);

  ASSERT_EQ(dos_->SetAttributes("C:\\README.TXT", kAttrReadOnly | kAttrArchive), DosError::kNone);
  // Read-only is stored by clearing the write bits of owner, group and others, which together are
  // 0222.
  EXPECT_EQ(tree_.Mode("c/README.TXT") & 0222, 0u);
  // The host decides deletion by the directory's permissions, not the file's, so the refusal has
  // to come from the Dos itself. Clearing the attribute makes the same call succeed.
  EXPECT_EQ(dos_->Delete("C:\\README.TXT"), DosError::kAccessDenied);  // even for root
  EXPECT_TRUE(tree_.Exists("c/README.TXT"));
  ASSERT_EQ(dos_->SetAttributes("C:\\README.TXT", kAttrArchive), DosError::kNone);
  EXPECT_EQ(dos_->Delete("C:\\README.TXT"), DosError::kNone);
  EXPECT_FALSE(tree_.Exists("c/README.TXT"));
  EXPECT_EQ(dos_->Delete("C:\\README.TXT"), DosError::kFileNotFound);
  EXPECT_EQ(dos_->Delete("C:\\DOCS"), DosError::kAccessDenied);

  // Deleting a link removes the link, never its target.
  tree_.Link(tree_.Path("c/docs/notes.txt"), "c/tonotes");
  EXPECT_EQ(dos_->Delete("C:\\TONOTES"), DosError::kNone);
  EXPECT_FALSE(tree_.Exists("c/tonotes"));
  EXPECT_EQ(tree_.Read("c/docs/notes.txt"), "notes");
}

// Through a link the mode would be its target's, so a link takes no
// attributes; a dot-name's Hidden is the host's while dot-names count as
// hidden, and is then the one bit SetAttributes cannot clear.
TEST_F(HostDosTest, LinksAndDotNamesInTheAttributes) {
  tree_.Link(tree_.Path("c/README.TXT"), "c/toreadme");
  // Changing the mode through a link would act on README.TXT, so its mode is saved to prove that
  // the refused call left it alone.
  const mode_t target_mode = tree_.Mode("c/README.TXT");
  EXPECT_EQ(dos_->SetAttributes("C:\\TOREADME", kAttrReadOnly | kAttrArchive),
            DosError::kAccessDenied);
  EXPECT_EQ(tree_.Mode("c/README.TXT"), target_mode);
  EXPECT_EQ(dos_->FixedAttributes("C:\\TOREADME"), 0);

  tree_.File("c/.profile", "p");
  tree_.Dir("c/.config");
  // The same tree is searched with the setting on and then off, using a new Dos each time because
  // hide_dotfiles is given when one is made.
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide);
    Settings s;
    s.drives = "C=" + tree_.Path("c");
    s.start_directory = tree_.Path("c");
    s.hide_dotfiles = hide;
    std::unique_ptr<Dos> dos = MakeHostDos(s);
    FindState state;
    FindData found;
    int dot_names = 0;
    for (DosError err = dos->FindFirst("C:\\*.*", kAttrAll, state, found); err == DosError::kNone;
         err = dos->FindNext(state, found)) {
      const bool dot_name = found.host_name[0] == '.';
      dot_names += dot_name ? 1 : 0;
      EXPECT_EQ(dos->FixedAttributes("C:\\" + found.name), hide && dot_name ? kAttrHidden : 0)
          << found.host_name;
    }
    // Guards against a loop that passes by seeing nothing: .profile and .config must both turn up,
    // and the root adds no "." or ".." to the count.
    EXPECT_EQ(dot_names, 2);
    // The root and a missing name have no fixed bits; the result is plain 0, with no error to tell
    // the two apart.
    EXPECT_EQ(dos->FixedAttributes("C:\\"), 0);
    EXPECT_EQ(dos->FixedAttributes("C:\\NONE"), 0);
  }
}

TEST_F(HostDosTest, ProgramsRunInTheDosCurrentDirectory) {
  // The script records where it runs and its first argument, then exits with 3. Its output names
  // are relative, so the place where the files appear is evidence too.
  tree_.File("c/docs/prog.sh",
             "#!/bin/sh\npwd > where.txt\nprintf '%s' \"$1\" > tail.txt\nexit 3\n");
  chmod(tree_.Path("c/docs/prog.sh").c_str(), 0755);
  ASSERT_EQ(dos_->ChangeDirectory("C:\\DOCS\\DEEP"), DosError::kNone);
  int code = -1;
  ASSERT_EQ(dos_->Exec("C:\\DOCS\\PROG.SH", "C:\\README.TXT", code), DosError::kNone);
  EXPECT_EQ(code, 3);
  // The program lies in DOCS but runs in DOCS\DEEP, so its files land in deep. The argument
  // arrives as the DOS path it was given, not translated to a host path.
  EXPECT_EQ(tree_.Read("c/docs/deep/where.txt"), tree_.Path("c/docs/deep") + "\n");
  EXPECT_EQ(tree_.Read("c/docs/deep/tail.txt"), "C:\\README.TXT");
  EXPECT_EQ(dos_->Exec("C:\\DOCS\\NONE.SH", "", code), DosError::kFileNotFound);

  ASSERT_EQ(dos_->SetCurrentDrive('D'), DosError::kNone);
  // The command runs in the current directory of the drive just selected, which for D is still its
  // root.
  ASSERT_EQ(dos_->RunCommand("pwd > here.txt; exit 4", code), DosError::kNone);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(tree_.Read("d/here.txt"), tree_.Path("d") + "\n");
  EXPECT_EQ(dos_->ComSpec(), "/bin/sh");

  DiskFigures figures;
  // Drive 0 is the current drive, D at this point.
  EXPECT_EQ(dos_->DiskFree(0, figures), DosError::kNone);
  EXPECT_GT(figures.total_bytes, 0u);
  EXPECT_EQ(dos_->DiskFree('Q', figures), DosError::kInvalidDrive);
}

TEST_F(HostDosTest, SeesHostChangesMadeBetweenCalls) {
  EXPECT_EQ(Find("C:\\*.*", 0).size(), 2u);
  // Asking for the name while it is missing comes first on purpose: an answer remembered from this
  // call would make the next lookup fail.
  Resolve("C:\\LATE.TXT", DosError::kFileNotFound);
  tree_.File("c/late.txt", "late");
  EXPECT_EQ(Resolve("C:\\LATE.TXT"), tree_.Path("c/late.txt"));
  EXPECT_EQ(Find("C:\\*.*", 0).size(), 3u);
  // A second name that folds to LATE.TXT takes an alias, and the first keeps its own.
  tree_.File("c/LATE.TXT", "capitals");
  // The spelling in capitals now owns LATE.TXT, and late.txt, which answered to that name a moment
  // ago, is reached as LATE~1.TXT.
  EXPECT_EQ(Resolve("C:\\LATE.TXT"), tree_.Path("c/LATE.TXT"));
  EXPECT_EQ(Resolve("C:\\LATE~1.TXT"), tree_.Path("c/late.txt"));
}

TEST_F(HostDosTest, FollowsDirectoriesReplacedBehindItsBack) {
  // Listing the directory first gives the Dos a chance to remember it before it is swapped for
  // another one at the same path.
  EXPECT_EQ(Find("C:\\DOCS\\*.*", 0), std::vector<std::string>{"NOTES.TXT"});
  ASSERT_EQ(rename(tree_.Path("c/docs").c_str(), tree_.Path("c/old").c_str()), 0);
  tree_.Dir("c/docs");
  tree_.File("c/docs/other.txt");
  EXPECT_EQ(Find("C:\\DOCS\\*.*", 0), std::vector<std::string>{"OTHER.TXT"});
  // The moved directory must be found under its new name with its own contents, not those of the
  // new docs.
  EXPECT_EQ(Resolve("C:\\OLD\\NOTES.TXT"), tree_.Path("c/old/notes.txt"));

  // The whole drive root goes and comes back.
  EXPECT_EQ(Find("D:\\*.*", kAttrDirectory), std::vector<std::string>{"X"});
  ASSERT_EQ(rename(tree_.Path("d").c_str(), tree_.Path("d-gone").c_str()), 0);
  DosError err = DosError::kNone;
  Find("D:\\*.*", kAttrDirectory, &err);
  EXPECT_EQ(err, DosError::kPathNotFound);
  // The directory made here is a different one at the old path. The drive must recover without
  // being set up again and list new.txt, not the X remembered from before.
  tree_.Dir("d");
  tree_.File("d/new.txt");
  EXPECT_EQ(Find("D:\\*.*", kAttrDirectory), std::vector<std::string>{"NEW.TXT"});
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A DOS name opened in a directory of several spellings: the file opened is
// the one the directory's listing gives that name, whether the table of the
// directory has been built yet or not.
TEST(HostDosOpenTest, APlainNameOpensTheFileItsListingNames) {
  struct Case {
    const char* what;
    // With its own name as content, reading an opened file tells which spelling was chosen, even
    // where several differ only in case.
    std::vector<const char*> files;  // each holds its own name
    const char* open;
    const char* opened;  // nullptr: file not found
  };
  // Capitals sort before small letters bytewise, so without an exact MENU.SYS the winner among
  // "menu.sys", "mEnu.sys" and "Menu.sys" is "Menu.sys". A spelling that loses is still reachable
  // by alias: with README present, readme answers to README~1.
  const std::vector<Case> cases = {
      {"one spelling", {"Menu.sys"}, "MENU.SYS", "Menu.sys"},
      {"the capitals keep it", {"menu.sys", "MENU.SYS", "Menu.sys"}, "MENU.SYS", "MENU.SYS"},
      {"else the bytewise smallest", {"menu.sys", "mEnu.sys", "Menu.sys"}, "MENU.SYS", "Menu.sys"},
      {"none", {"menu.sy", "menus.sys"}, "MENU.SYS", nullptr},
      {"the last spelling", {"menu.sys"}, "MENU.SYS", "menu.sys"},
      {"a real name of alias form", {"MENU~1.SYS", "menu long.sys"}, "MENU~1.SYS", "MENU~1.SYS"},
      {"an alias", {"menu long.sys"}, "MENULO~1.SYS", "menu long.sys"},
      {"an alias of a spelling that lost", {"readme", "README"}, "README~1", "readme"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A small directory, and one large enough that spellings are tried.
    for (const int filler : {0, 2000}) {
      // Without the listing, Open is the first call to look into the directory; with it, the
      // directory has been read in full. Both ways must lead to the same file.
      for (const bool table_first : {false, true}) {
        ScratchDir tree;
        tree.Dir("c");
        for (const char* f : c.files) tree.File(std::string("c/") + f, f);
        // The filler names cannot match any name opened here; they only change the size of the
        // directory.
        for (int i = 0; i < filler; ++i) tree.File("c/filler " + std::to_string(i) + ".dat");
        Settings s;
        s.drives = "C=" + tree.Path("c");
        s.start_directory = tree.Path("c");
        s.comspec = "/bin/sh";
        // Declared after tree and before dos, so it is destroyed after the Dos but while the tree
        // still exists.
        KeepWorkingDirectory keep;
        std::unique_ptr<Dos> dos = MakeHostDos(s);
        // Long enough after the files were made that a table read now is kept.
        usleep(120'000);
        std::string listed;
        if (table_first) {
          FindState state;
          FindData found;
          for (DosError err = dos->FindFirst("C:\\*.*", kAttrAll, state, found);
               err == DosError::kNone; err = dos->FindNext(state, found)) {
            if (found.name == c.open) listed = found.host_name;
          }
          // A name that no entry carries leaves listed empty, which is the expected value for the
          // file-not-found case.
          EXPECT_EQ(listed, c.opened == nullptr ? "" : c.opened);
        }
        int handle = -1;
        const DosError err = dos->Open(std::string("C:\\") + c.open, OpenMode::kRead, handle);
        if (c.opened == nullptr) {
          EXPECT_EQ(err, DosError::kFileNotFound);
          // Nothing was opened, so there is no handle to read or close.
          continue;
        }
        ASSERT_EQ(err, DosError::kNone);
        char buf[64] = {};
        size_t done = 0;
        EXPECT_EQ(dos->Read(handle, buf, sizeof buf, done), DosError::kNone);
        EXPECT_EQ(std::string(buf, done), c.opened)
            << "table built first: " << table_first << ", other files: " << filler;
        (void)dos->Close(handle);
      }
    }
  }
}

}  // namespace
}  // namespace platform
