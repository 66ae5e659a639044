// Benchmarks that fail rather than measure: a peer whose result differs from
// Velmora's (not timed, shown as an error), or Velmora itself unable to run a
// case. Their count makes the benchmark binary exit non-zero, so that a smoke
// run of the benchmarks fails on either. A peer that gives up on a case (a
// match limit, a skipped engine) is an outcome to report, not a failure.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

namespace velmora::bench {

inline std::atomic<int>& Failures() {
  static std::atomic<int> count{0};
  return count;
}

// Marks the running benchmark as an error with `message` and counts it.
inline void ReportFailure(benchmark::State& state, const std::string& message) {
  ++Failures();
  state.SkipWithError(message.c_str());
}

// A peer's result differs from Velmora's; `difference` says where first.
inline void ReportDisagreement(benchmark::State& state, const std::string& difference) {
  ReportFailure(state, "output differs from Velmora's: " + difference);
}

}  // namespace velmora::bench
