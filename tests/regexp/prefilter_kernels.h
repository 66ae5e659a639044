// The switch between the prefilter's block kernels for the tests that run
// both: the processor's (AVX2 where it has it) and the SSE2 baseline.
#pragma once

#include "Regexp/prefilter_simd.h"

namespace regexp::testing {

// Forces the baseline kernels while a test holds it, or leaves the choice to
// the processor.
class Kernels {
 public:
  explicit Kernels(bool baseline) { detail::simd::ForceBaseline(baseline); }
  ~Kernels() { detail::simd::ForceBaseline(false); }
  Kernels(const Kernels&) = delete;
  Kernels& operator=(const Kernels&) = delete;
};

}  // namespace regexp::testing
