// A page source over a file opened read-only through the DOS layer, by its
// DOS name: the source the viewer reads its files through.
#pragma once

#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "viewer/engine/page_source.h"

namespace lumapage {

class DosFileSource final : public PageSource {
 public:
  // Opens `path` for reading; returns kOk or the DOS error of the open.
  static ViewerStatus Open(platform::Dos& dos, const std::string& path,
                           std::unique_ptr<PageSource>& out);
  ~DosFileSource() override;
  DosFileSource(const DosFileSource&) = delete;
  DosFileSource& operator=(const DosFileSource&) = delete;

  ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) override;
  ViewerStatus Size(uint64_t& size) override;
  ViewerStatus Identity(uint64_t& device, uint64_t& inode) override;

 private:
  DosFileSource(platform::Dos& dos, int handle) : dos_(dos), handle_(handle) {}
  platform::Dos& dos_;
  int handle_;
};

// An opener for the file buffer that opens DOS names through `dos`.
SourceOpener DosSourceOpener(platform::Dos& dos);

}  // namespace lumapage
