// Two drive letters over one host tree (C over the scratch drive, E over its
// WORK directory or over the same root): every file command works on what
// the user reached, through whichever letter the user is on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "shelfwise/host_shelf_harness.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kDown = 0x5000, kUp = 0x4800,
                   kSpace = 0x3920, kF2 = 0x3C00, kF4 = 0x3E00;

// How the user reaches the host directory WORK: the second drive's root,
// what it maps, and the keys that highlight WORK in the tree. In every tree
// WORK's subdirectories DEST and SUB are the two entries after it.
struct Reach {
  const char* what;
  const char* e_maps;  // E's root below the scratch drive ("" is C's own root)
  char letter;         // the drive the user is on
  std::vector<uint16_t> keys;
};

const Reach kReaches[] = {
    // C:\WORK, which E:\ also is. Tree of C: C:\, MENU, WORK, DEST, SUB.
    {"C:\\WORK beside E:\\", "WORK", 'C', {kDown, kDown}},
    // E:\, which C:\WORK also is. Tree of E: E:\, DEST, SUB.
    {"E:\\ over C:\\WORK", "WORK", 'E', {kF4, 'e'}},
    // E:\WORK with E over the same root as C.
    {"E:\\WORK, E over C's root", "", 'E', {kF4, 'e', kDown, kDown}},
};

struct Command {
  const char* what;
  // The keys after WORK is highlighted in the tree; '@' stands for the
  // letter of the drive the user is on.
  std::vector<uint16_t> keys;
  // What the host tree below WORK holds afterwards.
  std::function<void(const HostShelfHarness&)> check;
};

bool Has(const HostShelfHarness& h, const std::string& rel) {
  return test_support::Exists(h.Host("WORK/" + rel));
}

std::string Read(const HostShelfHarness& h, const std::string& rel) {
  return h.Read("WORK/" + rel);
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"rename a file",
       {kRight, 'r', 'b', '.', 't', 'x', 't', kEnter},
       [](const HostShelfHarness& h) {
         EXPECT_EQ(Read(h, "B.TXT"), "a");
         EXPECT_FALSE(Has(h, "A.TXT"));
       }},
      {"rename a directory",
       {kDown, kDown, 'r', 'n', 'e', 'w', kEnter},
       [](const HostShelfHarness& h) {
         EXPECT_EQ(Read(h, "NEW/S.TXT"), "s");
         EXPECT_FALSE(Has(h, "SUB"));
       }},
      {"move a file",
       {kRight, 'm', kDown, kEnter, 'h', kF2},
       [](const HostShelfHarness& h) {
         EXPECT_EQ(Read(h, "DEST/A.TXT"), "a");
         EXPECT_FALSE(Has(h, "A.TXT"));
       }},
      {"move a directory",
       {kDown, kDown, 'm', kUp, kEnter, 'y'},
       [](const HostShelfHarness& h) {
         EXPECT_EQ(Read(h, "DEST/SUB/S.TXT"), "s");
         EXPECT_FALSE(Has(h, "SUB"));
       }},
      {"copy a file",
       {kRight, 'c', '@', kDown, kEnter, 'h', kF2},
       [](const HostShelfHarness& h) {
         EXPECT_EQ(Read(h, "DEST/A.TXT"), "a");
         EXPECT_EQ(Read(h, "A.TXT"), "a");
       }},
      {"copy a directory",
       {kDown, kDown, 'c', '@', kUp, kEnter},
       [](const HostShelfHarness& h) {
         EXPECT_EQ(Read(h, "DEST/SUB/S.TXT"), "s");
         EXPECT_EQ(Read(h, "SUB/S.TXT"), "s");
       }},
      {"delete a file",
       {kRight, 'd', 'h', kF2},
       [](const HostShelfHarness& h) {
         EXPECT_FALSE(Has(h, "A.TXT"));
         EXPECT_TRUE(Has(h, "SUB/S.TXT"));
       }},
      {"delete a directory",
       {kDown, kDown, 'd', 'y', 'y'},
       [](const HostShelfHarness& h) {
         EXPECT_FALSE(Has(h, "SUB"));
         EXPECT_EQ(Read(h, "A.TXT"), "a");
       }},
      {"set read-only",
       {kRight, 'a', 'c', kSpace, kEnter},
       [](const HostShelfHarness& h) {
         struct stat st {};
         ASSERT_EQ(stat(h.Host("WORK/A.TXT").c_str(), &st), 0);
         EXPECT_EQ(st.st_mode & 0222, 0u);
       }},
  };
  return commands;
}

TEST(OverlappingDrives, EveryFileCommandWorksThroughEitherLetter) {
  for (const Reach& r : kReaches) {
    for (const Command& c : Commands()) {
      SCOPED_TRACE(std::string(r.what) + ": " + c.what);
      HostShelfHarness h;
      h.Dir("WORK");
      h.File("WORK/A.TXT", "a");
      h.Dir("WORK/DEST");
      h.Dir("WORK/SUB");
      h.File("WORK/SUB/S.TXT", "s");
      h.more_drives = std::string(";E=") + h.Host(r.e_maps);
      std::vector<uint16_t> keys = r.keys;
      keys.push_back(0);  // the snapshot of the tree
      keys.insert(keys.end(), c.keys.begin(), c.keys.end());
      for (const uint16_t k : keys) {
        if (k == 0) {
          h.console.Snap();
          continue;
        }
        if (k == '@') {
          h.console.Type(std::string(1, static_cast<char>(r.letter + 'a' - 'A')));
        } else if (k < 0x80) {
          h.console.Type(std::string(1, static_cast<char>(k)));
        } else {
          h.console.Key(k);
        }
      }
      h.console.Snap().Key(kEsc).Key(kEsc).Key(kEsc);
      h.Run();
      ASSERT_EQ(h.console.snaps().size(), 2u);
      const Screen& before = h.console.snaps()[0];
      const Screen& after = h.console.snaps()[1];
      // The tree is the drive the user is on, WORK highlighted.
      EXPECT_EQ(h.state->CurrentPath.substr(0, 1), std::string(1, r.letter));
      EXPECT_TRUE(ScreenShows(before, r.letter == 'C' || *r.e_maps == '\0' ? "WORK" : "DEST"));
      EXPECT_FALSE(ShowsError(after)) << ErrorLine(after);
      c.check(h);
    }
  }
}

}  // namespace
}  // namespace shelfwise::testing
