// The pace of a walk's progress reports: at most once per interval, and once
// at the end.
#pragma once

#include <chrono>

#include "shelfwise/panes/tree_walk.h"

namespace shelfwise {

class WalkProgressGate {
 public:
  explicit WalkProgressGate(const WalkOptions& options)
      : options_(options), last_(std::chrono::steady_clock::now()) {}

  // Reports the counts when a report is due; false when the walk is to stop.
  bool Tick(const WalkCounts& counts) {
    if (!options_.progress) return true;
    auto now = std::chrono::steady_clock::now();
    if (options_.progress_interval.count() > 0 && now - last_ < options_.progress_interval) {
      return true;
    }
    last_ = now;
    return options_.progress(counts);
  }

  // The last report, with the final counts.
  void Final(const WalkCounts& counts) {
    if (options_.progress) options_.progress(counts);
  }

 private:
  const WalkOptions& options_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace shelfwise
