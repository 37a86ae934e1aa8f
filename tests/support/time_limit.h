// A time limit for a call that a fault would make wait for ever (a write to
// a FIFO or a printer that takes nothing): the call runs on a thread of its
// own, and when it has not come back in time the test fails and `unblock`
// (a reader draining the FIFO, the stalled command killed) is run until it
// does, so that a regression fails instead of hanging the test program.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace test_support {

inline void EndsWithin(std::chrono::seconds limit, const std::function<void()>& call,
                       const std::function<void()>& unblock) {
  std::promise<void> done;
  std::future<void> ended = done.get_future();
  std::thread worker([&] {
    call();
    done.set_value();
  });
  if (ended.wait_for(limit) != std::future_status::ready) {
    ADD_FAILURE() << "still waiting after " << limit.count() << " s";
    while (ended.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) unblock();
  }
  worker.join();
}

}  // namespace test_support
