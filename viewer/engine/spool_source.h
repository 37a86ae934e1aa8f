// Text that comes through a pipe (the viewer as a pager: `cmd | lumapage`),
// kept as it arrives in a temporary file of no name, so that text of any
// size can be walked, searched and written like a file. A thread of its
// own reads the pipe until its end; the file's size is what has arrived so
// far, so the browser sees it grow. It reads no further than a stretch
// (`ahead`) beyond the size the browser last asked for, so that a writer
// without end (`yes | lumapage`) waits, as it would for any pager, rather
// than fill the disk; each look at the size lets it go that much further.
// A spool that cannot be written (a full disk) stops reading and keeps what
// it has. The pipe's writer is never waited for: the source lets its
// reader go at once when it is destroyed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "viewer/engine/page_source.h"
#include "viewer/engine/pager_filter.h"

namespace lumapage {

class SpoolSource final : public PageSource {
 public:
  // Starts spooling `fd` (which stays the caller's) into a temporary file in
  // `directory`, the text through a PagerFilter when `filter` is set, and
  // waits until the first bytes or the end of the pipe have come. Returns
  // kOk, or the DOS code of a temporary file that cannot be made.
  static ViewerStatus Start(int fd, const std::string& directory, bool filter,
                            std::unique_ptr<PageSource>& out, uint64_t ahead = kAhead);
  ~SpoolSource() override;
  SpoolSource(const SpoolSource&) = delete;
  SpoolSource& operator=(const SpoolSource&) = delete;

  ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) override;
  ViewerStatus Size(uint64_t& size) override;
  ViewerStatus Identity(uint64_t& device, uint64_t& inode) override;

  // Whether the pipe has ended (for tests).
  bool ended() const { return ended_.load(); }

  // A pause of the text this long lets the character held back by the
  // filter through.
  static constexpr int kPauseMs = 100;
  // How far the spool reads beyond the size last asked for.
  static constexpr uint64_t kAhead = uint64_t{256} << 20;

 private:
  SpoolSource(int in_fd, int file_fd, int wake_read, int wake_write, bool filter, uint64_t ahead)
      : in_fd_(in_fd),
        file_fd_(file_fd),
        wake_read_(wake_read),
        wake_write_(wake_write),
        filtering_(filter),
        ahead_(ahead),
        wanted_(ahead) {}
  // The bytes of the wake pipe: the reader is to stop, or may read further.
  static constexpr char kStop = 1;
  static constexpr char kFurther = 2;
  void Run();
  // Appends to the file; false when it cannot be written.
  bool Append(const std::string& bytes);

  int in_fd_;
  int file_fd_;
  int wake_read_;
  int wake_write_;
  bool filtering_;
  uint64_t ahead_;
  std::atomic<uint64_t> wanted_;  // the reader stops reading at this size
  PagerFilter filter_;
  std::atomic<uint64_t> size_{0};
  std::atomic<bool> ended_{false};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::thread reader_;
};

}  // namespace lumapage
