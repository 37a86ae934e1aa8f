// After every command the rows below the panes (the prompt frame's rows and
// the key line) are the main screen's again, whole: no text of an earlier
// question or progress line stays, and every hint is back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shelfwise/host_shelf_harness.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kRight = 0x4D00, kDown = 0x5000, kUp = 0x4800,
                   kF2 = 0x3C00;

std::string RowAttrs(const Screen& s, int row) {
  std::string attrs;
  for (int col = 1; col <= 80; ++col) attrs += static_cast<char>(s.AttrAt(col, row));
  return attrs;
}

TEST(PromptRows, AfterEachCommandTheRowsBelowThePanesAreWholeAgain) {
  struct Case {
    const char* what;
    bool file_pane;
    std::vector<uint16_t> keys;
  };
  // Tree: C:\, DEST, MENU, SRC (with SUB); SRC lists A.TXT, B.TXT.
  const Case cases[] = {
      {"move a directory", false, {kDown, kDown, kDown, 'm', kUp, kUp, kEnter, 'y'}},
      {"move a directory, N at the question",
       false,
       {kDown, kDown, kDown, 'm', kUp, kUp, kEnter, 'n'}},
      {"move a directory, Esc at the destination", false, {kDown, kDown, kDown, 'm', kEsc}},
      {"copy a directory", false, {kDown, kDown, kDown, 'c', 'c', kUp, kUp, kEnter, 'y'}},
      {"delete a directory, N", false, {kDown, kDown, kDown, 'd', 'n'}},
      {"move a file", true, {'m', kUp, kUp, kEnter, 'h', kF2}},
      {"copy a file", true, {'c', 'c', kUp, kUp, kEnter, 'h', kF2}},
      {"copy a file, Esc at F2", true, {'c', 'c', kUp, kUp, kEnter, 'h', kEsc}},
      {"delete a file", true, {'d', 'h', kF2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostShelfHarness h;
    h.Dir("DEST");
    h.Dir("SRC");
    h.Dir("SRC/SUB");
    h.File("SRC/A.TXT", "a");
    h.File("SRC/B.TXT", "b");
    h.File("SRC/SUB/C.TXT", "c");
    if (c.file_pane) {
      h.Press({kDown, kDown, kDown, kRight});
    }
    h.console.Snap();
    h.Press(c.keys);
    h.console.Snap();
    h.Run();
    ASSERT_EQ(h.console.snaps().size(), 2u);
    const Screen& before = h.console.snaps()[0];
    const Screen& after = h.console.snaps()[1];
    // Row 22's figures follow the disk; the rows below it are the screen's own.
    for (int row = 23; row <= 25; ++row) {
      EXPECT_EQ(after.RowText(row), before.RowText(row)) << "row " << row;
      EXPECT_EQ(RowAttrs(after, row), RowAttrs(before, row)) << "attributes of row " << row;
    }
  }
}

}  // namespace
}  // namespace shelfwise::testing
