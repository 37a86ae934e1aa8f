/*
 * Checks how a host errno becomes a DOS error: from the number alone, through a table, and
 * together with the path it happened on, against a real scratch directory. The path is needed
 * because ENOENT by itself can't tell a missing file from a missing directory.
 */
#include "platform/dos/errors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "support/scratch_dir.h"

namespace platform {
namespace {

TEST(DosErrorFromErrno, MapsHostErrorsToDosCodes) {
  struct Case {
    int err;
    // Changes the answer for EEXIST, 5 without it and 80 with it, while ENOENT stays 2 either way.
    bool create_new;
    int code;
  } cases[] = {
      {0, false, 0},       {ENOENT, false, 2}, {ENOTDIR, false, 3},   {ENAMETOOLONG, false, 3},
      {ELOOP, false, 3},   {EACCES, false, 5}, {EPERM, false, 5},     {EISDIR, false, 5},
      {EROFS, false, 5},   {EBUSY, false, 5},  {ENOTEMPTY, false, 5}, {EEXIST, false, 5},
      {EEXIST, true, 80},  {ENOSPC, false, 4}, {EDQUOT, false, 4},    {EXDEV, false, 17},
      {EMFILE, false, 4},  {ENFILE, false, 4}, {EBADF, false, 6},     {EIO, false, 31},
      {EINVAL, false, 31}, {ENXIO, false, 31}, {ENOENT, true, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(DosErrorFromErrno(c.err, c.create_new)), c.code)
        << "errno " << c.err << " create_new " << c.create_new;
  }
}

TEST(DosErrorForPath, MissingFileIsTwoMissingDirectoryIsThree) {
  test_support::ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  dir.File("file", "x");
  EXPECT_EQ(DosErrorForPath(ENOENT, dir.Path("missing")), DosError::kFileNotFound);
  EXPECT_EQ(DosErrorForPath(ENOENT, dir.Path("missing/")), DosError::kFileNotFound);
  EXPECT_EQ(DosErrorForPath(ENOENT, dir.Path("nodir/missing")), DosError::kPathNotFound);
  // A file where a directory should be is a missing path as well.
  EXPECT_EQ(DosErrorForPath(ENOENT, dir.Path("file/missing")), DosError::kPathNotFound);
  EXPECT_EQ(DosErrorForPath(EEXIST, dir.Path("file"), /*create_new=*/true), DosError::kFileExists);
  // The parent is absent here too, yet EACCES keeps its own code: the path does not turn it into
  // 3.
  EXPECT_EQ(DosErrorForPath(EACCES, dir.Path("nodir/missing")), DosError::kAccessDenied);
}

}  // namespace
}  // namespace platform
