// The test support that runs a body as root or as a user without
// privileges: what the child is, that its mounts are its own, and that what
// fails or skips in it is reported in the test.
#include "support/run_as.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"

namespace {

using test_support::AsRoot;
using test_support::AsUser;
using test_support::ScratchDir;

// The type number that statfs reports on Linux for a tmpfs.
constexpr long kTmpfsMagic = 0x01021994;

// Gives -1 when statfs fails, for instance because the path does not exist.
long FileSystemOf(const std::string& path) {
  struct statfs fs {};
  return statfs(path.c_str(), &fs) == 0 ? static_cast<long>(fs.f_type) : -1;
}

TEST(AsRoot, MountsATmpfsThatOnlyTheChildSees) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  dir.Dir("mnt");
  // Recorded rather than assumed, because the scratch directory may itself lie on a tmpfs. In that
  // case the types are equal inside and outside, and only the missing file at the end shows that
  // the mount stayed in the child.
  const long outside = FileSystemOf(dir.Path("mnt"));
  AsRoot([&] {
    EXPECT_EQ(geteuid(), 0u);
    ASSERT_EQ(mount("tmpfs", dir.Path("mnt").c_str(), "tmpfs", 0, "size=64k"), 0)
        << strerror(errno);
    EXPECT_EQ(FileSystemOf(dir.Path("mnt")), kTmpfsMagic);
    test_support::WriteFile(dir.Path("mnt/in-the-mount"), "x");
    EXPECT_TRUE(test_support::Exists(dir.Path("mnt/in-the-mount")));
  });
  // The parent never saw the mount, and what was written went with it.
  EXPECT_EQ(FileSystemOf(dir.Path("mnt")), outside);
  EXPECT_FALSE(dir.Exists("mnt/in-the-mount"));
}

TEST(AsRoot, FilesItMakesAreTheCallers) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  AsRoot([&] { test_support::WriteFile(dir.Path("made"), "x"); });
  struct stat st {};
  ASSERT_EQ(stat(dir.Path("made").c_str(), &st), 0);
  // Compared with the caller's own user, so the check holds whether or not the tests are run as
  // root.
  EXPECT_EQ(st.st_uid, geteuid());
}

// Root may ignore permission bits, so these refusals show that the child runs without that
// privilege. It makes the directory itself and is refused as the owner: mode 0 stops reading, and
// 0555 stops new entries.
TEST(AsUser, FileModesHoldForTheChild) {
  AsUser([] {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    dir.File("secret", "hidden");
    ASSERT_EQ(chmod(dir.Path("secret").c_str(), 0), 0);
    EXPECT_NE(access(dir.Path("secret").c_str(), R_OK), 0);
    std::ifstream in(dir.Path("secret"));
    EXPECT_FALSE(in.is_open());
    dir.Dir("shut");
    ASSERT_EQ(chmod(dir.Path("shut").c_str(), 0555), 0);
    test_support::WriteFile(dir.Path("shut/new"), "x");
    EXPECT_FALSE(dir.Exists("shut/new"));
  });
}

TEST(AsUser, HasNoPrivilegesNorAWayBack) {
  AsUser([] {
    EXPECT_NE(unshare(CLONE_NEWNS), 0);  // a mount namespace needs privileges
    EXPECT_NE(setgroups(0, nullptr), 0);
    // Nor does a program it runs get them back.
    EXPECT_NE(system("exec unshare -m true 2>/dev/null"), 0);
  });
}

TEST(RunAs, FailuresInTheBodyAreTheTestsAtTheirLine) {
  // Each macro expects exactly one non-fatal failure containing the given text. An ASSERT that
  // fails in the child and an exception that leaves the body must therefore both arrive in the
  // parent as non-fatal failures.
  EXPECT_NONFATAL_FAILURE(AsUser([] { EXPECT_EQ(1 + 1, 3) << "sums"; }), "sums");
  EXPECT_NONFATAL_FAILURE(AsRoot([] { ASSERT_TRUE(false) << "fatal here"; }), "fatal here");
  EXPECT_NONFATAL_FAILURE(AsUser([] { throw std::runtime_error("thrown"); }), "thrown");

  ::testing::TestPartResultArray results;
  int expected_line = 0;
  {
    ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // The failing check must stay on the line right after this one, or the expected number no
    // longer fits.
    expected_line = __LINE__ + 1;
    AsRoot([] { EXPECT_TRUE(false); });
  }
  // The block above has ended, so the interception is over and these checks report to the real
  // test. The size is asserted first because the lines below read entry 0.
  ASSERT_EQ(results.size(), 1);
  EXPECT_EQ(std::string(results.GetTestPartResult(0).file_name()), __FILE__);
  EXPECT_EQ(results.GetTestPartResult(0).line_number(), expected_line);
}

// None of these bodies returns normally, so the parent can judge only by how the child ended: by
// exit code, by signal, or by outliving its limit. The last body would wait forever, so it is
// given one second.
TEST(RunAs, AChildThatDiesOrHangsFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(AsUser([] { _exit(5); }), "exited with 5");
  EXPECT_NONFATAL_FAILURE(AsUser([] { raise(SIGKILL); }), "killed by signal 9");
  EXPECT_NONFATAL_FAILURE(AsUser([] { pause(); }, std::chrono::seconds(1)),
                          "still running after 1 s");
}

TEST(RunAs, ASkipInTheBodyIsASkipOfTheTest) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // The skip is caught by the fake reporter; otherwise it would mark this test itself as
    // skipped.
    AsUser([] { GTEST_SKIP() << "skipped inside"; });
  }
  ASSERT_EQ(results.size(), 1);
  EXPECT_TRUE(results.GetTestPartResult(0).skipped());
  EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find("skipped inside"),
            std::string::npos);
}

}  // namespace
