#include "platform/dos/file_copy.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "support/run_as.h"
#include "support/scratch_drive.h"

namespace platform {
namespace {

using test_support::ScratchDir;
using test_support::ScratchDrive;

// Every name in a directory, hidden ones included, sorted.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  // A directory that can't be opened gives an empty list, just like an empty one, so a test that
  // expects emptiness has to create the directory first.
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Makes content that depends on the position, so a chunk lost, doubled or misplaced changes the
// result. The i / 251 term breaks the plain 26-letter cycle: byte 0 is 'a', byte 1 is 'h', and
// byte 251 is (1757 + 1) % 26 = 16, which is 'q'.
std::string Bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return bytes;
}

// Uses lstat, so a link is described itself and not its target; the checks on dangling links need
// that. If the path is missing, the struct stays zeroed.
struct stat Stat(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st;
}

constexpr size_t kChunk = 4096;

// With 4096-byte chunks a short file already spans several of them, which gives the stop callback
// several turns.
CopyControl SmallChunks() {
  CopyControl control;
  control.chunk_bytes = kChunk;
  return control;
}

// mode is set on the source and expected_mode is what the copy must show. They differ where a
// set-id bit is dropped, 04755 to 0755 and 02750 to 0750, while the sticky bit in 01644 stays.
struct KeptCase {
  const char* name;
  size_t size;
  mode_t mode;
  mode_t expected_mode;
};

// The copy holds the same bytes, keeps the source's time, keeps the mode but
// never a set-id bit, and carries the DOS attributes.
TEST(CopyHostFile, CopyIsWholeWithTimeModeAndAttributes) {
  const KeptCase cases[] = {
      {"empty", 0, 0644, 0644},
      {"one chunk exactly", kChunk, 0600, 0600},
      {"several chunks and a tail", 3 * kChunk + 17, 0444, 0444},
      {"set-user-ID dropped", 100, 04755, 0755},
      {"set-group-ID dropped", 100, 02750, 0750},
      {"sticky kept", 100, 01644, 01644},
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    dir.Dir("to");
    dir.File("src", Bytes(c.size));
    // Done before the chmod, since a mode such as 0444 can take away the right to set attributes.
    // Where the file system takes none, only the attribute check is left out.
    bool xattrs = dir.TakesXattrs() && dir.SetXattr("src", "0x21");
    ASSERT_EQ(chmod(dir.Path("src").c_str(), c.mode), 0);
    // Access time first, then modification time. They are set after the content, because writing
    // would move the modification time, and the nanoseconds show whether the part below a second
    // is kept.
    struct timespec times[2] = {{1000000000, 0}, {1234567890, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.Path("src").c_str(), times, 0), 0);

    CopyResult r = CopyHostFile(dir.Path("src"), dir.Path("to/dst"), SmallChunks());
    ASSERT_TRUE(r.Done()) << Code(r.error);
    EXPECT_EQ(dir.Read("to/dst"), Bytes(c.size));
    EXPECT_EQ(dir.Mode("to/dst"), c.expected_mode);
    struct stat st = Stat(dir.Path("to/dst"));
    EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    if (xattrs) {
      EXPECT_EQ(dir.Xattr("to/dst"), "0x21");
    }
    EXPECT_EQ(Listing(dir.Path("to")), std::vector<std::string>{"dst"});
  }
}

// A read-only file keeps its DOS attributes for a user whom file modes bind,
// as for root; where they cannot be kept, the copy says so and is not made.
TEST(CopyHostFile, ReadOnlyFileKeepsItsAttributesForAnyUser) {
  test_support::AsUser([] {
    for (const mode_t mode : {0444, 0400, 0555, 0500}) {
      SCOPED_TRACE(mode);
      ScratchDir dir;
      ASSERT_TRUE(dir.ok());
      if (!dir.TakesXattrs()) GTEST_SKIP() << "no user xattrs on " << dir.path();
      dir.Dir("to");
      dir.File("src", "read only");
      ASSERT_TRUE(dir.SetXattr("src", "0x21"));
      ASSERT_EQ(chmod(dir.Path("src").c_str(), mode), 0);
      CopyResult r = CopyHostFile(dir.Path("src"), dir.Path("to/dst"));
      ASSERT_TRUE(r.Done()) << Code(r.error);
      EXPECT_EQ(dir.Xattr("to/dst"), "0x21");
      EXPECT_EQ(dir.Mode("to/dst"), mode);
      EXPECT_EQ(dir.Read("to/dst"), "read only");
      EXPECT_EQ(Listing(dir.Path("to")), std::vector<std::string>{"dst"});
    }
    // A mask of new files that takes the owner's write bit: the attributes
    // cannot be set, and the copy is refused rather than made without them.
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    dir.Dir("to");
    dir.File("src", "x");
    ASSERT_TRUE(dir.SetXattr("src", "0x21"));
    const mode_t mask = umask(0277);
    CopyResult r = CopyHostFile(dir.Path("src"), dir.Path("to/dst"));
    umask(mask);
    EXPECT_EQ(r.error, DosError::kAccessDenied);
    EXPECT_EQ(Listing(dir.Path("to")), std::vector<std::string>{});
  });
}

// Whatever holds the target's name stays as it was, and no temporary file
// is left beside it.
TEST(CopyHostFile, ExistingTargetIsRefusedUntouched) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  dir.File("src", "new bytes");
  dir.File("file", "old bytes");
  // What this link points to does not exist, so a check that followed links would take the name
  // for free.
  dir.Link("nowhere", "dangling");
  dir.Link("file", "link");
  dir.Dir("dir");
  for (const char* target : {"file", "dangling", "link", "dir"}) {
    SCOPED_TRACE(target);
    struct stat before = Stat(dir.Path(target));
    CopyResult r = CopyHostFile(dir.Path("src"), dir.Path(target));
    EXPECT_EQ(r.error, DosError::kFileExists);
    struct stat after = Stat(dir.Path(target));
    // An unchanged inode shows that the entry was not swapped for a new one, which the content
    // check on file alone could not tell for the links and the directory.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
  EXPECT_EQ(dir.Read("file"), "old bytes");
  EXPECT_EQ(Listing(dir.path()),
            (std::vector<std::string>{"dangling", "dir", "file", "link", "src"}));
}

TEST(CopyHostFile, LinkIsCopiedAsLinkAndOtherKindsAreRefused) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  dir.File("file", "x");
  dir.Link("file", "link");
  dir.Link("../nowhere", "dangling");
  dir.Dir("sub");
  // Opening a fifo for reading can block until a writer comes, so a copy that did not look at the
  // kind of the source first could hang here.
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0644), 0);
  for (const char* name : {"link", "dangling"}) {
    SCOPED_TRACE(name);
    std::string copy = std::string(name) + ".copy";
    ASSERT_TRUE(CopyHostFile(dir.Path(name), dir.Path(copy)).Done());
    ASSERT_TRUE(S_ISLNK(Stat(dir.Path(copy)).st_mode));
    // Zero-filled and read one byte short, because readlink adds no terminator and EXPECT_STREQ
    // needs one.
    char a[256] = {};
    char b[256] = {};
    ASSERT_GT(readlink(dir.Path(name).c_str(), a, sizeof a - 1), 0);
    ASSERT_GT(readlink(dir.Path(copy).c_str(), b, sizeof b - 1), 0);
    EXPECT_STREQ(a, b);
  }
  for (const char* name : {"sub", "fifo"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CopyHostFile(dir.Path(name), dir.Path("out")).error, DosError::kAccessDenied);
    EXPECT_FALSE(dir.Exists("out"));
  }
  EXPECT_EQ(CopyHostFile(dir.Path("absent"), dir.Path("out")).error, DosError::kFileNotFound);
  // A missing target directory gives the same error whether bytes are to be written or a link is
  // to be made.
  for (const char* name : {"file", "link"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CopyHostFile(dir.Path(name), dir.Path("nodir/out")).error, DosError::kPathNotFound);
  }
}

