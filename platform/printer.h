// LPT1: the printer status the BIOS reports and the jobs sent to it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/dos/errors.h"

namespace platform {

struct Settings;

// Bits of the BIOS printer status byte.
inline constexpr uint8_t kPrinterNotBusy = 0x80;
inline constexpr uint8_t kPrinterPaperOut = 0x20;
inline constexpr uint8_t kPrinterSelected = 0x10;
inline constexpr uint8_t kPrinterIoError = 0x08;
// The status byte of a printer ready to print, and of one that is off line.
inline constexpr uint8_t kPrinterReadyStatus = kPrinterNotBusy | kPrinterSelected;
inline constexpr uint8_t kPrinterOffLineStatus = kPrinterNotBusy;
// Selected but failing: a job whose output could not be delivered.
inline constexpr uint8_t kPrinterFailedStatus =
    kPrinterNotBusy | kPrinterSelected | kPrinterIoError;

// The stop check of a printout: asked while the printer takes no data (a
// user's Esc, say); false stops the printout.
using PrinterStopCheck = std::function<bool()>;

class Printer {
 public:
  virtual ~Printer() = default;
  // The BIOS status byte of the printer port.
  virtual uint8_t StatusByte() = 0;
  // Appends to the current job, starting one if none is open. 31 when the
  // printer cannot take the bytes. Never waits on the printer alone: while
  // it takes nothing, `keep_going` is asked every few hundredths of a
  // second, and when it says stop the job is reset and 31 returned.
  virtual DosError Write(const void* data, size_t n, const PrinterStopCheck& keep_going) = 0;
  // Ends the current job: what was written is printed. While the printer is
  // still busy with it `keep_going` is asked likewise; stop resets the job.
  // 31 when the job was not printed whole: a write of it failed, its file
  // could not be closed, its command ended with a failure or was stopped.
  virtual DosError EndJob(const PrinterStopCheck& keep_going) = 0;
  // The reset of a stopped printout: the current job ends at once.
  virtual void Reset() = 0;
  // True when the printer is a host program that expects the host's text
  // (UTF-8); false when it takes the PC's bytes as they are.
  virtual bool TakesHostText() const = 0;
};

// LPT1 as the settings name it: a host file path (every job appended to the
// file), "|command" (every job piped to the command's standard input through
// /bin/sh -c, its output thrown away), or empty (no printer: off line).
class HostPrinter final : public Printer {
 public:
  explicit HostPrinter(std::string destination);
  ~HostPrinter() override;
  HostPrinter(const HostPrinter&) = delete;
  HostPrinter& operator=(const HostPrinter&) = delete;

  // Ready when the file can be opened for appending, or when the command's
  // first word names a program (on PATH or as a path); else off line. While
  // a job that failed is open the status shows an I/O error.
  uint8_t StatusByte() override;
  DosError Write(const void* data, size_t n, const PrinterStopCheck& keep_going) override;
  DosError EndJob(const PrinterStopCheck& keep_going) override;
  void Reset() override;
  bool TakesHostText() const override { return !command_.empty(); }

 private:
  DosError StartJob();
  // Closes the job's output; waits for its command while `keep_going` says
  // so (without one, until it ends), or ends the command's process group.
  // 31 when the job was not printed whole.
  DosError FinishJob(bool abort, const PrinterStopCheck& keep_going);

  std::string path_;     // the file of a file printer
  std::string command_;  // the command of a piped printer
  int job_fd_ = -1;
  pid_t job_pid_ = -1;  // the command of the open piped job
  bool job_failed_ = false;
};

// LPT1 as the settings' printer names it.
std::unique_ptr<Printer> MakeHostPrinter(const Settings& settings);

// A printer for tests: records what is printed, with a status to set.
class FakePrinter final : public Printer {
 public:
  uint8_t StatusByte() override { return status; }
  DosError Write(const void* data, size_t n, const PrinterStopCheck&) override {
    if (Failed(write_result)) return write_result;
    if (!in_job) job.clear();
    in_job = true;
    job.append(static_cast<const char*>(data), n);
    printed.append(static_cast<const char*>(data), n);
    return DosError::kNone;
  }
  DosError EndJob(const PrinterStopCheck&) override {
    if (in_job) ++jobs_ended;
    in_job = false;
    return end_result;
  }
  void Reset() override {
    ++resets;
    in_job = false;
  }
  bool TakesHostText() const override { return host_text; }

  uint8_t status = kPrinterReadyStatus;
  // What Write gives back.
  DosError write_result = DosError::kNone;
  // What EndJob gives back.
  DosError end_result = DosError::kNone;
  bool host_text = false;  // a printer command rather than a file
  std::string printed;     // every byte of every job
  std::string job;         // the bytes of the current (or last) job
  bool in_job = false;
  int jobs_ended = 0;
  int resets = 0;
};

}  // namespace platform
