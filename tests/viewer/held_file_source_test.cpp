// Files whose size the host gives as 0 although they hold bytes (/proc,
// /sys): read whole when opened, kept in memory pages and shown as read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "viewer_harness.h"

namespace lumapage {
namespace {

using testing::ProgramFixture;

// What reading the host file from its start gives.
std::string HostBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole of `source` read back in pieces that start and end on every
// side of each page boundary; a piece that ends at the end asks for more.
void ExpectHolds(PageSource& source, const std::string& bytes) {
  uint64_t size = 0;
  ASSERT_EQ(source.Size(size), kOk);
  ASSERT_EQ(size, bytes.size());
  std::vector<uint64_t> cuts = {0, 1, size};
  for (uint64_t page = kPageSize; page <= size; page += kPageSize) {
    cuts.insert(cuts.end(), {page - 1, page, page + 1});
  }
  for (uint64_t from : cuts) {
    for (uint64_t to : cuts) {
      if (to < from || to > size) continue;
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
      std::string got(to - from + (to == size ? 5 : 0), '\0');
      size_t done = 0;
      ASSERT_EQ(source.ReadAt(from, got.data(), got.size(), done), kOk);
      got.resize(done);
      EXPECT_EQ(got, bytes.substr(from, to - from));
    }
  }
}

TEST(HeldFileSource, KeepsWhatTheFileGaveUpToTheLimit) {
  struct Case {
    const char* what;
    size_t bytes;
    uint64_t limit;
  };
  const std::vector<Case> cases = {
      {"one byte", 1, kMaxHeldBytes},
      {"one page", kPageSize, kMaxHeldBytes},
      {"pages and a part", 3 * kPageSize + 100, kMaxHeldBytes},
      {"cut at the limit inside a page", 3 * kPageSize + 100, 2 * kPageSize + 7},
      {"cut at the limit on a page boundary", 3 * kPageSize + 100, kPageSize},
      {"nothing", 0, kMaxHeldBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    for (size_t i = 0; i < c.bytes; ++i) bytes += static_cast<char>(i * 7 % 251);
    // A pipe, as a file made as it is read: no size, and its bytes only once.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fds[1]);
    std::unique_ptr<PageSource> held;
    EXPECT_EQ(HeldFileSource::ReadAll(fds[0], c.limit, held), kOk);
    close(fds[0]);
    if (bytes.empty()) {
      EXPECT_EQ(held, nullptr);
      continue;
    }
    ASSERT_NE(held, nullptr);
    ExpectHolds(*held, bytes.substr(0, c.limit));
  }
}

TEST(HeldFileSource, HostFilesOfSizeZeroAreReadWhole) {
  const std::string path = "/proc/version";
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || st.st_size != 0) GTEST_SKIP() << "no /proc here";
  std::unique_ptr<PageSource> source;
  ASSERT_EQ(HostFileSource::Open(path, source), kOk);
  ExpectHolds(*source, HostBytes(path));
  // Still known as that file, so that a block is not written over it.
  uint64_t device = 0, inode = 0;
  ASSERT_EQ(source->Identity(device, inode), kOk);
  EXPECT_EQ(device, st.st_dev);
  EXPECT_EQ(inode, st.st_ino);

  // A file that changes with each read is shown as it read once.
  ASSERT_EQ(HostFileSource::Open("/proc/self/maps", source), kOk);
  uint64_t size = 0;
  ASSERT_EQ(source->Size(size), kOk);
  EXPECT_GT(size, 0u);
}

TEST(HeldFileSource, ViewerShowsAProcFile) {
  const std::string bytes = HostBytes("/proc/version");
  if (bytes.empty()) GTEST_SKIP() << "no /proc here";
  ProgramFixture f("D=/proc");
  f.console.Snap();
  EXPECT_EQ(f.Run({"D:\\VERSION"}), 0);
  const size_t shown = std::min<size_t>({bytes.find('\n'), bytes.size(), 78});
  EXPECT_EQ(f.console.snaps().at(0).RowText(3, 2, 1 + static_cast<int>(shown)),
            bytes.substr(0, shown));
}

}  // namespace
}  // namespace lumapage
