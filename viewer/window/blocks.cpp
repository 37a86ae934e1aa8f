// The browser's block output: the marked block's bytes, masked with the
// character mask, copied through the reading cursor and written in chunks of
// 1024 bytes to a file named by the user or to the printer.
#include "viewer/window/blocks.h"

#include <algorithm>
#include <functional>

#include "platform/dos/dos.h"
#include "platform/dos/errors.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "viewer/window/browser.h"

namespace lumapage {

std::string PrinterDeviceName(int number) {
  std::string name = "LPT1";
  if (number >= 0 && number <= 9) name.back() = static_cast<char>('0' + number);
  return name;
}

bool NamesConsole(const std::string& path) {
  const size_t cut = path.find_last_of(":\\/");
  std::string base = cut == std::string::npos ? path : path.substr(cut + 1);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return base == "CON";
}

ViewerStatus FileBrowser::CopyBlock(
    const std::function<ViewerStatus(const uint8_t*, size_t)>& write, bool& reported) {
  reported = false;
  uint8_t chunk[kBlockChunk];
  const uint8_t mask = buffer_.char_mask();
  for (int64_t pos = block_begin_.pos; pos < block_end_.pos;) {
    const size_t n = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(kBlockChunk), block_end_.pos - pos));
    Cursor().MoveTo(pos);
    size_t got = 0;
    ViewerStatus rc = Cursor().CopyBytes(chunk, n, false, got);
    if (rc == kOk && got < n) rc = kErrorReadFault;  // the file has shrunk
    if (rc != kOk) {
      // A read error is reported by the engine and stays pending.
      if (error_code() == 0) ReportError(rc, kMessageReadError);
      reported = true;
      return rc;
    }
    for (size_t i = 0; i < n; ++i) chunk[i] &= mask;
    rc = write(chunk, n);
    if (rc == kStopped) return rc;
    if (rc != kOk) {
      ReportError(BlockError(rc), kMessageWriteFailed);
      reported = true;
      return kOk;
    }
    pos += static_cast<int64_t>(n);
  }
  return kOk;
}

bool FileBrowser::IsViewedFile(const std::string& name) {
  PageSource* source = buffer_.source();
  uint64_t device = 0;
  uint64_t inode = 0;
  if (source == nullptr || source->Identity(device, inode) != kOk) return false;
  int handle = -1;
  if (Failed(dos_->Open(name, platform::OpenMode::kRead, handle))) return false;
  uint64_t target_device = 0;
  uint64_t target_inode = 0;
  const bool same =
      dos_->FileIdentity(handle, target_device, target_inode) == platform::DosError::kNone &&
      target_device == device && target_inode == inode;
  (void)dos_->Close(handle);  // opened only to compare: nothing was written
  return same;
}

void FileBrowser::WriteBlock(bool to_printer) {
  if (!block_visible_ || block_end_.pos <= block_begin_.pos) return;
  bool reported = false;
  if (to_printer) {
    platform::Printer* printer = printer_;
    if (printer == nullptr) {
      if (!own_printer_) own_printer_ = platform::MakeHostPrinter(platform::LoadSettings());
      printer = own_printer_.get();
    }
    // While the printer takes no data the user may stop the printout with
    // Esc, which resets it; that is no error.
    bool stopped = false;
    const platform::PrinterStopCheck keep_going = [this, &stopped] {
      buffer_.WorkingIndicator(/*force=*/true);
      stopped = stopped || kit_.TakeStopKey();
      return !stopped;
    };
    // A failed read or write is reported inside.
    (void)CopyBlock(
        [printer, &keep_going, &stopped](const uint8_t* data, size_t n) {
          const ViewerStatus rc = FromDos(printer->Write(data, n, keep_going));
          return stopped ? kStopped : rc;
        },
        reported);
    // The job ends with the block; nothing is reported about its end.
    if (!stopped) (void)printer->EndJob(keep_going);
    return;
  }

  std::string name;
  if (!GetFileName({.code = kWriteBlockPromptCode,
                    .prompt = kWriteBlockPrompt,
                    .upper = true,
                    .trim = true,
                    .writing = true,
                    .max_length = kMaxBlockFileName},
                   name)) {
    return;
  }
  if (NamesConsole(name)) {
    ReportError(kErrorWriteToScreen, kMessageWriteToScreen);
    return;
  }
  if (dos_ == nullptr) {
    ReportError(BlockError(kErrorAccessDenied), kMessageOpenFailed);
    return;
  }
  // The block goes to a file of its own that replaces the target only once
  // it is whole: a full disk or a failed read leaves the old file as it was.
  // Anything but a regular file or the console is refused here, before a
  // FIFO could hang the write or a device swallow the block, and before
  // the target is opened for the comparison below.
  int handle = -1;
  const ViewerStatus created = FromDos(dos_->CreateReplacement(name, handle));
  if (created != kOk) {
    ReportError(BlockError(created), kMessageOpenFailed);
    return;
  }
  if (dos_->IsConsole(handle)) {
    ReportError(kErrorWriteToScreen, kMessageWriteToScreen);
    (void)dos_->Close(handle);  // nothing was written; the console is what is reported
    return;
  }
  // The file being viewed is not written over: the window would go on
  // showing bytes that are no longer the file's.
  if (IsViewedFile(name)) {
    (void)dos_->Close(handle);  // nothing was written; the refusal is what is reported
    ReportError(BlockError(kErrorAccessDenied), kMessageOpenFailed);
    return;
  }
  platform::Dos* dos = dos_;
  // Both failures are reported inside; `reported` keeps a failed close from
  // being reported on top.
  (void)CopyBlock(
      [dos, handle](const uint8_t* data, size_t n) {
        size_t done = 0;
        const ViewerStatus rc = FromDos(dos->Write(handle, data, n, done));
        if (rc != kOk) return rc;
        // A short count: the disk is full.
        return done < n ? FromDos(platform::DosError::kDiskFull) : kOk;
      },
      reported);
  if (reported) {
    (void)dos_->Close(handle);  // drops the part written; the failure is reported
    return;
  }
  const ViewerStatus closed = FromDos(dos_->CommitReplacement(handle));
  if (closed != kOk) ReportError(BlockError(closed), kMessageCloseFailed);
}

}  // namespace lumapage
