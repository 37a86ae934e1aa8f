// The state of the printer on the first parallel port.
#include <cstdint>

#include "platform/printer.h"
#include "shelfwise/commands/services.h"

namespace shelfwise {
namespace {

// Bits of the BIOS printer status byte.
constexpr uint8_t kNotBusy = 0x80;
constexpr uint8_t kPaperOut = 0x20;
constexpr uint8_t kSelected = 0x10;
constexpr uint8_t kIoError = 0x08;

}  // namespace

int ClassifyPrinterStatus(uint8_t status) {
  if ((status & (kNotBusy | kPaperOut | kSelected | kIoError)) == (kNotBusy | kSelected)) {
    return kPrinterReady;
  }
  if (status & kPaperOut) return kPrinterOutOfPaper;
  if (!(status & kSelected)) return kPrinterOffLine;
  if (!(status & kNotBusy)) return kPrinterBusy;
  return kPrinterIoError;  // selected, not busy, paper present: the error bit is set
}

int PrinterStatus(ShelfState& state) {
  return ClassifyPrinterStatus(state.machine.printer.StatusByte());
}

bool PrinterReady(ShelfState& state) { return PrinterStatus(state) == kPrinterReady; }

void ResetPrinter(ShelfState& state) { state.machine.printer.Reset(); }

}  // namespace shelfwise
