// Runs a bulk pass over bytes of a mapped file and survives the fault the
// host raises (SIGBUS) when a mapped page lies beyond the file's end: the
// file was cut short while it was viewed, which the viewer reports as a read
// error like any other, never as a crash.
#pragma once

#include <cstddef>
#include <cstdint>

#include "viewer/engine/page_source.h"

namespace lumapage {

// Puts the fault handler in place (again, when another was set over it, as
// the terminal does for the crash signals); false when the host refused it,
// and then no bytes may be tested through a mapping. One system call when
// it is in place: a source asks once per pass (see PageSource::BeginPass).
bool FaultGuardReady();

// Calls use.fn(use.context, bytes, n) for the n mapped bytes at `bytes`;
// false when a fault on one of them stopped it. A fault at any other address
// takes the action that was set before the handler. FaultGuardReady() must
// have been true.
bool RunOverMapped(const uint8_t* bytes, size_t n, BulkUse use);

}  // namespace lumapage