TEST(CopyHostFile, StopBetweenChunksLeavesNothing) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  dir.Dir("to");
  dir.File("src", Bytes(10 * kChunk));
  int asked = 0;
  CopyControl control = SmallChunks();
  // Says stop on the fourth call, well before the ten chunks are done. The count is checked to be
  // exactly 4 afterwards, so the copy must not ask again once it was told to stop.
  control.stop = [&] { return ++asked == 4; };
  CopyResult r = CopyHostFile(dir.Path("src"), dir.Path("to/dst"), control);
  EXPECT_TRUE(r.stopped);
  EXPECT_FALSE(r.Done());
  EXPECT_EQ(asked, 4);
  EXPECT_TRUE(Listing(dir.Path("to")).empty());
}

// What changes under a running copy: a source that shrinks or grows is not
// copied whole, and a target that appears meanwhile is not replaced. Each
// leaves the target directory as it was.
TEST(CopyHostFile, ChangeDuringTheCopyLeavesNothingNew) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing: the directory is
    // made anew for each case, after the table, and is handed in as an argument.
    void (*change)(const ScratchDir& dir);
    DosError error;
    const char* target_bytes;  // the target's content afterwards, nullptr: absent
  };
  const Case cases[] = {
      {"source shrinks",
       [](const ScratchDir& dir) { ASSERT_EQ(truncate(dir.Path("src").c_str(), kChunk), 0); },
       DosError::kGeneralFailure, nullptr},
      {"source grows",
       [](const ScratchDir& dir) {
         // The old bytes stay the same with four more behind them, so a copy of the original
         // length would look right by its content alone.
         std::string bytes = dir.Read("src") + "more";
         test_support::WriteFile(dir.Path("src"), bytes);
       },
       DosError::kGeneralFailure, nullptr},
      {"target appears", [](const ScratchDir& dir) { dir.File("to/dst", "theirs"); },
       DosError::kFileExists, "theirs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    dir.Dir("to");
    dir.File("src", Bytes(6 * kChunk));
    int asked = 0;
    CopyControl control = SmallChunks();
    control.stop = [&] {
      // The third call comes while the six-chunk copy still has work left. The callback returns
      // false throughout, so it is the change and not a stop that makes the copy fail.
      if (++asked == 3) c.change(dir);
      return false;
    };
    CopyResult r = CopyHostFile(dir.Path("src"), dir.Path("to/dst"), control);
    EXPECT_EQ(r.error, c.error);
    if (c.target_bytes == nullptr) {
      EXPECT_TRUE(Listing(dir.Path("to")).empty());
    } else {
      EXPECT_EQ(Listing(dir.Path("to")), std::vector<std::string>{"dst"});
      EXPECT_EQ(dir.Read("to/dst"), c.target_bytes);
    }
  }
}

