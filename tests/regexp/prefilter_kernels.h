// The switch between the prefilter's block kernels for the tests that run
// every width the processor has: SSE2 (the baseline), AVX2, AVX-512.
#pragma once

#include <vector>

#include "Regexp/prefilter_simd.h"

namespace regexp::testing {

// Caps the kernels at a width while a test holds it, then lifts the cap.
class Kernels {
 public:
  explicit Kernels(detail::simd::Width widest) { detail::simd::LimitWidth(widest); }
  ~Kernels() { detail::simd::ForceBaseline(false); }
  Kernels(const Kernels&) = delete;
  Kernels& operator=(const Kernels&) = delete;
};

// The widths this processor runs, the baseline first.
inline std::vector<detail::simd::Width> KernelWidths() {
  std::vector<detail::simd::Width> widths;
  for (auto w = static_cast<int>(detail::simd::Width::Sse2);
       w <= static_cast<int>(detail::simd::WidestWidth()); ++w) {
    widths.push_back(static_cast<detail::simd::Width>(w));
  }
  return widths;
}

// The name of a width, for test messages.
inline const char* WidthName(detail::simd::Width width) {
  switch (width) {
    case detail::simd::Width::Sse2:
      return "SSE2";
    case detail::simd::Width::Avx2:
      return "AVX2";
    case detail::simd::Width::Avx512:
      return "AVX-512";
  }
  return "?";
}

}  // namespace regexp::testing
