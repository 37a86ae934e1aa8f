/*
 * Checks HostFiles against real files: the DosError or value each call hands back, and what the
 * host then holds. The fixture pairs a scratch directory with a HostFiles object, so a handle got
 * from Open or Create is good for later calls on that same object. Files are set up and looked at
 * again through direct host calls and test helpers, which keeps the checks independent of the
 * class under test. Tests that need a second or a tiny file system mount a tmpfs inside an AsRoot
 * body, and the mount has to come before anything is written under it.
 */
#include "platform/dos/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/run_as.h"
#include "support/scratch_dir.h"

namespace platform {
namespace {

using test_support::Exists;
using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;

// gtest builds a new fixture for each test, so no handle or scratch file carries over from one
// test to the next.
class HostFilesTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on paths in a
  // directory that could not be made.
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  std::string Path(const std::string& name) const { return dir_.Path(name); }

  // Declared before files_, so it is destroyed after it: handles a test leaves open do not outlive
  // their owner, and the directory is still there while files_ is torn down.
  ScratchDir dir_;
  HostFiles files_;
};

TEST_F(HostFilesTest, HandleWritesSeeksReadsAndIsGoneAfterClose) {
  int h = -1;
  ASSERT_EQ(files_.Create(Path("a.txt"), h), DosError::kNone);
  // DOS gives a program its standard handles as 0 to 4, so a file's handle must start above them.
  EXPECT_GE(h, 5);
  size_t done = 0;
  ASSERT_EQ(files_.Write(h, "hello world", 11, done), DosError::kNone);
  EXPECT_EQ(done, 11u);
  uint64_t pos = 0;
  // The write left the position at 11; 6 is the offset just after "hello ".
  ASSERT_EQ(files_.Seek(h, 6, SeekFrom::kStart, pos), DosError::kNone);
  EXPECT_EQ(pos, 6u);
  char buf[16] = {};
  // 16 bytes are asked for and 5 are left. A short read is a success, and done tells how much of
  // buf counts.
  ASSERT_EQ(files_.Read(h, buf, sizeof buf, done), DosError::kNone);
  EXPECT_EQ(std::string(buf, done), "world");
  ASSERT_EQ(files_.Read(h, buf, sizeof buf, done), DosError::kNone);
  EXPECT_EQ(done, 0u);  // end of file
  // The offset is signed: 11 - 5 = 6 from the end, and 2 more from there gives 8.
  ASSERT_EQ(files_.Seek(h, -5, SeekFrom::kEnd, pos), DosError::kNone);
  EXPECT_EQ(pos, 6u);
  ASSERT_EQ(files_.Seek(h, 2, SeekFrom::kCurrent, pos), DosError::kNone);
  EXPECT_EQ(pos, 8u);
  uint64_t size = 0;
  ASSERT_EQ(files_.FileSize(h, size), DosError::kNone);
  EXPECT_EQ(size, 11u);
  EXPECT_FALSE(files_.IsConsole(h));
  ASSERT_EQ(files_.Close(h), DosError::kNone);

  // From here h is stale. Calls that return a DosError must refuse it, while IsConsole has no
  // error to give and answers false.
  uint64_t dev = 0, ino = 0;
  EXPECT_EQ(files_.Read(h, buf, 1, done), DosError::kInvalidHandle);
  EXPECT_EQ(files_.ReadAt(h, 0, buf, 1, done), DosError::kInvalidHandle);
  EXPECT_EQ(files_.Write(h, buf, 1, done), DosError::kInvalidHandle);
  EXPECT_EQ(files_.Seek(h, 0, SeekFrom::kStart, pos), DosError::kInvalidHandle);
  EXPECT_EQ(files_.FileSize(h, size), DosError::kInvalidHandle);
  EXPECT_EQ(files_.FileIdentity(h, dev, ino), DosError::kInvalidHandle);
  EXPECT_EQ(files_.Close(h), DosError::kInvalidHandle);
  EXPECT_FALSE(files_.IsConsole(h));
  // Handles 0 to 2 matter most: taken for host descriptors, they would close the test's own
  // standard streams.
  for (int bad : {-1, 0, 1, 2, 4, 99})
    EXPECT_EQ(files_.Close(bad), DosError::kInvalidHandle) << bad;
  // Also shows that the refused Write after Close did not reach the file.
  EXPECT_EQ(ReadFile(Path("a.txt")), "hello world");
}

TEST_F(HostFilesTest, HandlesAreReusedAndNotHostDescriptors) {
  WriteFile(Path("f"), "x");
  int a = -1, b = -1, c = -1;
  ASSERT_EQ(files_.Open(Path("f"), OpenMode::kRead, a), DosError::kNone);
  ASSERT_EQ(files_.Open(Path("f"), OpenMode::kRead, b), DosError::kNone);
  EXPECT_NE(a, b);
  ASSERT_EQ(files_.Close(a), DosError::kNone);
  ASSERT_EQ(files_.Open(Path("f"), OpenMode::kRead, c), DosError::kNone);
  // b is still open here, so the new handle has to fill the gap a left rather than go above b.
  EXPECT_EQ(c, a);
  ASSERT_EQ(files_.Close(b), DosError::kNone);
  ASSERT_EQ(files_.Close(c), DosError::kNone);
  // With no handle open, a host descriptor's number is no handle.
  int probe = dup(STDERR_FILENO);
  ASSERT_GE(probe, 0);
  EXPECT_EQ(files_.Close(probe), DosError::kInvalidHandle);
  // F_GETFD fails on a closed descriptor, so this proves that the refused Close did not close the
  // host descriptor of that number.
  EXPECT_NE(fcntl(probe, F_GETFD), -1);
  close(probe);
}

TEST_F(HostFilesTest, OpenAndCreateRefusals) {
  WriteFile(Path("plain"), "data");
  WriteFile(Path("locked"), "keep");
  // No write bit for anyone: this is what makes "locked" read-only in the cases below.
  ASSERT_EQ(chmod(Path("locked").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
  enum Op { kRead, kWrite, kReadWrite, kCreate, kCreateNew };
  // Brings the three open modes and the two ways of creating to one shape, so that one table can
  // drive them all.
  auto run = [this](Op op, const std::string& path, int& h) {
    switch (op) {
      case kRead:
        return files_.Open(path, OpenMode::kRead, h);
      case kWrite:
        return files_.Open(path, OpenMode::kWrite, h);
      case kReadWrite:
        return files_.Open(path, OpenMode::kReadWrite, h);
      case kCreate:
        return files_.Create(path, h);
      case kCreateNew:
        return files_.CreateNew(path, h);
    }
    // The switch returns for all five operations; this covers a value outside the enum and gives
    // the function a result on that path.
    return DosError::kInvalidFunction;
  };
  struct Case {
    Op op;
    const char* name;
    // The DOS error number: 2 is a missing file, 3 a missing directory on the way, 5 access
    // denied, 80 a file that exists already. "missing" gives 2 but "nodir/x" gives 3, as does
    // "plain/x", where a file stands in the place of a directory.
    int code;
  } cases[] = {
      {kRead, "missing", 2},     {kRead, "nodir/x", 3},      {kRead, "plain/x", 3},
      {kRead, "sub", 5},         {kWrite, "locked", 5},      {kReadWrite, "locked", 5},
      {kCreate, "locked", 5},    {kCreate, "sub", 5},        {kCreate, "nodir/x", 3},
      {kCreateNew, "plain", 80}, {kCreateNew, "nodir/x", 3}, {kCreateNew, "sub", 80},
  };
  for (const Case& c : cases) {
    // Starts at a value that is neither a failure mark nor a handle in use, so the -1 checked
    // below must have been written by the failing call.
    int h = 42;
    EXPECT_EQ(Code(run(c.op, Path(c.name), h)), c.code) << "op " << c.op << " on " << c.name;
    EXPECT_EQ(h, -1) << "op " << c.op << " on " << c.name;
  }
  // A refused Create must not have truncated the file before finding out that it may not write to
  // it.
  EXPECT_EQ(ReadFile(Path("locked")), "keep");
  EXPECT_EQ(ReadFile(Path("plain")), "data");

  int h = -1;
  ASSERT_EQ(files_.Open(Path("locked"), OpenMode::kRead, h),
            DosError::kNone);  // reading is allowed
  EXPECT_EQ(files_.Close(h), DosError::kNone);
}

TEST_F(HostFilesTest, CreateTruncatesAndCreateNewMakesAFile) {
  WriteFile(Path("old"), "old contents");
  int h = -1;
  ASSERT_EQ(files_.Create(Path("old"), h), DosError::kNone);
  // Starts at 1 so that the 0 expected below has to come from FileSize.
  uint64_t size = 1;
  EXPECT_EQ(files_.FileSize(h, size), DosError::kNone);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(files_.Close(h), DosError::kNone);
  ASSERT_EQ(files_.CreateNew(Path("new"), h), DosError::kNone);
  size_t done = 0;
  EXPECT_EQ(files_.Write(h, "n", 1, done), DosError::kNone);
  EXPECT_EQ(files_.Close(h), DosError::kNone);
  EXPECT_EQ(ReadFile(Path("new")), "n");
}

TEST_F(HostFilesTest, CreateReplacesALinkAndLeavesItsTarget) {
  WriteFile(Path("target"), "precious");
  ASSERT_EQ(symlink("target", Path("link").c_str()), 0);
  // Following this link would bring "nowhere" into being, which the last check of the test rules
  // out.
  ASSERT_EQ(symlink("nowhere", Path("dangling").c_str()), 0);
  for (const char* name : {"link", "dangling"}) {
    int h = -1;
    ASSERT_EQ(files_.Create(Path(name), h), DosError::kNone) << name;
    size_t done = 0;
    EXPECT_EQ(files_.Write(h, "new", 3, done), DosError::kNone);
    EXPECT_EQ(files_.Close(h), DosError::kNone);
    struct stat st;
    // lstat looks at the name itself; stat would follow a link left in place and report its
    // regular target.
    ASSERT_EQ(lstat(Path(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(ReadFile(Path(name)), "new");
  }
  EXPECT_EQ(ReadFile(Path("target")), "precious");
  EXPECT_FALSE(Exists(Path("nowhere")));
}

TEST_F(HostFilesTest, OffsetsBeyondFourGigabytes) {
  // Cut to 32 bits this would be 2^30 + 3, a place inside the hole, so a truncated offset reads
  // zeros instead of "TAIL".
  const uint64_t far = (5ull << 30) + 3;  // past 4 GiB, past 2^32
  {
    int fd = open(Path("big").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Writing past the end leaves a hole that reads as zeros, so no 5 GiB of data have to be
    // written.
    ASSERT_EQ(pwrite(fd, "TAIL", 4, static_cast<off_t>(far)), 4);
    close(fd);
  }
  int h = -1;
  ASSERT_EQ(files_.Open(Path("big"), OpenMode::kRead, h), DosError::kNone);
  uint64_t size = 0;
  ASSERT_EQ(files_.FileSize(h, size), DosError::kNone);
  EXPECT_EQ(size, far + 4);
  char buf[8] = {};
  size_t done = 0;
  // Starts 2 bytes ahead of the tail: 2 zeros of the hole and 4 letters make 6 of the 8 bytes
  // asked for.
  ASSERT_EQ(files_.ReadAt(h, far - 2, buf, sizeof buf, done), DosError::kNone);
  // The length is given because the literal begins with a zero byte, which would otherwise end the
  // string at once.
  EXPECT_EQ(std::string(buf, done), std::string("\0\0TAIL", 6));
  uint64_t pos = 0;
  ASSERT_EQ(files_.Seek(h, -4, SeekFrom::kEnd, pos), DosError::kNone);
  EXPECT_EQ(pos, far);
  ASSERT_EQ(files_.Read(h, buf, 4, done), DosError::kNone);
  EXPECT_EQ(std::string(buf, done), "TAIL");
  EXPECT_EQ(files_.Close(h), DosError::kNone);
}

TEST_F(HostFilesTest, FifoOpensWithoutAWriterAndReadsAsEmpty) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  int h = -1;
  // A plain blocking open of a FIFO for reading waits for a writer. None ever comes here, so such
  // an open would hang the test.
  ASSERT_EQ(files_.Open(Path("fifo"), OpenMode::kRead, h), DosError::kNone);
  char buf[4];
  size_t done = 1;
  EXPECT_EQ(files_.Read(h, buf, sizeof buf, done), DosError::kNone);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(files_.Close(h), DosError::kNone);
}

TEST_F(HostFilesTest, FullDiskGivesAShortWriteNotAnError) {
  int h = -1;
  // Writes to /dev/full fail with ENOSPC. DOS programs learn of a full disk from a count below the
  // one asked for, so the call itself has to succeed.
  ASSERT_EQ(files_.Open("/dev/full", OpenMode::kWrite, h), DosError::kNone);
  // Starts above 3, so a Write that leaves the count untouched fails the check.
  size_t done = 99;
  EXPECT_EQ(files_.Write(h, "abc", 3, done), DosError::kNone);
  EXPECT_LT(done, 3u);
  EXPECT_EQ(files_.Close(h), DosError::kNone);
}

TEST_F(HostFilesTest, ConsoleAndIdentity) {
  // A pseudo-terminal gives the test a terminal wherever it runs; O_NOCTTY keeps it from becoming
  // the controlling one. The other end can be opened only after grantpt and unlockpt.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int tty = -1;
  ASSERT_EQ(files_.Open(ptsname(master), OpenMode::kReadWrite, tty), DosError::kNone);
  EXPECT_TRUE(files_.IsConsole(tty));
  EXPECT_EQ(files_.Close(tty), DosError::kNone);
  close(master);

  WriteFile(Path("one"), "1");
  WriteFile(Path("other"), "2");
  // A hard link is a second name for the same inode, so handles opened through either name must
  // report one identity.
  ASSERT_EQ(link(Path("one").c_str(), Path("alias").c_str()), 0);
  int a = -1, b = -1, c = -1;
  ASSERT_EQ(files_.Open(Path("one"), OpenMode::kRead, a), DosError::kNone);
  ASSERT_EQ(files_.Open(Path("alias"), OpenMode::kRead, b), DosError::kNone);
  ASSERT_EQ(files_.Open(Path("other"), OpenMode::kRead, c), DosError::kNone);
  uint64_t dev_a, ino_a, dev_b, ino_b, dev_c, ino_c;
  ASSERT_EQ(files_.FileIdentity(a, dev_a, ino_a), DosError::kNone);
  ASSERT_EQ(files_.FileIdentity(b, dev_b, ino_b), DosError::kNone);
  ASSERT_EQ(files_.FileIdentity(c, dev_c, ino_c), DosError::kNone);
  EXPECT_EQ(dev_a, dev_b);
  EXPECT_EQ(ino_a, ino_b);
  // Both files lie in the same directory, so it is the inode number that has to tell them apart.
  EXPECT_NE(ino_a, ino_c);
}

TEST_F(HostFilesTest, DeleteKeepsReadOnlyFilesAndRemovesLinksThemselves) {
  WriteFile(Path("plain"), "x");
  WriteFile(Path("locked"), "x");
  ASSERT_EQ(chmod(Path("locked").c_str(), 0444), 0);
  WriteFile(Path("target"), "x");
  ASSERT_EQ(symlink("target", Path("link").c_str()), 0);
  // Refused although the link itself could go: the read-only state is judged through the link,
  // while a permitted delete removes just the link.
  ASSERT_EQ(symlink("locked", Path("locked_link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", Path("dangling").c_str()), 0);
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
  struct Case {
    const char* name;
    int code;
    bool gone;
  } cases[] = {
      {"plain", 0, true},    {"locked", 5, false}, {"link", 0, true},     {"locked_link", 5, false},
      {"dangling", 0, true}, {"sub", 5, false},    {"missing", 2, false}, {"nodir/x", 3, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(files_.Delete(Path(c.name))), c.code) << c.name;
    // A name must still be there when it was refused, not when it never existed: "locked" (5) has
    // to exist, "missing" (2) and "nodir/x" (3) must not.
    EXPECT_EQ(Exists(Path(c.name)), !c.gone && c.code != 2 && c.code != 3) << c.name;
  }
  EXPECT_TRUE(Exists(Path("target")));
}

TEST_F(HostFilesTest, RenameNeverReplacesATarget) {
  WriteFile(Path("a"), "A");
  WriteFile(Path("b"), "B");
  ASSERT_EQ(mkdir(Path("d").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("e").c_str(), 0755), 0);
  // The host's plain rename would silently replace "b", so the refusal has to be made on purpose.
  EXPECT_EQ(files_.Rename(Path("a"), Path("b")), DosError::kAccessDenied);
  // A name counts as its own existing target; the host's rename would report success and do
  // nothing.
  EXPECT_EQ(files_.Rename(Path("a"), Path("a")), DosError::kAccessDenied);
  EXPECT_EQ(files_.Rename(Path("d"), Path("e")),
            DosError::kAccessDenied);  // an empty directory is kept too
  EXPECT_EQ(files_.Rename(Path("a"), Path("d")), DosError::kAccessDenied);
  EXPECT_EQ(ReadFile(Path("a")), "A");
  EXPECT_EQ(ReadFile(Path("b")), "B");
  EXPECT_EQ(files_.Rename(Path("missing"), Path("c")), DosError::kFileNotFound);
  EXPECT_EQ(files_.Rename(Path("nodir/x"), Path("c")), DosError::kPathNotFound);
  EXPECT_EQ(files_.Rename(Path("a"), Path("nodir/c")), DosError::kPathNotFound);
  // A directory cannot be moved below itself; this too comes back as access denied.
  EXPECT_EQ(files_.Rename(Path("d"), Path("d/inner")), DosError::kAccessDenied);

  // The refusals above must have left "a" and "d" as they were, since the moves from here on use
  // them.
  EXPECT_EQ(files_.Rename(Path("a"), Path("d/moved")), DosError::kNone);
  EXPECT_FALSE(Exists(Path("a")));
  EXPECT_EQ(ReadFile(Path("d/moved")), "A");
  EXPECT_EQ(files_.Rename(Path("d"), Path("renamed")), DosError::kNone);
  EXPECT_EQ(ReadFile(Path("renamed/moved")), "A");
}

TEST_F(HostFilesTest, DirectoriesMadeAndRemoved) {
  WriteFile(Path("file"), "x");
  EXPECT_EQ(files_.MakeDirectory(Path("d")), DosError::kNone);
  // A name already taken gives the same error whether a directory or a file holds it.
  EXPECT_EQ(files_.MakeDirectory(Path("d")), DosError::kAccessDenied);
  EXPECT_EQ(files_.MakeDirectory(Path("file")), DosError::kAccessDenied);
  EXPECT_EQ(files_.MakeDirectory(Path("nodir/d")), DosError::kPathNotFound);
  WriteFile(Path("d/inside"), "x");
  EXPECT_EQ(files_.RemoveDirectory(Path("d")), DosError::kAccessDenied);
  // A file in the directory's place gives path not found, whereas a last name that is absent gives
  // file not found.
  EXPECT_EQ(files_.RemoveDirectory(Path("file")), DosError::kPathNotFound);
  EXPECT_EQ(files_.RemoveDirectory(Path("missing")), DosError::kFileNotFound);
  EXPECT_EQ(files_.RemoveDirectory(Path("nodir/d")), DosError::kPathNotFound);
  // Emptied by a host call, so that the removal refused above now succeeds on the same directory.
  ASSERT_EQ(unlink(Path("d/inside").c_str()), 0);
  EXPECT_EQ(files_.RemoveDirectory(Path("d")), DosError::kNone);
  EXPECT_FALSE(Exists(Path("d")));
}

// The figures of a file system of known size that nobody else writes to: a
// tmpfs of 4 MiB holding one file of 100,000 bytes (25 pages), as statvfs
// counts them and as the sizes say.
TEST_F(HostFilesTest, DiskFigures) {
  ASSERT_EQ(mkdir(Path("disk").c_str(), 0755), 0);
  test_support::AsRoot([&] {
    ASSERT_EQ(mount("tmpfs", Path("disk").c_str(), "tmpfs", 0, "size=4m"), 0) << strerror(errno);
    WriteFile(Path("disk/some.dat"), std::string(100'000, 'x'));
    DiskFigures figures;
    ASSERT_EQ(files_.DiskFree(Path("disk"), figures), DosError::kNone);
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(Path("disk").c_str(), &vfs), 0);
    // statvfs counts blocks in units of f_frsize, not f_bsize, so that is the factor to multiply
    // by.
    EXPECT_EQ(figures.total_bytes, uint64_t{vfs.f_blocks} * vfs.f_frsize);
    // f_bavail is what an unprivileged user may take, f_bfree also counts blocks kept back for
    // root; the two figures must not be swapped.
    EXPECT_EQ(figures.free_bytes, uint64_t{vfs.f_bavail} * vfs.f_frsize);
    EXPECT_EQ(figures.all_free_bytes, uint64_t{vfs.f_bfree} * vfs.f_frsize);
    EXPECT_EQ(figures.cluster_bytes, vfs.f_frsize);
    // tmpfs hands out whole pages, so the literal sums hold for 4 KiB pages: 4,194,304 - 25 *
    // 4,096 = 4,091,904 bytes free.
    if (sysconf(_SC_PAGESIZE) == 4096) {
      EXPECT_EQ(figures.total_bytes, 4u << 20);
      EXPECT_EQ(figures.free_bytes, (4u << 20) - 25 * 4096);
      EXPECT_EQ(figures.all_free_bytes, figures.free_bytes);
      EXPECT_EQ(figures.cluster_bytes, 4096u);
    }
  });
  DiskFigures figures;
  EXPECT_EQ(files_.DiskFree(Path("nodir/x"), figures), DosError::kPathNotFound);
}

// A second host file system for the moves that cross one: a tmpfs mounted
// in a body of AsRoot (support/run_as.h).
class CrossDeviceTest : public HostFilesTest {
 protected:
  // Call it before writing anything below other_: the mount hides what the directory held until
  // then.
  void Mount() {
    ASSERT_TRUE(other_.ok());
    ASSERT_EQ(mount("tmpfs", other_.path().c_str(), "tmpfs", 0, "size=4m"), 0) << strerror(errno);
  }
  ScratchDir other_;
};

TEST_F(CrossDeviceTest, FileIsCopiedWithModeAndTimeThenRemoved) {
  test_support::AsRoot([&] {
    Mount();
    WriteFile(Path("src"), std::string(300000, 'q'));
    ASSERT_EQ(chmod(Path("src").c_str(), 0640), 0);
    // The first entry is the access time, the second the modification time. Both lie far in the
    // past, so the time of the copy cannot pass for them.
    struct timespec times[2] = {{1000000000, 0}, {981173106, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("src").c_str(), times, 0), 0);
    // Not every file system takes user attributes, so the attribute is compared only if it could
    // be set on the source and read from the target.
    bool with_xattr = setxattr(Path("src").c_str(), "user.DOSATTRIB", "0x22", 4, 0) == 0;

    EXPECT_EQ(files_.Rename(Path("src"), other_.Path("dst")), DosError::kNone);
    EXPECT_FALSE(Exists(Path("src")));
    EXPECT_EQ(ReadFile(other_.Path("dst")), std::string(300000, 'q'));
    struct stat st;
    ASSERT_EQ(stat(other_.Path("dst").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 981173106);
    // The attribute is stored as 4 bytes without a terminator; the zeroed buffer supplies it for
    // the string comparison.
    char value[16] = {};
    if (with_xattr &&
        getxattr(other_.Path("dst").c_str(), "user.DOSATTRIB", value, sizeof value) >= 0) {
      EXPECT_STREQ(value, "0x22");
    }
  });
}

TEST_F(CrossDeviceTest, ExistingTargetDirectoryAndLink) {
  test_support::AsRoot([&] {
    Mount();
    WriteFile(Path("src"), "S");
    WriteFile(other_.Path("taken"), "T");
    // The rule against replacing a target must hold for a copying move as well, with both files
    // left as they were.
    EXPECT_EQ(files_.Rename(Path("src"), other_.Path("taken")), DosError::kAccessDenied);
    EXPECT_EQ(ReadFile(Path("src")), "S");
    EXPECT_EQ(ReadFile(other_.Path("taken")), "T");

    ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
    // Files and links are carried across, directories are not, and the refusal must leave no empty
    // directory behind on the other side.
    EXPECT_EQ(files_.Rename(Path("dir"), other_.Path("dir")), DosError::kNotSameDevice);
    EXPECT_TRUE(Exists(Path("dir")));
    EXPECT_FALSE(Exists(other_.Path("dir")));

    // The target does not exist, so the move can succeed only by making the link anew, not by
    // copying what it points to.
    ASSERT_EQ(symlink("/etc/hostname-of-nowhere", Path("link").c_str()), 0);
    EXPECT_EQ(files_.Rename(Path("link"), other_.Path("link")), DosError::kNone);
    EXPECT_FALSE(Exists(Path("link")));
    char target[64] = {};
    // readlink writes no terminator; one byte held back in a zeroed buffer keeps the text a proper
    // string.
    ASSERT_GT(readlink(other_.Path("link").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "/etc/hostname-of-nowhere");
  });
}

// A move onto a file system too small for the file: the source must stay
// whole and no partial copy may remain. Runs as root in a mount namespace of
// its own, so the small file system is seen by nobody else.
TEST_F(HostFilesTest, CrossDeviceMoveOntoAFullDiskKeepsTheSource) {
  // 1 MiB against the 64 KiB mounted below, so the copy runs out of room partway.
  WriteFile(Path("src"), std::string(1 << 20, 'z'));
  ASSERT_EQ(mkdir(Path("small").c_str(), 0755), 0);
  test_support::AsRoot([&] {
    ASSERT_EQ(mount("tmpfs", Path("small").c_str(), "tmpfs", 0, "size=64k"), 0) << strerror(errno);
    HostFiles files;
    // Unlike Write, which reports a full disk by a short count, a move has to fail outright.
    EXPECT_EQ(files.Rename(Path("src"), Path("small/dst")), DosError::kDiskFull);
    EXPECT_EQ(ReadFile(Path("src")), std::string(1 << 20, 'z'));
    EXPECT_FALSE(Exists(Path("small/dst")));
    // Nor a temporary file of the copy beside it.
    int names = 0;
    if (DIR* d = opendir(Path("small").c_str())) {
      while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // Adds one for each name but the two that a directory holds for itself and its parent, so
        // a leftover counts whatever it is called.
        names += name != "." && name != "..";
      }
      closedir(d);
    }
    EXPECT_EQ(names, 0);
  });
  EXPECT_EQ(ReadFile(Path("src")).size(), 1u << 20);
}

}  // namespace
}  // namespace platform
