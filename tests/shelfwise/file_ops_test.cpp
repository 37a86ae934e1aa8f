// Option New over a fixture drive: what is made on the host, what is
// refused before the disk is touched, and what the tree, its cache file and
// the editor are given afterwards.
#include "shelfwise/commands/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "host_shelf_harness.h"
#include "shelfwise/services/services.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kDown = 0x5000;

bool ScreenShows(const Screen& s, const std::string& text) {
  for (int r = 1; r <= 25; ++r) {
    if (s.RowText(r).find(text) != std::string::npos) return true;
  }
  return false;
}

// DOCS\OLD.TXT, a directory DOCS\SUB, and six nested directories whose
// deepest path is 56 characters long; the editor in the menu directory
// records the argument it was started with.
struct Drive {
  Drive() {
    h.Dir("DOCS");
    h.Dir("DOCS/SUB");
    h.File("DOCS/OLD.TXT", "keep me");
    std::string rel;
    for (char c = 'A'; c <= 'F'; ++c) {
      rel += (rel.empty() ? "" : "/") + std::string(8, c);
      h.Dir(rel);
    }
    deep = rel;
    h.File("MENU/QUILLW20.EXE",
           "#!/bin/sh\nprintf '[%s]' \"$@\" > '" + h.tree.Path("editor.rec") + "'\n");
    chmod(h.Host("MENU/QUILLW20.EXE").c_str(), 0755);
  }
  std::string Editor() const {
    return h.tree.Exists("editor.rec") ? h.tree.Read("editor.rec") : "";
  }
  bool HostHas(const std::string& rel) const {
    struct stat st;
    return lstat(h.Host(rel).c_str(), &st) == 0;
  }
  HostShelfHarness h;
  std::string deep;
};

// Tree entries: 1 C:\, 2 AAAAAAAA ... 7 FFFFFFFF, 8 DOCS, 9 SUB, 10 MENU.
constexpr int kDeepEntry = 7;
constexpr int kDocsEntry = 8;

TEST(NewOption, MakesWhatWasTypedOrRefusesItWithItsMessage) {
  struct Case {
    const char* what;
    bool file_pane;
    int entry;  // the tree entry highlighted
    std::string typed;
    std::string message;  // "" when nothing is refused
    std::string made;     // the host entry that must now exist, relative to C
    std::string editor;   // the editor's argument, "" when it must not run
  };
  const std::string deep_dos = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF";
  const std::string deep_rel = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF";
  const std::string invalid = " is not a valid DOS name";
  const std::vector<Case> cases = {
      {"directory inside the highlighted one", false, kDocsEntry, "new", "", "DOCS/NEW", ""},
      {"file, then the editor on it", true, kDocsEntry, "note.txt", "", "DOCS/NOTE.TXT",
       "[C:\\DOCS\\NOTE.TXT]"},
      {"existing file", true, kDocsEntry, "OLD.TXT", MessageText(21, "OLD.TXT"), "", ""},
      {"file over a directory", true, kDocsEntry, "SUB", MessageText(21, "SUB"), "", ""},
      {"existing directory", false, kDocsEntry, "SUB", MessageText(21, "SUB"), "", ""},
      {"directory over a file", false, kDocsEntry, "OLD.TXT", MessageText(21, "OLD.TXT"), "", ""},
      {"a path of 67 characters", true, kDeepEntry, "ABCDEFGH.T", "", deep_rel + "/ABCDEFGH.T",
       "[" + deep_dos + "\\ABCDEFGH.T]"},
      {"a path of 68 characters", true, kDeepEntry, "ABCDEFGH.TX", MessageText(10, ""), "", ""},
      {"a directory path of 68", false, kDeepEntry, "ABCDEFGH.TX", MessageText(10, ""), "", ""},
      {"up and out", false, kDocsEntry, "..\\X", "..\\X" + invalid, "", ""},
      {"another drive", true, kDocsEntry, "D:X", "D:X" + invalid, "", ""},
      {"wildcard", true, kDocsEntry, "*.TXT", "*.TXT" + invalid, "", ""},
      {"device", true, kDocsEntry, "con.txt", "CON.TXT" + invalid, "", ""},
      {"too long for 8.3", false, kDocsEntry, "NINECHARS", "NINECHARS" + invalid, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive t;
    HostShelfHarness& h = t.h;
    for (int i = 1; i < c.entry; ++i) h.console.Key(kDown);
    if (c.file_pane) h.console.Key(kRight);
    h.console.Type("n").Type(c.typed).Key(kEnter).Snap().Key(kEsc).Key(kEsc).Key(kEsc);
    h.Run();
    ASSERT_FALSE(h.console.snaps().empty());
    const Screen& screen = h.console.snaps()[0];
    if (c.message.empty()) {
      EXPECT_FALSE(ScreenShows(screen, " ERROR ")) << screen.RowText(22);
    } else {
      EXPECT_TRUE(ScreenShows(screen, c.message)) << c.message;
    }
    if (!c.made.empty()) {
      EXPECT_TRUE(t.HostHas(c.made)) << c.made;
    }
    EXPECT_EQ(t.Editor(), c.editor);
    // Nothing that was there is changed, and a refusal makes nothing.
    EXPECT_EQ(h.Read("DOCS/OLD.TXT"), "keep me");
    struct stat st;
    ASSERT_EQ(lstat(h.Host("DOCS/SUB").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    if (c.made.empty()) {
      for (const char* stray : {"DOCS/NEW", "X", "DOCS/X", "DOCS/NINECHARS"}) {
        EXPECT_FALSE(t.HostHas(stray)) << stray;
      }
      EXPECT_FALSE(t.HostHas(deep_rel + "/ABCDEFGH.TX"));
    }
  }
}

TEST(NewOption, ANewDirectoryIsInTheTreeAndItsCacheFile) {
  Drive t;
  HostShelfHarness& h = t.h;
  for (int i = 1; i < kDocsEntry; ++i) h.console.Key(kDown);
  h.console.Type("nnew").Key(kEnter).Snap().Key(kEsc).Key(kEsc);
  h.Run();
  ASSERT_EQ(h.console.snaps().size(), 1u);
  const Screen& s = h.console.snaps()[0];
  // NEW sorts before SUB, below DOCS; the highlight stays on DOCS.
  EXPECT_NE(s.RowText(10 + kDocsEntry, 4, 32).find("NEW"), std::string::npos)
      << s.RowText(10 + kDocsEntry, 4, 32);
  EXPECT_NE(s.RowText(10 + kDocsEntry - 1, 4, 32).find("DOCS"), std::string::npos);
  EXPECT_NE(h.Read("MENU/DRIVEC.LOG").find("C:\\DOCS\\NEW\r\n"), std::string::npos);
}

TEST(NewOption, EscAtThePromptMakesNothing) {
  Drive t;
  HostShelfHarness& h = t.h;
  h.console.Key(kRight).Type("nabc").Key(kEsc).Key(kEsc).Key(kEsc);
  h.Run();
  EXPECT_FALSE(t.HostHas("ABC"));
  EXPECT_EQ(t.Editor(), "");
}

}  // namespace
}  // namespace shelfwise::testing