// A full disk gives 4 and leaves the target directory as it was.
void ExpectDiskFull(const std::string& from, const std::string& to_dir) {
  std::vector<std::string> before = Listing(to_dir);
  CopyResult r = CopyHostFile(from, to_dir + "/dst", SmallChunks());
  EXPECT_EQ(r.error, DosError::kDiskFull);
  EXPECT_EQ(Listing(to_dir), before);
}

TEST(CopyHostFile, FullDiskRemovesTheTemporaryFile) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  // 2 MiB is more than either limit below allows, the 256 KiB file system or the 64 KiB file size.
  dir.File("src", Bytes(2 << 20));
  dir.Dir("small");
  // Mounting needs privileges, so this part runs where the mount succeeds. The umount turns small
  // back into a plain directory for the second part.
  if (mount("tmpfs", dir.Path("small").c_str(), "tmpfs", 0, "size=256k") == 0) {
    ExpectDiskFull(dir.Path("src"), dir.Path("small"));
    EXPECT_EQ(umount(dir.Path("small").c_str()), 0);
  } else {
    std::printf("no tmpfs could be mounted: the file size limit stands in for a full disk\n");
  }
  // A file size limit (EFBIG) counts as a full disk too, in a child that it
  // cannot harm.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default, going over the limit ends the process with SIGXFSZ. With the signal ignored,
    // write fails with EFBIG instead and the copy can report it.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {64 << 10, 64 << 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    ExpectDiskFull(dir.Path("src"), dir.Path("small"));
    // Failed checks in the child are recorded in its own memory, so they reach the parent as the
    // exit status. _exit also skips destructors and the tests that follow, which belong to the
    // parent.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A copy killed in the middle never shows under the target's name; what it
