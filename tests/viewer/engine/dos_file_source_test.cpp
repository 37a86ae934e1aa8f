// Files opened by their DOS names through the DOS layer over a temporary
// host directory mapped as drive C.
#include "viewer/engine/dos_file_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine_fixture.h"
#include "platform/dos/host_dos.h"
#include "support/scratch_drive.h"

namespace lumapage {
namespace {

using testing::EngineFixture;
using testing::ReportedError;

// Chains a scratch host directory, a HostDos built from its settings and an opener that resolves
// the buffer's names through that HostDos.
class DosFileSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    dos_ = std::make_unique<platform::HostDos>(dir_.DosSettings());
    f_.buffer.SetOpener(DosSourceOpener(*dos_));
  }

  void Write(const std::string& name, const std::string& content) { dir_.File(name, content); }

  // Members are destroyed in reverse order: the buffer with its opener goes first, then the DOS
  // layer the opener was built on, then the directory.
  test_support::ScratchDrive dir_;
  std::unique_ptr<platform::HostDos> dos_;
  EngineFixture f_;
};

TEST_F(DosFileSourceTest, OpensByDosNameAndCounts) {
  // Ten bytes, offsets 0 to 9; the CR LF at the end opens an empty third line, which the total
  // counts.
  Write("NOTES.TXT", "one\r\ntwo\r\n");
  ASSERT_EQ(f_.buffer.OpenFile("c:\\notes.txt"), kOk);
  EXPECT_EQ(f_.buffer.FileName(), "C:\\NOTES.TXT");
  EXPECT_EQ(f_.buffer.last_pos(), 9);
  ASSERT_EQ(f_.buffer.CountLines(), kOk);
  EXPECT_EQ(f_.buffer.place.line_total, 3);

  EXPECT_EQ(Code(f_.buffer.OpenFile("C:\\MISSING.TXT")), 2);
  EXPECT_EQ(f_.errors.back(), (ReportedError{2, "Unable to open file"}));
}

TEST_F(DosFileSourceTest, FileCutWhileViewedGivesTheReadError) {
  Write("BIG.TXT", std::string(3 * kPageSize, 'b'));
  ASSERT_EQ(f_.buffer.OpenFile("C:\\BIG.TXT"), kOk);
  LineReader& c = f_.cursor();
  c.MoveTo(0);
  ASSERT_EQ(c.Fetch(), kOk);
  ASSERT_EQ(truncate(dir_.Path("BIG.TXT").c_str(), 5000), 0);
  // This page was not fetched before the cut, so the read has to go to the shortened file.
  c.MoveTo(2 * kPageSize);
  EXPECT_EQ(c.Fetch(), kErrorReadFault);
  EXPECT_EQ(f_.errors, (std::vector<ReportedError>{{30, "Error reading file"}}));
}

}  // namespace
}  // namespace lumapage
