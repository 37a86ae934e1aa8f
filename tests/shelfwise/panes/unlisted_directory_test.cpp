// A directory the user may not list: the file pane says whose access is
// denied instead of showing an empty directory, and the access message
// always names something.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "shelfwise/host_shelf_harness.h"
#include "support/ordinary_user.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kDown = 0x5000;

TEST(UnlistedDirectory, TheFilePaneSaysAccessIsDenied) {
  struct Case {
    const char* what;
    mode_t mode;
  };
  const Case cases[] = {
      {"no permission to search it", 0644},
      {"no permission to read it", 0311},
      {"no permission at all", 0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostShelfHarness h;
    h.Dir("LOCKED");
    h.File("LOCKED/INSIDE.TXT", "inside");
    ASSERT_EQ(chmod(h.Host("LOCKED").c_str(), c.mode), 0);
    // Tree: C:\, LOCKED, MENU. The file pane follows the highlight onto
    // LOCKED: the refusal, by name, then the empty list.
    const std::string seen = test_support::AsOrdinaryUser(h.tree.path(), [&] {
      h.console.Key(kDown).Wait(300).Snap().Key(kEnter).Wait(300).Snap().Key(kEsc);
      h.Run();
      std::string out;
      for (const Screen& s : h.console.snaps()) {
        out += (ShowsError(s) ? ErrorLine(s) : s.RowText(10, 34, 50)) + "\n";
      }
      return out;
    });
    const std::string message = "File access to C:\\LOCKED denied";
    const std::string box_line = "\xBA" + std::string(39 - message.size() / 2 - 1, ' ') + message;
    ASSERT_EQ(seen.find('\n'), 80u) << seen;
    EXPECT_EQ(seen.substr(0, box_line.size()), box_line) << seen;
    EXPECT_EQ(seen.substr(81), "  No Files Found \n");
  }
}

// The start's walk and its cache file, refused: each message names what
// was refused.
TEST(UnlistedDirectory, TheAccessMessageNamesWhatWasRefused) {
  struct Case {
    const char* what;
    const char* locked;  // below drive C
    mode_t mode;
    const char* message;
  };
  const Case cases[] = {
      {"the cache file cannot be written", "MENU", 0555,
       "File access to C:\\MENU\\DRIVEC.LOG denied"},
      {"the drive's root cannot be read", "", 0311, "File access to C:\\ denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostShelfHarness h;
    h.Dir("DOCS");
    ASSERT_EQ(chmod(h.Host(c.locked).c_str(), c.mode), 0);
    const std::string error = test_support::AsOrdinaryUser(h.tree.path(), [&] {
      h.console.Snap().Key(kEnter).Key(kEsc);
      h.Run();
      return h.console.snaps().empty() ? std::string("no snapshot")
                                       : ErrorLine(h.console.snaps()[0]);
    });
    EXPECT_NE(error.find(std::string(" ") + c.message + " "), std::string::npos) << error;
    chmod(h.Host(c.locked).c_str(), 0755);
  }
}

}  // namespace
}  // namespace shelfwise::testing
