// A file buffer over a source the test keeps hold of, with the errors, status
// redraws and progress questions it makes recorded.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "viewer/engine/file_buffer.h"
#include "viewer/engine/page_source.h"

namespace lumapage {

// Failed expectations show a result as its number.
inline void PrintTo(ViewerStatus status, std::ostream* out) { *out << Code(status); }

}  // namespace lumapage

namespace lumapage::testing {

// The line rule read one byte at a time, as the reference the walks are
// checked against: the line starts of `text` are offset 0 and the offset
// behind every line end, a line ending at a LF, at a CR LF pair, or at a CR
// that no LF follows (masked bytes).
inline std::vector<int64_t> EveryLineStart(const std::string& text, uint8_t mask = 0xFF) {
  auto at = [&](size_t i) { return static_cast<uint8_t>(static_cast<uint8_t>(text[i]) & mask); };
  std::vector<int64_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (at(i) == kLf || (at(i) == kCr && (i + 1 == text.size() || at(i + 1) != kLf))) {
      starts.push_back(static_cast<int64_t>(i + 1));
    }
  }
  return starts;
}

// Hands the buffer a source that stays the test's.
class BorrowedSource final : public PageSource {
 public:
  explicit BorrowedSource(PageSource& inner) : inner_(inner) {}
  ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) override {
    return inner_.ReadAt(offset, buf, n, done);
  }
  ViewerStatus Size(uint64_t& size) override { return inner_.Size(size); }
  ViewerStatus Scan(uint64_t offset, size_t n, uint8_t* scratch, BulkUse use) override {
    return inner_.Scan(offset, n, scratch, use);
  }
  void BeginPass() override { inner_.BeginPass(); }
  void EndPass() override { inner_.EndPass(); }

 private:
  PageSource& inner_;
};

struct ReportedError {
  int code;
  std::string message;
  bool operator==(const ReportedError&) const = default;
};

class EngineFixture {
 public:
  explicit EngineFixture(uint64_t buffer_size = uint64_t{kMaxPages} * kPageCost, int width = 78) {
    created = buffer.Create(buffer_size, width);
    EngineHooks hooks;
    hooks.report_error = [this](ViewerStatus code, const std::string& message) {
      errors.push_back({Code(code), message});
    };
    hooks.update_status = [this] { ++status_updates; };
    hooks.keep_going = [this] {
      ++polls;
      return keep_going;
    };
    buffer.SetHooks(std::move(hooks));
    buffer.SetOpener([this](const std::string& name, std::unique_ptr<PageSource>& out) {
      opened_names.push_back(name);
      if (open_code != kOk) return open_code;
      out = std::make_unique<BorrowedSource>(*source);
      return kOk;
    });
  }

  // Opens `content` held in `memory`.
  ViewerStatus Open(std::string content) {
    memory.Replace(std::move(content));
    source = &memory;
    return buffer.OpenFile("test.txt");
  }
  ViewerStatus Open(PageSource& other) {
    source = &other;
    return buffer.OpenFile("test.txt");
  }

  LineReader& cursor() { return buffer.cursor(); }

  FileBuffer buffer;
  MemorySource memory;
  PageSource* source = &memory;
  ViewerStatus created = kOk;
  ViewerStatus open_code = kOk;
  bool keep_going = true;
  int polls = 0;
  int status_updates = 0;
  std::vector<ReportedError> errors;
  std::vector<std::string> opened_names;
};

}  // namespace lumapage::testing
