// Option New over a fixture drive: what is made on the host, what is
// refused before the disk is touched, and what the tree, its cache file and
// the editor are given afterwards.
#include "shelfwise/commands/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dos/names.h"
#include "shelfwise/host_shelf_harness.h"
#include "shelfwise/services/services.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kDown = 0x5000, kHome = 0x4700,
                   kSpace = 0x3920;

// DOCS\OLD.TXT, a directory DOCS\SUB, and six nested directories whose
// deepest path is 56 characters long; the editor in the menu directory
// records the argument it was started with.
struct Drive {
  Drive() {
    h.Dir("DOCS");
    h.Dir("DOCS/SUB");
    h.File("DOCS/OLD.TXT", "keep me");
    h.File("DOCS/TAKEN.TXT", "taken");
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
  // Runs the program with the tree's entry highlighted (and the file pane
  // focused), the option's letter and the typed name; the screen after it.
  const Screen& Run(int entry, bool file_pane, const std::string& letter,
                    const std::string& typed) {
    for (int i = 1; i < entry; ++i) h.console.Key(kDown);
    if (file_pane) h.console.Key(kRight);
    h.console.Type(letter);
    // With nothing to type the option asks nothing: a refusal is on the screen.
    if (!typed.empty()) h.console.Type(typed).Key(kEnter);
    h.console.Snap().Key(kEsc).Key(kEsc).Key(kEsc);
    h.Run();
    EXPECT_FALSE(h.console.snaps().empty());
    return h.console.snaps()[0];
  }
  HostShelfHarness h;
  std::string deep;
};

// The host names of the tagged files of the list, in list order.
std::vector<std::string> TaggedHosts(const ShelfState& s) {
  std::vector<std::string> tagged;
  for (int i = 1; i <= s.FileCount; ++i) {
    if (s.FilePane.PaneTags.IsTagged(i)) tagged.push_back(s.FileEntries[i - 1].host_name);
  }
  return tagged;
}

const std::string kInvalid = " is not a valid DOS name";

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
  const std::vector<Case> cases = {
      {"directory inside the highlighted one", false, kDocsEntry, "new", "", "DOCS/NEW", ""},
      {"file, then the editor on it", true, kDocsEntry, "note.txt", "", "DOCS/NOTE.TXT",
       "[C:\\DOCS\\NOTE.TXT]"},
      {"existing file", true, kDocsEntry, "OLD.TXT", "OLD.TXT Already exists ", "", ""},
      {"file over a directory", true, kDocsEntry, "SUB", "SUB Already exists ", "", ""},
      {"existing directory", false, kDocsEntry, "SUB", "SUB Already exists ", "", ""},
      {"directory over a file", false, kDocsEntry, "OLD.TXT", "OLD.TXT Already exists ", "", ""},
      {"a path of 67 characters", true, kDeepEntry, "ABCDEFGH.T", "", deep_rel + "/ABCDEFGH.T",
       "[" + deep_dos + "\\ABCDEFGH.T]"},
      {"a path of 68 characters", true, kDeepEntry, "ABCDEFGH.TX",
       "You have exceeded the 67 character maximum length for a path name ", "", ""},
      {"a directory path of 68", false, kDeepEntry, "ABCDEFGH.TX",
       "You have exceeded the 67 character maximum length for a path name ", "", ""},
      {"up and out", false, kDocsEntry, "..\\X", "..\\X" + kInvalid, "", ""},
      {"another drive", true, kDocsEntry, "D:X", "D:X" + kInvalid, "", ""},
      {"wildcard", true, kDocsEntry, "*.TXT", "*.TXT" + kInvalid, "", ""},
      {"device", true, kDocsEntry, "con.txt", "CON.TXT" + kInvalid, "", ""},
      {"too long for 8.3", false, kDocsEntry, "NINECHARS", "NINECHARS" + kInvalid, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive t;
    HostShelfHarness& h = t.h;
    const Screen& screen = t.Run(c.entry, c.file_pane, "n", c.typed);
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
  const Screen& s = t.Run(kDocsEntry, false, "n", "new");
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

TEST(RenameOption, RenamesWhatIsHighlightedOrRefusesItWithItsMessage) {
  struct Case {
    const char* what;
    bool file_pane;
    int entry;
    std::string typed;
    std::string message;  // "" when nothing is refused
    std::string made;     // the host entry the source now is, "" when refused
    std::string gone;     // the source's old host entry
  };
  const std::vector<Case> cases = {
      {"file", true, kDocsEntry, "new.txt", "", "DOCS/NEW.TXT", "DOCS/OLD.TXT"},
      {"file onto another", true, kDocsEntry, "TAKEN.TXT", "TAKEN.TXT Already exists ", "", ""},
      {"file to another drive", true, kDocsEntry, "D:NEW.TXT", "You cannot rename across drives",
       "", ""},
      {"file up and out", true, kDocsEntry, "..\\NEW.TXT", "..\\NEW.TXT" + kInvalid, "", ""},
      {"directory", false, kDocsEntry, "papers", "", "PAPERS/OLD.TXT", "DOCS"},
      {"directory onto another", false, kDocsEntry, "MENU", "MENU Already exists ", "", ""},
      {"directory to a device", false, kDocsEntry, "aux", "AUX" + kInvalid, "", ""},
      {"root", false, 1, "", "You cannot rename the root directory", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive t;
    HostShelfHarness& h = t.h;
    const Screen& screen = t.Run(c.entry, c.file_pane, "r", c.typed);
    if (c.message.empty()) {
      EXPECT_FALSE(ScreenShows(screen, " ERROR ")) << screen.RowText(22);
    } else {
      EXPECT_TRUE(ScreenShows(screen, c.message)) << c.message;
    }
    if (c.made.empty()) {
      EXPECT_EQ(h.Read("DOCS/OLD.TXT"), "keep me");
      EXPECT_EQ(h.Read("DOCS/TAKEN.TXT"), "taken");
      EXPECT_FALSE(t.HostHas("NEW.TXT"));
    } else {
      EXPECT_TRUE(t.HostHas(c.made)) << c.made;
      EXPECT_FALSE(t.HostHas(c.gone)) << c.gone;
    }
  }
}

TEST(RenameOption, ARenamedDirectoryIsInTheTreeAndItsCacheFile) {
  Drive t;
  HostShelfHarness& h = t.h;
  const Screen& s = t.Run(kDocsEntry, false, "r", "papers");
  const std::string cache = h.Read("MENU/DRIVEC.LOG");
  EXPECT_NE(cache.find("C:\\PAPERS\\SUB\r\n"), std::string::npos);
  EXPECT_EQ(cache.find("C:\\DOCS"), std::string::npos);
  bool shown = false;
  for (int r = 10; r <= 20; ++r)
    shown = shown || s.RowText(r, 4, 32).find("PAPERS") != std::string::npos;
  EXPECT_TRUE(shown);
}

// Three long host names share one alias basis; the DOS names of those left
// are renumbered as soon as one of them is renamed, so a group taken by its
// DOS names would rename a file the user did not tag.
TEST(RenameOption, TaggedFilesAreTheOnesTaggedWhenAliasesAreRenumbered) {
  Drive t;
  HostShelfHarness& h = t.h;
  const std::vector<std::string> hosts = {"longname-one.txt", "longname-three.txt",
                                          "longname-two.txt"};
  h.Dir("G");
  for (const std::string& host : hosts) h.File("G/" + host, host);
  const platform::NameTable before(hosts);
  const std::string first = *before.HostName("LONGNA~1.TXT");
  const std::string second = *before.HostName("LONGNA~2.TXT");
  const std::string untagged = *before.HostName("LONGNA~3.TXT");
  // The fixture shows the fault: once the first has gone, ~2 names the
  // untagged file.
  const platform::NameTable after({second, untagged});
  ASSERT_EQ(*after.HostName("LONGNA~2.TXT"), untagged);

  // G is the tree's entry 10, after DOCS and SUB; its list: the three aliases.
  for (int i = 1; i < 10; ++i) h.console.Key(kDown);
  h.console.Keys({kRight, kSpace, kSpace});
  h.console.Type("rT").Type("x.txt").Key(kEnter).Type("y.txt").Key(kEnter).Key(kEsc).Key(kEsc);
  h.Run();
  EXPECT_EQ(h.Read("G/X.TXT"), first);
  EXPECT_EQ(h.Read("G/Y.TXT"), second);
  EXPECT_EQ(h.Read("G/" + untagged), untagged);
  // The tags followed the two files to their new names, which now sort
  // after the untagged one: tags kept by place would mark it.
  const std::vector<std::string> tagged = TaggedHosts(*h.state);
  EXPECT_EQ(tagged, (std::vector<std::string>{"X.TXT", "Y.TXT"}));
}

// With tags set, H renames the highlighted file alone; the tags stay on the
// files that had them.
TEST(RenameOption, TheHighlightedFileAloneKeepsTheOtherTags) {
  Drive t;
  HostShelfHarness& h = t.h;
  for (int i = 1; i < kDocsEntry; ++i) h.console.Key(kDown);
  // OLD.TXT is highlighted and TAKEN.TXT tagged.
  h.console.Keys({kRight, kDown, kSpace, kHome});
  h.console.Type("rH").Type("z.txt").Key(kEnter).Key(kEsc).Key(kEsc);
  h.Run();
  EXPECT_EQ(h.Read("DOCS/Z.TXT"), "keep me");
  EXPECT_EQ(h.Read("DOCS/TAKEN.TXT"), "taken");
  const std::vector<std::string> tagged = TaggedHosts(*h.state);
  EXPECT_EQ(tagged, (std::vector<std::string>{"TAKEN.TXT"}));
}

}  // namespace
}  // namespace shelfwise::testing
