// The state of the printer on the first parallel port.
#include <cstdint>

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

}  // namespace shelfwise
