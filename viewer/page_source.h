// Where the browser engine reads the file's bytes from: a small interface
// with a source over a host file descriptor, a host file read whole into
// memory when it was opened, a source held in memory (with a way to change
// it while it is viewed and to make reads fail) and a source whose bytes are
// computed from their offset (files of any size in tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "viewer/engine_codes.h"

namespace lumapage {

class PageSource {
 public:
  virtual ~PageSource() = default;
  // Reads up to `n` bytes at `offset`; `done` is the number read, fewer than
  // `n` only at the end of the file. Returns kOk or a DOS error code.
  virtual ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) = 0;
  // The file's size now. Returns kOk or a DOS error code.
  virtual ViewerStatus Size(uint64_t& size) = 0;
  // The device and inode of the file, to tell another name of the same file.
  // Returns kOk, or kErrorInvalidFunction when the source is no host file.
  virtual ViewerStatus Identity(uint64_t& /*device*/, uint64_t& /*inode*/) {
    return kErrorInvalidFunction;
  }
};

// Opens a source by file name (the name as the browser was given it).
using SourceOpener =
    std::function<ViewerStatus(const std::string& name, std::unique_ptr<PageSource>& out)>;

// A host file opened read-only (O_CLOEXEC); only regular files are taken.
class HostFileSource final : public PageSource {
 public:
  // Returns kOk or the DOS error code of the failed open. A file the host
  // says is empty is read to its end all the same (files of /proc and /sys
  // report size 0 and hold text): what it held comes back as a
  // HeldFileSource, and only a file that gave no byte stays empty.
  static ViewerStatus Open(const std::string& host_path, std::unique_ptr<PageSource>& out);
  ~HostFileSource() override;
  HostFileSource(const HostFileSource&) = delete;
  HostFileSource& operator=(const HostFileSource&) = delete;

  ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) override;
  ViewerStatus Size(uint64_t& size) override;
  ViewerStatus Identity(uint64_t& device, uint64_t& inode) override;

 private:
  explicit HostFileSource(int fd) : fd_(fd) {}
  int fd_;
};

// The most bytes a HeldFileSource takes from its file.
inline constexpr uint64_t kMaxHeldBytes = uint64_t{64} << 20;

// The bytes of a host file read once, as far as it went, into pages of
// memory that never move (no copy as it grows); the file is not kept open.
class HeldFileSource final : public PageSource {
 public:
  // Reads `fd` from where it stands to its end, at most `limit` bytes.
  // `out` is left null when no byte came. Returns kOk or the DOS error code
  // of the failed read; `fd` stays open either way.
  static ViewerStatus ReadAll(int fd, uint64_t limit, std::unique_ptr<PageSource>& out);

  ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) override;
  ViewerStatus Size(uint64_t& size) override;
  ViewerStatus Identity(uint64_t& device, uint64_t& inode) override;

 private:
  HeldFileSource() = default;
  std::vector<std::unique_ptr<uint8_t[]>> pages_;  // kPageSize bytes each
  uint64_t size_ = 0;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
};

// Bytes held in memory. Tests change the content while it is viewed and
// make reads fail.
class MemorySource final : public PageSource {
 public:
  explicit MemorySource(std::string content = {}) : content_(std::move(content)) {}

  ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) override;
  ViewerStatus Size(uint64_t& size) override;

  void Replace(std::string content) { content_ = std::move(content); }
  void Shrink(size_t size) {
    if (size < content_.size()) content_.resize(size);
  }
  // Every read that touches a byte at `from` or later fails with `code`
  // (kOk stops the failures); Size fails with `size_code` while it is set.
  void FailReadsFrom(uint64_t from, ViewerStatus code) {
    fail_from_ = from;
    fail_code_ = code;
  }
  void FailSize(ViewerStatus code) { size_code_ = code; }

  // What the engine asked for: one entry per ReadAt.
  struct Read {
    uint64_t offset;
    size_t n;
  };
  const std::vector<Read>& reads() const { return reads_; }
  void ClearReads() { reads_.clear(); }

 private:
  std::string content_;
  uint64_t fail_from_ = 0;
  ViewerStatus fail_code_ = kOk;
  ViewerStatus size_code_ = kOk;
  std::vector<Read> reads_;
};

// A file of `size` bytes whose byte at offset p is byte_at(p): large files
// (beyond 4 GB) without the disk.
class FormulaSource final : public PageSource {
 public:
  FormulaSource(uint64_t size, std::function<uint8_t(uint64_t)> byte_at)
      : size_(size), byte_at_(std::move(byte_at)) {}

  ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) override;
  ViewerStatus Size(uint64_t& size) override;

  uint64_t bytes_read() const { return bytes_read_; }

 private:
  uint64_t size_;
  std::function<uint8_t(uint64_t)> byte_at_;
  uint64_t bytes_read_ = 0;
};

}  // namespace lumapage
