// Work over the entries of one large directory shared among a few threads:
// the entries are cut into runs in their order, each run handled by one
// thread, so that whatever a run gives can be put together in order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace platform {

// From this many entries on a directory's entries are stat'ed on several
// threads; below it one thread is quicker than starting more.
inline constexpr size_t kParallelEntries = 4096;

// How many runs `count` entries are cut into: 1 below kParallelEntries,
// else one per processor up to 8, each of at least half that many entries.
inline size_t RunsFor(size_t count) {
  if (count < kParallelEntries) return 1;
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<size_t>(count / (kParallelEntries / 2), 1, std::min<size_t>(cores, 8));
}

// Calls run(r, begin, end) for the runs r = 0 .. runs - 1 of [0, count), each
// on a thread of its own but the first, which runs on the calling thread;
// returns when every run is done.
template <typename Run>
void ForEachRun(size_t count, size_t runs, Run&& run) {
  if (runs <= 1) {
    run(size_t{0}, size_t{0}, count);
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(runs - 1);
  for (size_t r = 1; r < runs; ++r) {
    threads.emplace_back(
        [&run, r, runs, count] { run(r, count * r / runs, count * (r + 1) / runs); });
  }
  run(size_t{0}, size_t{0}, count / runs);
  for (std::thread& t : threads) t.join();
}

}  // namespace platform