// leaves is hidden and goes with the cleanup, which spares a running copy.
TEST(CopyHostFile, KilledCopyLeavesNoTargetAndItsLeftoverIsCleanedUp) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  dir.Dir("to");
  dir.File("src", Bytes(64 * kChunk));
  // Tells the parent when the copy is under way: the child writes one byte on the eighth call of
  // stop and then sleeps, leaving the 64-chunk copy unfinished.
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int asked = 0;
    CopyControl control = SmallChunks();
    control.stop = [&] {
      if (++asked == 8) {
        (void)!write(pipe_fds[1], "x", 1);
        // pause returns after a handled signal, so it is looped; the copy stays at this point
        // until SIGKILL, which lets no cleanup of the child run.
        for (;;) pause();
      }
      return false;
    };
    (void)CopyHostFile(dir.Path("src"), dir.Path("to/dst"), control);
    _exit(0);
  }
  // A failed check below must not leave the child waiting forever.
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      if (pid <= 0) return;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } reaper{child};
  // With this end still open, read would wait forever if the child died early. Closed, read
  // returns 0 in that case and the assertion fails.
  close(pipe_fds[1]);
  char byte = 0;
  ASSERT_EQ(read(pipe_fds[0], &byte, 1), 1);
  close(pipe_fds[0]);

  // While the copy runs, its file is kept.
  RemoveCopyLeftovers(dir.Path("to"));
  std::vector<std::string> running = Listing(dir.Path("to"));
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0][0], '.');

  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child has been waited for, so its number may soon belong to another process, which the
  // destructor must not kill.
  reaper.pid = 0;
  EXPECT_FALSE(dir.Exists("to/dst"));
  // The same temporary name must still be there, which proves that it is the cleanup below that
  // removes it.
  EXPECT_EQ(Listing(dir.Path("to")), running);

  // A hidden file that no copy made has to survive, so the cleanup can't go by the leading dot
  // alone.
  dir.File("to/.other-hidden", "mine");
  RemoveCopyLeftovers(dir.Path("to"));
  EXPECT_EQ(Listing(dir.Path("to")), std::vector<std::string>{".other-hidden"});
}

// A killed process's journal leads the next start to the leftovers of its
// copies wherever they were written; a live one's journal and files stay,
// and one that ends on its own takes its journal away.
TEST(CopyJournal, TheLeftoversOfAKilledProcessAreFoundThroughItsJournal) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  for (const char* d : {"menu", "one", "two"}) dir.Dir(d);
  dir.File("two/.kept", "k");
  {
    // The inner block ends the journal's life before menu is listed, so its destructor has run by
    // then.
    CopyJournal ended(dir.Path("menu"));
    ended.Note(dir.Path("one"));
  }
  EXPECT_TRUE(Listing(dir.Path("menu")).empty());

  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CopyJournal journal(dir.Path("menu"));
    // Directories are noted twice and out of order. The file name is the same on both visits, so
    // the second one rewrites the first and each directory holds a single leftover.
    for (const char* d : {"one", "two", "two", "one"}) {
      // The note comes before the file: a kill between the two then leaves a note without a file,
      // not a file that no journal leads to.
      journal.Note(dir.Path(d));
      // What a copy killed midway leaves: its temporary name, of this process.
      dir.File(std::string(d) + "/.swcopy-" + std::to_string(getpid()) + "-0.tmp", "part");
    }
    (void)!write(pipe_fds[1], "x", 1);
    // Waits to be killed, so that the journal's destructor can't run.
    for (;;) pause();
  }
  close(pipe_fds[1]);
  char byte = 0;
  ASSERT_EQ(read(pipe_fds[0], &byte, 1), 1);
  close(pipe_fds[0]);
  RemoveKilledCopies(dir.Path("menu"));
  EXPECT_EQ(Listing(dir.Path("menu")).size(), 1u);
  EXPECT_EQ(Listing(dir.Path("one")).size(), 1u);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  // Until it is waited for, a killed child remains as a zombie, which a check by process number
  // could still take for a live one. The second cleanup therefore has to come after this.
  ASSERT_EQ(waitpid(child, nullptr, 0), child);

  RemoveKilledCopies(dir.Path("menu"));
  EXPECT_TRUE(Listing(dir.Path("menu")).empty());
  EXPECT_TRUE(Listing(dir.Path("one")).empty());
  EXPECT_EQ(Listing(dir.Path("two")), std::vector<std::string>{".kept"});
}

// Drive D is a directory of drive C: two letters over one host tree.
class OverlappingDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drive_.ok());
    drive_.Dir("sub");
    drive_.Dir("sub/inner");
    drive_.Dir("other");
    drive_.File("sub/a.txt", "a");
    drive_.File("sub/b.txt", "b");
    // This link leads back to the scratch root, so its name lies below sub while its target does
    // not.
    drive_.Link("..", "sub/up");
    // C:\SUB\A.TXT and D:\A.TXT are now one host file under two DOS names.
    dos_ = MakeHostDos(drive_.DosSettings("D=" + drive_.Path("sub")));
    ASSERT_NE(dos_, nullptr);
  }
  // Declared before dos_, so it is destroyed after it, and the tree outlives the object that works
  // on it.
  ScratchDrive drive_;
  std::unique_ptr<Dos> dos_;
};

