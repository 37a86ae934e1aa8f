#include "platform/dos/path.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"

namespace platform {
namespace {

CurrentDirectories Current() {
  CurrentDirectories c;
  c.drive = 'C';
  c.Of('C') = {"DOCS", "SUB"};
  c.Of('D') = {"GAMES"};
  return c;
}

struct PathCase {
  const char* text;
  int error;
  const char* full;  // when error is 0
};

TEST(NormalizeDosPathTest, Table) {
  const PathCase cases[] = {
      {"C:\\", 0, "C:\\"},
      {"c:/docs/./readme.txt", 0, "C:\\DOCS\\README.TXT"},
      {"\\x", 0, "C:\\X"},
      {"/x/y", 0, "C:\\X\\Y"},
      {"x", 0, "C:\\DOCS\\SUB\\X"},
      {"", 0, "C:\\DOCS\\SUB"},
      {".", 0, "C:\\DOCS\\SUB"},
      {"..", 0, "C:\\DOCS"},
      {"..\\..", 0, "C:\\"},
      {"..\\..\\..", dos_error::kPathNotFound, ""},
      {"C:\\..", dos_error::kPathNotFound, ""},
      {"c:dir/../x", 0, "C:\\DOCS\\SUB\\X"},
      {"c:\\dir/../x", 0, "C:\\X"},
      {"d:save", 0, "D:\\GAMES\\SAVE"},
      {"d:", 0, "D:\\GAMES"},
      {"a:", 0, "A:\\"},
      {"e:\\", dos_error::kInvalidDrive, ""},
      {"1:\\", dos_error::kInvalidDrive, ""},
      {"C:\\\\a//b\\", 0, "C:\\A\\B"},
      {"C:\\longfilename.text", 0, "C:\\LONGFILE.TEX"},
      {"C:\\foo.", 0, "C:\\FOO"},
      {"C:\\*.*", 0, "C:\\*.*"},
      {"C:\\dir\\a?c", 0, "C:\\DIR\\A?C"},
      {"C:\\*\\x", dos_error::kPathNotFound, ""},
      {"C:\\a b", dos_error::kPathNotFound, ""},
      {"C:\\a+b", dos_error::kPathNotFound, ""},
      {"C:\\a.b.c", dos_error::kPathNotFound, ""},
      {"C:\\.x", dos_error::kPathNotFound, ""},
      {"C:\\...", dos_error::kPathNotFound, ""},
      {"C:\\caf\x82", 0, "C:\\CAF\x90"},
      {"C:\\con", 0, "C:\\CON"},
  };
  for (const auto& c : cases) {
    DosPath out;
    int err = NormalizeDosPath(c.text, Current(), "ACD", true, out);
    EXPECT_EQ(err, c.error) << c.text;
    if (err == 0 && c.error == 0) {
      EXPECT_EQ(out.ToString(), c.full) << c.text;
    }
  }
}

TEST(NormalizeDosPathTest, WildcardsOnlyWhenAllowed) {
  DosPath out;
  EXPECT_EQ(NormalizeDosPath("C:\\*.TXT", Current(), "C", false, out), dos_error::kPathNotFound);
  EXPECT_EQ(NormalizeDosPath("C:\\A.TXT", Current(), "C", false, out), 0);
  EXPECT_EQ(out.parts, std::vector<std::string>{"A.TXT"});
}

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

}  // namespace
}  // namespace platform
