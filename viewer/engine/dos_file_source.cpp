/*
 * Serves a page source from one DOS file handle, which Open obtains, the reads and queries use,
 * and the destructor closes. The Dos object is held by reference, by the opener as well, so it
 * must outlive both.
 */
#include "viewer/engine/dos_file_source.h"

#include "viewer/engine/engine_codes.h"

namespace lumapage {

ViewerStatus DosFileSource::Open(platform::Dos& dos, const std::string& path,
                                 std::unique_ptr<PageSource>& out) {
  int handle = -1;
  const ViewerStatus rc = FromDos(dos.Open(path, platform::OpenMode::kRead, handle));
  if (rc != kOk) return rc;
  // The constructor is private, so std::make_unique could not call it. On a failed open `out` is
  // left as it was.
  out.reset(new DosFileSource(dos, handle));
  return kOk;
}

DosFileSource::~DosFileSource() { (void)dos_.Close(handle_); }  // read only; nobody to tell

ViewerStatus DosFileSource::ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) {
  // The layer may stop short of `n` before the end; only 0 bytes mean the end.
  done = 0;
  auto* out = static_cast<uint8_t*>(buf);
  while (done < n) {
    size_t got = 0;
    const ViewerStatus rc = FromDos(dos_.ReadAt(handle_, offset + done, out + done, n - done, got));
    // After an error `done` still counts the bytes read before it.
    if (rc != kOk) return rc;
    if (got == 0) break;
    done += got;
  }
  return kOk;
}

ViewerStatus DosFileSource::Size(uint64_t& size) { return FromDos(dos_.FileSize(handle_, size)); }

ViewerStatus DosFileSource::Identity(uint64_t& device, uint64_t& inode) {
  return FromDos(dos_.FileIdentity(handle_, device, inode));
}

SourceOpener DosSourceOpener(platform::Dos& dos) {
  return [&dos](const std::string& name, std::unique_ptr<PageSource>& out) {
    return DosFileSource::Open(dos, name, out);
  };
}

}  // namespace lumapage