TEST_F(OverlappingDrives, SameFileSeesThroughDriveLetters) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"C:\\SUB\\A.TXT", "D:\\A.TXT", true},
      {"C:\\SUB\\A.TXT", "C:\\SUB\\A.TXT", true},
      {"C:\\SUB\\A.TXT", "D:\\B.TXT", false},
      {"C:\\SUB", "D:\\", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    // Starts as the opposite of the expected answer, so a call that leaves it unset fails the
    // check.
    bool same = !c.same;
    EXPECT_EQ(SameFile(*dos_, c.a, c.b, same), DosError::kNone);
    EXPECT_EQ(same, c.same);
  }
  // Starts true because a failed call must set it to false and not leave it as it was.
  bool same = true;
  EXPECT_EQ(SameFile(*dos_, "D:\\A.TXT", "D:\\ABSENT.TXT", same), DosError::kFileNotFound);
  EXPECT_FALSE(same);
}

TEST_F(OverlappingDrives, DirectoryInsideWalksTheHostParents) {
  // The drive letters often differ, so comparing path text would not do: C:\SUB and D:\INNER share
  // no prefix, yet the second is C:\SUB\INNER on the host.
  struct Case {
    const char* outer;
    const char* inner;
    bool inside;
  };
  const Case cases[] = {
      {"C:\\SUB", "D:\\INNER", true},    {"D:\\", "C:\\SUB\\INNER", true},
      {"C:\\", "D:\\INNER", true},       {"C:\\SUB", "D:\\", true},  // the same directory
      {"D:\\", "C:\\", false},           {"D:\\INNER", "C:\\SUB", false},
      {"C:\\OTHER", "D:\\INNER", false}, {"D:\\", "C:\\OTHER", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outer) + " " + c.inner);
    bool inside = !c.inside;
    EXPECT_EQ(DirectoryInside(*dos_, c.outer, c.inner, inside), DosError::kNone);
    EXPECT_EQ(inside, c.inside);
  }
  // A link's name below a directory does not put its target there.
  bool inside = true;
  EXPECT_EQ(DirectoryInside(drive_.Path("sub"), drive_.Path("sub/up"), inside), DosError::kNone);
  EXPECT_FALSE(inside);
  // Here the link is part of the outer path: sub/up/other leads to the same directory as other,
  // and a directory counts as inside itself.
  EXPECT_EQ(DirectoryInside(drive_.Path("sub/up/other"), drive_.Path("other"), inside),
            DosError::kNone);
  EXPECT_TRUE(inside);
}

TEST_F(OverlappingDrives, CopyFileTakesDosPaths) {
  ASSERT_TRUE(CopyFile(*dos_, "C:\\SUB\\A.TXT", "C:\\OTHER\\COPY.TXT").Done());
  // The host path is asked for, so the test need not assume how COPY.TXT is spelt on the host.
  std::string host;
  ASSERT_EQ(dos_->ResolvePath("C:\\OTHER\\COPY.TXT", host), DosError::kNone);
  EXPECT_EQ(Listing(drive_.Path("other")).size(), 1u);
  EXPECT_EQ(test_support::ReadFile(host), "a");
  EXPECT_EQ(CopyFile(*dos_, "C:\\SUB\\A.TXT", "D:\\B.TXT").error, DosError::kFileExists);
  EXPECT_EQ(drive_.Read("sub/b.txt"), "b");
  // Source and target are one file here, and copying it onto itself is refused like any existing
  // target.
  EXPECT_EQ(CopyFile(*dos_, "D:\\A.TXT", "C:\\SUB\\A.TXT").error, DosError::kFileExists);
  EXPECT_EQ(CopyFile(*dos_, "D:\\A.TXT", "C:\\NODIR\\A.TXT").error, DosError::kPathNotFound);
  EXPECT_EQ(CopyFile(*dos_, "D:\\NONE.TXT", "C:\\N.TXT").error, DosError::kFileNotFound);
}

}  // namespace
}  // namespace platform
