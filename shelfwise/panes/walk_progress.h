// The pace of a walk's progress reports: at most once per interval, and, for
// a walk that reports its final counts, once at the end. The drive walk and
// the branch figures share it; their options name `progress_interval` and
// `progress` alike.
#pragma once

#include <chrono>

namespace shelfwise {

template <class Options>
class ProgressGate {
 public:
  explicit ProgressGate(const Options& options)
      : options_(options), last_(std::chrono::steady_clock::now()) {}

  // Reports the counts when a report is due; false when the walk is to stop.
  template <class Counts>
  bool Tick(const Counts& counts) {
    if (!options_.progress) return true;
    const auto now = std::chrono::steady_clock::now();
    if (options_.progress_interval.count() > 0 && now - last_ < options_.progress_interval) {
      return true;
    }
    last_ = now;
    return options_.progress(counts);
  }

  // The last report, with the final counts.
  template <class Counts>
  void Final(const Counts& counts) {
    if (options_.progress) options_.progress(counts);
  }

 private:
  const Options& options_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace shelfwise
