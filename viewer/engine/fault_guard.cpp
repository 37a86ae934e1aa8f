#include "viewer/engine/fault_guard.h"

#include <setjmp.h>
#include <signal.h>

#include <atomic>

namespace lumapage {

namespace {

struct Guard {
  sigjmp_buf resume;
  uintptr_t low;
  uintptr_t high;  // the guarded bytes are [low, high)
};

// A signal handler is given nothing but the signal, so the run in progress
// on this thread is the one thing that cannot be passed to it.
thread_local Guard* active_guard = nullptr;
struct sigaction previous_action;

void OnBusFault(int signal, siginfo_t* info, void* context) {
  Guard* guard = active_guard;
  const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  if (guard != nullptr && address >= guard->low && address < guard->high) {
    siglongjmp(guard->resume, 1);
  }
  // Not a page of ours: whoever handled the signal before handles it now.
  if ((previous_action.sa_flags & SA_SIGINFO) != 0 && previous_action.sa_sigaction != nullptr) {
    previous_action.sa_sigaction(signal, info, context);
    return;
  }
  if (previous_action.sa_handler != SIG_DFL && previous_action.sa_handler != SIG_IGN) {
    previous_action.sa_handler(signal);
    return;
  }
  // The default action, which ends the process as it would have without us.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  (void)sigaction(SIGBUS, &fallback, nullptr);  // raise() below ends the process either way
  (void)raise(SIGBUS);
}

// Puts the handler in place unless it is there: others (the terminal's
// handlers of the crash signals) may have put theirs over it since, and
// theirs then becomes the one that faults not of ours go to.
bool Install() {
  struct sigaction now = {};
  if (sigaction(SIGBUS, nullptr, &now) != 0) return false;
  if ((now.sa_flags & SA_SIGINFO) != 0 && now.sa_sigaction == OnBusFault) return true;
  struct sigaction action = {};
  action.sa_sigaction = OnBusFault;
  // SA_NODEFER: a run resumed by siglongjmp leaves the signal unblocked.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  previous_action = now;
  return sigaction(SIGBUS, &action, nullptr) == 0;
}

}  // namespace

bool FaultGuardReady() { return Install(); }

bool RunOverMapped(const uint8_t* bytes, size_t n, BulkUse use) {
  Guard guard;
  guard.low = reinterpret_cast<uintptr_t>(bytes);
  guard.high = guard.low + n;
  Guard* const outer = active_guard;
  // No signal mask to save: SA_NODEFER keeps it as it was.
  if (sigsetjmp(guard.resume, 0) != 0) {
    active_guard = outer;
    return false;
  }
  active_guard = &guard;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  use.fn(use.context, bytes, n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  active_guard = outer;
  return true;
}

}  // namespace lumapage
