// Standard input spooled as it arrives: the size is what has come, the
// bytes read back as they came (through the pager's filter or not), the
// file has no name, and the source lets go of a pipe whose writer goes on.
#include "viewer/engine/spool_source.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/scratch_dir.h"

namespace lumapage {
namespace {

// Owns both ends of a pipe. Each test declares its source after the pipe, so the source is
// destroyed first, while these descriptors are still open.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    CloseWriter();
    ::close(fds[0]);
  }
  void Write(const std::string& text) const {
    // One blocking write must take the whole text. Text larger than the pipe's capacity holds the
    // caller here until the other end is read. The assertion leaves only this method, not the
    // calling test.
    ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void CloseWriter() {
    // The -1 set below marks the end as closed, so that the destructor's call after an explicit
    // CloseWriter does not close a descriptor number that has since been given to something else.
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

uint64_t SizeOf(PageSource& source) {
  uint64_t size = 0;
  EXPECT_EQ(source.Size(size), kOk);
  return size;
}

// Waits (a few seconds at most) until the source holds `size` bytes.
bool GrowsTo(PageSource& source, uint64_t size) {
  for (int i = 0; i < 500; ++i) {
    // Only an exact match counts: a source that goes past `size` uses up all 500 looks and gives
    // false.
    if (SizeOf(source) == size) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string Content(PageSource& source) {
  // The size is taken once, so bytes that arrive later are left out. Cutting to `done` below makes
  // a short read show as a shorter string instead of trailing zeros.
  std::string bytes(SizeOf(source), '\0');
  size_t done = 0;
  EXPECT_EQ(source.ReadAt(0, bytes.data(), bytes.size(), done), kOk);
  bytes.resize(done);
  return bytes;
}

size_t EntriesIn(const std::string& dir) {
  size_t n = 0;
  DIR* d = ::opendir(dir.c_str());
  while (dirent* e = ::readdir(d))
    n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
  ::closedir(d);
  return n;
}

TEST(SpoolSource, GrowsAsThePipeIsWrittenAndKeepsNoName) {
  test_support::ScratchDir dir;
  Pipe pipe;
  pipe.Write("first line\n");
  std::unique_ptr<PageSource> source;
  ASSERT_EQ(SpoolSource::Start(pipe.fds[0], dir.Path(""), false, source), kOk);
  ASSERT_TRUE(GrowsTo(*source, 11));
  // Counted only once the 11 bytes are in, so that the zero cannot come from a spool that has not
  // been made yet.
  EXPECT_EQ(EntriesIn(dir.Path("")), 0u) << "the spool has no name";

  // Past what has come nothing is read.
  char byte = 0;
  // Starts at 1 so that the 0 expected below must have been written by ReadAt. An offset equal to
  // the size is no error.
  size_t done = 1;
  EXPECT_EQ(source->ReadAt(11, &byte, 1, done), kOk);
  EXPECT_EQ(done, 0u);

  const std::string more(100000, 'm');
  const std::string styled = "\x1b[1mbold\x1b[0m\n";
  pipe.Write(styled);
  // 100000 bytes are more than a Linux pipe holds by default (65536), so the write, and with it
  // the join, ends only if the source reads on while nobody asks for its size.
  std::thread writer([&] { pipe.Write(more); });
  writer.join();
  ASSERT_TRUE(GrowsTo(*source, 11 + styled.size() + more.size()));
  pipe.CloseWriter();
  EXPECT_EQ(Content(*source), "first line\n" + styled + more) << "unfiltered";
  // The end of the pipe may be noticed some time after the writer closes, so it is polled for up
  // to about five seconds.
  for (int i = 0; i < 500 && !static_cast<SpoolSource&>(*source).ended(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(static_cast<SpoolSource&>(*source).ended());
}

TEST(SpoolSource, ThePagersFilterAndTheEndOfAnEmptyPipe) {
  test_support::ScratchDir dir;
  {
    Pipe pipe;
    // 22 bytes become 8: the two colour sequences go, and each letter, backspace, same letter
    // triple leaves one letter, so b, o and l appear once before the d.
    pipe.Write("\x1b[31mred\x1b[m b\bbo\bol\bld");
    pipe.CloseWriter();
    std::unique_ptr<PageSource> source;
    ASSERT_EQ(SpoolSource::Start(pipe.fds[0], dir.Path(""), true, source), kOk);
    ASSERT_TRUE(GrowsTo(*source, 8));
    EXPECT_EQ(Content(*source), "red bold");
  }
  Pipe empty;
  empty.CloseWriter();
  std::unique_ptr<PageSource> source;
  ASSERT_EQ(SpoolSource::Start(empty.fds[0], dir.Path(""), true, source), kOk);
  EXPECT_EQ(SizeOf(*source), 0u) << "the viewer then says the file is empty";
}

TEST(SpoolSource, LetsGoOfAWriterThatGoesOn) {
  test_support::ScratchDir dir;
  Pipe pipe;
  pipe.Write("x");
  std::unique_ptr<PageSource> source;
  ASSERT_EQ(SpoolSource::Start(pipe.fds[0], dir.Path(""), true, source), kOk);
  const auto before = std::chrono::steady_clock::now();
  // A plain read of this pipe would wait for as long as the writer stays open, so finishing within
  // a second shows that destruction does not wait for the end of input.
  source.reset();  // the writer's end still open
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
}

TEST(SpoolSource, ReadsOnlySoFarAheadOfTheSizeAskedFor) {
  test_support::ScratchDir dir;
  Pipe pipe;
  pipe.Write("start\n");
  std::unique_ptr<PageSource> source;
  constexpr uint64_t kAhead = 1000;
  ASSERT_EQ(SpoolSource::Start(pipe.fds[0], dir.Path(""), false, source, kAhead), kOk);
  const std::string endless(1 << 20, 'y');
  std::thread writer([&] { pipe.Write(endless); });  // waits while the spool waits
  // Time enough for a spool without a limit to run far ahead. The bound below is 1000 + 65536 =
  // 66536 bytes, out of 1048582 in all.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  uint64_t size = 0;
  ASSERT_EQ(source->Size(size), kOk);
  EXPECT_LT(size, kAhead + 64 * 1024) << "read on with no one asking";
  // Each look at the size lets it go further, until all has come.
  for (int i = 0; i < 5000 && size < 6 + endless.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(source->Size(size), kOk);
  }
  EXPECT_EQ(size, 6 + endless.size());
  writer.join();
}

TEST(SpoolSource, ADirectoryThatTakesNoFileIsTheError) {
  Pipe pipe;
  std::unique_ptr<PageSource> source;
  // A failed start must also leave the caller's pointer null, so no half-made source is handed
  // out.
  EXPECT_NE(SpoolSource::Start(pipe.fds[0], "/nonexistent/dir", false, source), kOk);
  EXPECT_EQ(source, nullptr);
}

}  // namespace
}  // namespace lumapage
