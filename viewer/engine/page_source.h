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

#include "viewer/engine/engine_codes.h"

namespace lumapage {

// What a bulk pass does with a run of the file's bytes: fn(context, bytes, n).
// A mapped view may be cut off midway (the file shrank under it), so `fn`
// only tests bytes and sets plain values: it owns nothing that would need
// releasing.
struct BulkUse {
  void (*fn)(void* context, const uint8_t* bytes, size_t n);
  void* context;
};

// The BulkUse that calls f(bytes, n); `f` must outlive it.
template <class F>
BulkUse UseOf(F& f) {
  return {
      [](void* context, const uint8_t* bytes, size_t n) { (*static_cast<F*>(context))(bytes, n); },
      &f};
}

// What a source on a host file answers: the host error in errno, as the
// DOS layer reports it, and the device and inode of an open file.
ViewerStatus HostError();
ViewerStatus HostFileIdentity(int fd, uint64_t& device, uint64_t& inode);

class PageSource {
 public:
  virtual ~PageSource() = default;
  // Reads up to `n` bytes at `offset`; `done` is the number read, fewer than
  // `n` only at the end of the file. Returns kOk or a DOS error code.
  virtual ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) = 0;
  // The file's size now. Returns kOk or a DOS error code.
  virtual ViewerStatus Size(uint64_t& size) = 0;
  // For the bulk passes: hands the bytes [offset, offset + n) to `use` in one
  // run. `scratch` holds n bytes, for sources that copy them (this one reads
  // them there with ReadAt). Returns kOk, kErrorReadFault when fewer than n
  // bytes are there (the file shrank; `use` may then have seen part of
  // them), or a DOS error code.
  virtual ViewerStatus Scan(uint64_t offset, size_t n, uint8_t* scratch, BulkUse use);
  // The device and inode of the file, to tell another name of the same file.
  // Returns kOk, or kErrorInvalidFunction when the source is no host file.
  virtual ViewerStatus Identity(uint64_t& /*device*/, uint64_t& /*inode*/) {
    return kErrorInvalidFunction;
  }
  // A bulk pass begins (BeginPass) or ends (EndPass): the Scan calls in
  // between are one walk over the file, which a source may get ready for
  // once instead of at every run. Passes may nest; a Scan outside any pass
  // readies itself alone. Use ScanPass rather than these.
  virtual void BeginPass() {}
  virtual void EndPass() {}
};

// Holds one bulk pass of a source (none while `source` is null) for as long
// as it lives.
class ScanPass {
 public:
  explicit ScanPass(PageSource* source) : source_(source) {
    if (source_ != nullptr) source_->BeginPass();
  }
  ~ScanPass() {
    if (source_ != nullptr) source_->EndPass();
  }
  ScanPass(const ScanPass&) = delete;
  ScanPass& operator=(const ScanPass&) = delete;

 private:
  PageSource* source_;
};

// Opens a source by file name (the name as the browser was given it).
using SourceOpener =
    std::function<ViewerStatus(const std::string& name, std::unique_ptr<PageSource>& out)>;

// A host file opened read-only (O_CLOEXEC); only regular files are taken.
// Bulk passes see the file through mapped windows, not copies: a warm file
// is then tested at memory speed. One window is mapped at a time, so the
// passes add at most that much to the resident memory. Within one pass the
// fault guard is put in place and the file's size asked once, at its first
// window: a file cut short later in the pass is met by the guard, as the
// fault on a page beyond the new end, and read error all the same.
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
  ViewerStatus Scan(uint64_t offset, size_t n, uint8_t* scratch, BulkUse use) override;
  void BeginPass() override;
  void EndPass() override;

  // Bytes of one mapped window.
  static constexpr size_t kWindowSize = size_t{8} << 20;
  // Where a window may start: at multiples of this, a multiple of every
  // host's page size and of the 2 MB pieces the host may keep a file's cached
  // pages in (a window that cut through one maps it in more faults).
  static constexpr size_t kWindowAlign = size_t{2} << 20;

 private:
  explicit HostFileSource(int fd) : fd_(fd) {}
  // Maps the window that holds [offset, offset + n), which lies in a file of
  // `size` bytes; false when the host cannot map it (the caller reads).
  bool MapWindow(uint64_t offset, size_t n, uint64_t size);
  void UnmapWindow();
  // The file's size for a window to be mapped: asked once a pass (at every
  // window outside one).
  ViewerStatus SizeForWindow(uint64_t& size);
  // Whether the fault guard is in place: asked once a pass (at every run
  // outside one).
  bool GuardReady();

  int fd_;
  // The mapped window: file bytes [window_base_, window_base_ + window_size_).
  uint8_t* window_ = nullptr;
  uint64_t window_base_ = 0;
  size_t window_size_ = 0;
  // The passes begun and not yet ended; what the outermost one found out.
  int passes_ = 0;
  bool pass_size_known_ = false;
  uint64_t pass_size_ = 0;
  bool pass_guard_known_ = false;
  bool pass_guard_ = false;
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
