// A file that grows while it is shown: Ctrl+PgDn and End take in what was
// added, F follows the end until a key, and a file cut short is still the
// read error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "viewer_harness.h"

namespace lumapage {
namespace {

using screenkit::Screen;
using testing::NumberedLines;
using testing::ProgramFixture;
using testing::Trimmed;
namespace keys = testing::keys;

constexpr uint16_t kKeyF = 0x2166;  // f
constexpr uint16_t kKeyX = 0x2D78;
constexpr uint16_t kEnd = 0x4F00;

std::string Interior(const Screen& s, int row) { return Trimmed(s.RowText(row, 2, 79)); }
std::string RowField(const Screen& s) { return Trimmed(s.RowText(1, 58, 68)); }
// The row of the vertical slider (column 80).
int SliderRow(const Screen& s) {
  for (int row = 4; row <= 22; ++row) {
    if (s.Char(80, row) == 0xB2) return row;
  }
  return 0;
}

// The writer: lines `from` to `to` appended to the file, as a log is written.
void Append(const std::string& path, int from, int to) {
  std::ofstream out(path, std::ios::app | std::ios::binary);
  for (int i = from; i <= to; ++i) out << "Line " << i << "\r\n";
}

TEST(GrowingFile, CtrlPgDnReachesTheEndAddedSinceTheOpen) {
  ProgramFixture f;
  const std::string path = f.Put("LOG.TXT", NumberedLines(100));
  f.console.Key(keys::kCtrlPgDn)
      .Snap()
      .Call([&](const Screen&) { Append(path, 101, 150); })
      .Key(keys::kCtrlPgDn)
      .Snap();
  EXPECT_EQ(f.Run({"LOG.TXT"}), 0);
  const Screen& before = f.console.snaps().at(0);
  const Screen& after = f.console.snaps().at(1);
  EXPECT_EQ(RowField(before), "Row: 81");
  EXPECT_EQ(RowField(after), "Row: 131");
  for (int row = 3; row <= 22; ++row)
    EXPECT_EQ(Interior(after, row), "Line " + std::to_string(128 + row));
  EXPECT_EQ(Interior(after, 23), "");
  EXPECT_GE(SliderRow(after), SliderRow(before));
}

TEST(GrowingFile, EndReachesALongLineAddedSinceTheOpen) {
  ProgramFixture f;
  const std::string path = f.Put("LOG.TXT", "short\r\n");
  f.console
      .Call([&](const Screen&) {
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << std::string(200, 'w') << "\r\n";
      })
      .Key(kEnd)
      .Snap();
  EXPECT_EQ(f.Run({"LOG.TXT"}), 0);
  const Screen& s = f.console.snaps().at(0);
  EXPECT_EQ(Trimmed(s.RowText(1, 70, 80)), "Col: " + std::to_string(200 - 78 + 1));
  EXPECT_EQ(Interior(s, 4), std::string(78, 'w'));
}

TEST(GrowingFile, FollowKeepsTheEndInViewUntilAKey) {
  ProgramFixture f;
  const std::string path = f.Put("LOG.TXT", NumberedLines(100));
  // The writer adds lines twice while the viewer follows; a key ends
  // following, and lines added after it stay out of view.
  f.console.Key(kKeyF)
      .Wait(300)
      .Snap()
      .Call([&](const Screen&) { Append(path, 101, 150); })
      .Wait(500)
      .Snap()
      .Call([&](const Screen&) { Append(path, 151, 160); })
      .Wait(500)
      .Snap()
      .Key(kKeyX)
      .Call([&](const Screen&) { Append(path, 161, 170); })
      .Wait(500)
      .Snap();
  EXPECT_EQ(f.Run({"LOG.TXT"}), 0);
  const auto& snaps = f.console.snaps();
  ASSERT_EQ(snaps.size(), 4u);
  EXPECT_EQ(RowField(snaps[0]), "Row: 81");
  EXPECT_EQ(Interior(snaps[0], 22), "Line 100");
  EXPECT_EQ(RowField(snaps[1]), "Row: 131");
  EXPECT_EQ(Interior(snaps[1], 22), "Line 150");
  EXPECT_EQ(RowField(snaps[2]), "Row: 141");
  EXPECT_EQ(Interior(snaps[2], 22), "Line 160");
  EXPECT_GE(SliderRow(snaps[2]), SliderRow(snaps[0]));
  EXPECT_EQ(RowField(snaps[3]), "Row: 141") << "following ended with the key";
  EXPECT_EQ(Interior(snaps[3], 22), "Line 160");
}

TEST(GrowingFile, AFileCutShortWhileFollowedIsTheReadError) {
  ProgramFixture f;
  const std::string path = f.Put("LOG.TXT", NumberedLines(5000));
  f.console.Key(kKeyF)
      .Wait(300)
      .Call([&](const Screen&) { ASSERT_EQ(truncate(path.c_str(), 100), 0); })
      .Wait(500)
      .Snap()
      .Key(kKeyX);
  EXPECT_EQ(f.Run({"LOG.TXT"}), 0);
  EXPECT_EQ(Trimmed(f.console.snaps().at(0).RowText(1)),
            " Error reading file,   Press any key to continue...");
}

}  // namespace
}  // namespace lumapage
