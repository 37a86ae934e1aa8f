// The begin question of Copy, Move and Delete of files: the prompt frame
// offers Enter beside the prompt for F2, and either begins; Esc abandons,
// and any other key leaves the question waiting. Each checked on the host.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "shelfwise/host_shelf_harness.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kDown = 0x5000, kF2 = 0x3C00,
                   kF3 = 0x3D00;

bool Exists(const std::string& host) {
  struct stat st {};
  return lstat(host.c_str(), &st) == 0;
}

TEST(BeginQuestion, EnterAndF2BeginEscAbandonsOtherKeysWait) {
  struct Operation {
    const char* name;
    std::vector<uint16_t> keys;  // from the directory pane on C:\ up to the question
    bool copy_made;              // BOX\A.TXT once begun
    bool source_kept;            // A.TXT once begun
  };
  // C:\ holds A.TXT and the directory BOX (tree: C:\, BOX, MENU).
  const Operation operations[] = {
      {"copy", {kRight, 'c', 'c', kDown, kEnter}, true, true},
      {"move", {kRight, 'm', kDown, kEnter}, true, false},
      {"delete", {kRight, 'd'}, false, false},
  };
  const struct {
    const char* name;
    uint16_t key;
    bool begins;
  } answers[] = {{"Enter", kEnter, true}, {"F2", kF2, true}, {"Esc", kEsc, false}};
  for (const Operation& op : operations) {
    for (const auto& answer : answers) {
      SCOPED_TRACE(std::string(op.name) + ", " + answer.name);
      HostShelfHarness h;
      h.File("A.TXT", "a");
      h.Dir("BOX");
      for (const uint16_t k : op.keys) h.console.Key(k);
      h.console.Snap();
      h.console.Type("xny ").Key(kF3).Snap();  // none of these answers it
      h.console.Key(answer.key);
      h.Run();
      ASSERT_EQ(h.console.snaps().size(), 2u);
      for (const Screen& s : h.console.snaps()) {
        EXPECT_EQ(s.RowText(23).find("Press F2 to begin or Esc to abort"), 23u);
        EXPECT_NE(s.RowText(25).find("Enter-Accept"), std::string::npos);
      }
      const bool begun = answer.begins;
      EXPECT_EQ(Exists(h.Host("BOX/A.TXT")), begun && op.copy_made);
      EXPECT_EQ(Exists(h.Host("A.TXT")), !begun || op.source_kept);
    }
  }
}

}  // namespace
}  // namespace shelfwise::testing
