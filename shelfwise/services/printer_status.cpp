// The printer on the first parallel port: its state and the lines of a printout.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/printer.h"
#include "shelfwise/services/services.h"

namespace shelfwise {

int ClassifyPrinterStatus(uint8_t status) {
  using platform::kPrinterNotBusy, platform::kPrinterPaperOut, platform::kPrinterSelected;
  constexpr uint8_t kTested =
      kPrinterNotBusy | kPrinterPaperOut | kPrinterSelected | platform::kPrinterIoError;
  if ((status & kTested) == platform::kPrinterReadyStatus) return printer_state::kReady;
  if (status & kPrinterPaperOut) return printer_state::kOutOfPaper;
  if (!(status & kPrinterSelected)) return printer_state::kOffLine;
  if (!(status & kPrinterNotBusy)) return printer_state::kBusy;
  return printer_state::kIoError;  // selected, not busy, paper present: the error bit is set
}

int PrinterStatus(ShelfState& state) {
  return ClassifyPrinterStatus(state.machine.printer.StatusByte());
}

bool PrinterReady(ShelfState& state) { return PrinterStatus(state) == printer_state::kReady; }

void ResetPrinter(ShelfState& state) { state.machine.printer.Reset(); }

namespace {

// A line and its end in one write, so that a line is taken whole or not at all.
platform::DosError WriteLine(ShelfState& state, std::string line,
                             const platform::PrinterStopCheck& keep_going) {
  line += "\r\n";
  return state.machine.printer.Write(line.data(), line.size(), keep_going);
}

}  // namespace

platform::DosError PrintTextLine(ShelfState& state, std::string_view cp437,
                                 const platform::PrinterStopCheck& keep_going) {
  return WriteLine(
      state,
      state.machine.printer.TakesHostText() ? platform::Cp437ToUtf8(cp437) : std::string(cp437),
      keep_going);
}

platform::DosError PrintRawLine(ShelfState& state, std::string_view bytes,
                                const platform::PrinterStopCheck& keep_going) {
  return WriteLine(state, std::string(bytes), keep_going);
}

platform::DosError EndPrintJob(ShelfState& state, const platform::PrinterStopCheck& keep_going) {
  return state.machine.printer.EndJob(keep_going);
}

}  // namespace shelfwise
