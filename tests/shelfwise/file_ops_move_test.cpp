// Option Move over a fixture drive: what moves on the host, what is refused
// with both files intact, and what the tree, its cache and the tags show
// afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host_shelf_harness.h"
#include "platform/dos/names.h"
#include "shelfwise/commands/file_ops.h"
#include "shelfwise/services/services.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kDown = 0x5000, kUp = 0x4800,
                   kSpace = 0x3920, kF2 = 0x3C00;

// The tree: C:\ 1, A 2, A\SUB 3, B 4, B\SUB 5, then MENU. A holds ONE.TXT
// and TWO.TXT; B holds another TWO.TXT.
struct Drive {
  Drive() {
    h.Dir("A");
    h.Dir("A/SUB");
    h.Dir("B");
    h.Dir("B/SUB");
    h.File("A/ONE.TXT", "one");
    h.File("A/TWO.TXT", "two");
    h.File("B/TWO.TXT", "other");
  }
  bool HostHas(const std::string& rel) const {
    struct stat st;
    return lstat(h.Host(rel).c_str(), &st) == 0;
  }
  // Plays a script of keys: 'v' Down, '^' Up, '>' Right, '\n' Enter, '2'
  // F2, ' ' Space, anything else typed; then the screen is taken.
  const Screen& Run(const std::string& script) {
    for (const char c : script) {
      switch (c) {
        case 'v':
          h.console.Key(kDown);
          break;
        case '^':
          h.console.Key(kUp);
          break;
        case '>':
          h.console.Key(kRight);
          break;
        case '\n':
          h.console.Key(kEnter);
          break;
        case '2':
          h.console.Key(kF2);
          break;
        case ' ':
          h.console.Key(kSpace);
          break;
        default:
          h.console.Type(std::string(1, c));
      }
    }
    h.console.Snap().Key(kEsc).Key(kEsc).Key(kEsc);
    h.Run();
    EXPECT_FALSE(h.console.snaps().empty());
    return h.console.snaps()[0];
  }
  HostShelfHarness h;
};

TEST(MoveOption, MovesWhatIsHighlightedOrRefusesItWithItsMessage) {
  struct Case {
    const char* what;
    std::string script;
    std::string message;  // "" when nothing is refused
    std::string made;     // the host entry the source now is, "" when refused
    std::string gone;     // the source's old host entry
  };
  const std::vector<Case> cases = {
      {"file", "v>mvv\n2", "", "B/ONE.TXT", "A/ONE.TXT"},
      {"file onto another", "v>vmvv\n2", MessageText(21, "TWO.TXT"), "", ""},
      {"file into its own directory", "v>m\n", MessageText(7, ""), "", ""},
      {"directory", "vmvv\ny", "", "B/A/ONE.TXT", "A"},
      {"directory onto another", "vvmv\ny", MessageText(21, "SUB"), "", ""},
      {"directory into itself", "vmv\n", MessageText(20, ""), "", ""},
      {"directory onto itself", "vm\n", MessageText(7, ""), "", ""},
      {"root", "m", MessageText(9, ""), "", ""},
      {"Esc at the destination", "v>m", "", "", ""},
      {"Esc at the begin prompt", "v>mvv\n", "", "", ""},
      {"N at the question", "vmvv\nn", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive t;
    HostShelfHarness& h = t.h;
    const Screen& screen = t.Run(c.script);
    if (c.message.empty()) {
      EXPECT_FALSE(ScreenShows(screen, " ERROR ")) << screen.RowText(22);
    } else {
      EXPECT_TRUE(ScreenShows(screen, c.message)) << c.message;
    }
    if (c.made.empty()) {
      EXPECT_EQ(h.Read("A/ONE.TXT"), "one");
      EXPECT_EQ(h.Read("A/TWO.TXT"), "two");
      EXPECT_EQ(h.Read("B/TWO.TXT"), "other");
      EXPECT_TRUE(t.HostHas("A/SUB"));
      EXPECT_TRUE(t.HostHas("B/SUB"));
    } else {
      EXPECT_TRUE(t.HostHas(c.made)) << c.made;
      EXPECT_FALSE(t.HostHas(c.gone)) << c.gone;
    }
  }
}

TEST(MoveOption, AMovedDirectoryIsInTheTreeAndItsCacheFile) {
  Drive t;
  HostShelfHarness& h = t.h;
  t.Run("vmvv\ny");
  EXPECT_EQ(h.Read("B/A/ONE.TXT"), "one");
  EXPECT_TRUE(t.HostHas("B/A/SUB"));
  const std::string cache = h.Read("MENU/DRIVEC.LOG");
  EXPECT_NE(cache.find("C:\\B\\A\\SUB\r\n"), std::string::npos);
  EXPECT_EQ(cache.find("C:\\A\r\n"), std::string::npos);
  EXPECT_EQ(cache.find("C:\\A\\"), std::string::npos);
  const std::vector<std::string>& paths = h.state->DriveTree.TreePaths;
  EXPECT_NE(std::find(paths.begin(), paths.end(), "C:\\B\\A\\SUB"), paths.end());
  EXPECT_EQ(std::find(paths.begin(), paths.end(), "C:\\A"), paths.end());
}

// Three long host names share one alias basis; the DOS names of those left
// are renumbered as soon as one of them leaves, so a group taken by its DOS
// names would move a file the user did not tag.
TEST(MoveOption, TaggedFilesAreTheOnesTaggedWhenAliasesAreRenumbered) {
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
  const platform::NameTable after({second, untagged});
  ASSERT_EQ(*after.HostName("LONGNA~2.TXT"), untagged);

  // G is the tree's entry 6; the first two aliases tagged, then moved to B.
  t.Run("vvvvv>  m^^\nT2");
  EXPECT_EQ(h.Read("B/" + first), first);
  EXPECT_EQ(h.Read("B/" + second), second);
  EXPECT_EQ(h.Read("G/" + untagged), untagged);
  EXPECT_FALSE(t.HostHas("B/" + untagged));
  for (int i = 1; i <= h.state->FileCount; ++i) EXPECT_FALSE(h.state->PaneTags.IsTagged(i));
}

}  // namespace
}  // namespace shelfwise::testing
