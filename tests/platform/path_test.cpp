/*
 * Checks how DOS path text is turned into a full path, and how DOS and host paths are split at
 * their last component. The normalizing tests all start from the current directories that
 * Current() sets up, so that relative and drive-relative input has a known result. The splitting
 * tests work on text alone and need no such state.
 */
#include "platform/dos/path.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"

namespace platform {
namespace {

// Drive A is given no directory here, so "a:" is expected to mean its root, while "d:save" becomes
// D:\GAMES\SAVE.
CurrentDirectories Current() {
  CurrentDirectories c;
  c.drive = 'C';
  c.Of('C') = {"DOCS", "SUB"};
  c.Of('D') = {"GAMES"};
  return c;
}

struct PathCase {
  const char* text;
  DosError error;
  const char* full;  // when there is no error
};

// A drive without a backslash after it starts from that drive's current directory: "c:dir/../x"
// walks DOCS, SUB, DIR, drops DIR again and ends in C:\DOCS\SUB\X. Going above the root is an
// error, and parts that are too long are cut to 8.3 instead of refused.
TEST(NormalizeDosPathTest, Table) {
  const PathCase cases[] = {
      {"C:\\", DosError::kNone, "C:\\"},
      {"c:/docs/./readme.txt", DosError::kNone, "C:\\DOCS\\README.TXT"},
      {"\\x", DosError::kNone, "C:\\X"},
      {"/x/y", DosError::kNone, "C:\\X\\Y"},
      {"x", DosError::kNone, "C:\\DOCS\\SUB\\X"},
      {"", DosError::kNone, "C:\\DOCS\\SUB"},
      {".", DosError::kNone, "C:\\DOCS\\SUB"},
      {"..", DosError::kNone, "C:\\DOCS"},
      {"..\\..", DosError::kNone, "C:\\"},
      {"..\\..\\..", DosError::kPathNotFound, ""},
      {"C:\\..", DosError::kPathNotFound, ""},
      {"c:dir/../x", DosError::kNone, "C:\\DOCS\\SUB\\X"},
      {"c:\\dir/../x", DosError::kNone, "C:\\X"},
      {"d:save", DosError::kNone, "D:\\GAMES\\SAVE"},
      {"d:", DosError::kNone, "D:\\GAMES"},
      {"a:", DosError::kNone, "A:\\"},
      {"e:\\", DosError::kInvalidDrive, ""},
      {"1:\\", DosError::kInvalidDrive, ""},
      {"C:\\\\a//b\\", DosError::kNone, "C:\\A\\B"},
      {"C:\\longfilename.text", DosError::kNone, "C:\\LONGFILE.TEX"},
      {"C:\\foo.", DosError::kNone, "C:\\FOO"},
      {"C:\\*.*", DosError::kNone, "C:\\*.*"},
      {"C:\\dir\\a?c", DosError::kNone, "C:\\DIR\\A?C"},
      {"C:\\*\\x", DosError::kPathNotFound, ""},
      {"C:\\a b", DosError::kPathNotFound, ""},
      {"C:\\a+b", DosError::kPathNotFound, ""},
      {"C:\\a.b.c", DosError::kPathNotFound, ""},
      {"C:\\.x", DosError::kPathNotFound, ""},
      {"C:\\...", DosError::kPathNotFound, ""},
      {"C:\\caf\x82", DosError::kNone, "C:\\CAF\x90"},
      {"C:\\con", DosError::kNone, "C:\\CON"},
  };
  for (const auto& c : cases) {
    DosPath out;
    // "ACD" lists the drives that exist, so "e:\" is an invalid drive. The flag allows wildcards,
    // but even then only in the last component: C:\*\x still fails.
    DosError err = NormalizeDosPath(c.text, Current(), "ACD", true, out);
    EXPECT_EQ(err, c.error) << c.text;
    if (err == DosError::kNone && c.error == DosError::kNone) {
      EXPECT_EQ(out.ToString(), c.full) << c.text;
    }
  }
}

TEST(NormalizeDosPathTest, WildcardsOnlyWhenAllowed) {
  DosPath out;
  EXPECT_EQ(NormalizeDosPath("C:\\*.TXT", Current(), "C", false, out), DosError::kPathNotFound);
  EXPECT_EQ(NormalizeDosPath("C:\\A.TXT", Current(), "C", false, out), DosError::kNone);
  // The parts leave out the drive. The same object went through the failed call first, so nothing
  // of that path may remain in it.
  EXPECT_EQ(out.parts, std::vector<std::string>{"A.TXT"});
}

// The separator stays with the directory, so the two pieces joined give the input again. A colon
// separates too: "C:*.TXT" splits after it.
TEST(SplitLastComponentTest, Table) {
  struct Case {
    const char* text;
    const char* dir;
    const char* last;
  } cases[] = {
      {"C:\\DIR\\*.*", "C:\\DIR\\", "*.*"},
      {"C:*.TXT", "C:", "*.TXT"},
      {"*.*", "", "*.*"},
      {"C:\\", "C:\\", ""},
      {"a/b/c", "a/b/", "c"},
  };
  for (const auto& c : cases) {
    std::string_view dir;
    std::string_view last;
    SplitLastComponent(c.text, dir, last);
    EXPECT_EQ(dir, c.dir) << c.text;
    EXPECT_EQ(last, c.last) << c.text;
  }
}

// The root keeps its backslash even in WithoutBackslash, since "C:" alone would mean the current
// directory of the drive.
TEST(PathWords, DosDirectoriesAndHostPaths) {
  const struct {
    const char* dos;
    const char *with, *without;
  } dos_cases[] = {
      {"C:\\", "C:\\", "C:\\"},
      {"C:\\DIR", "C:\\DIR\\", "C:\\DIR"},
      {"C:\\DIR\\", "C:\\DIR\\", "C:\\DIR"},
      {"", "\\", ""},
  };
  for (const auto& c : dos_cases) {
    SCOPED_TRACE(c.dos);
    EXPECT_EQ(WithBackslash(c.dos), c.with);
    EXPECT_EQ(WithoutBackslash(c.dos), c.without);
  }
  // A bare name has "." as its directory. A slash at the end leaves the last name empty, yet the
  // directory of "/a/b/" is still "/a".
  const struct {
    const char* host;
    const char *directory, *last;
  } host_cases[] = {
      {"/a/b", "/a", "b"}, {"/a", "/", "a"},    {"b", ".", "b"},
      {"/", "/", ""},      {"/a/b/", "/a", ""}, {"a/b c", "a", "b c"},
  };
  for (const auto& c : host_cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(HostDirectoryOf(c.host), c.directory);
    EXPECT_EQ(LastHostName(c.host), c.last);
  }
}

}  // namespace
}  // namespace platform
