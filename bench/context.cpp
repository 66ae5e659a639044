// Facts about this build that Google Benchmark does not record itself (the
// compiler, its flags, the PCRE2 library and its JIT), added to the context of
// every benchmark binary so that bench/report.py can print them beside the figures.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/peers/pcre2_peer.h"

namespace {

std::string JitDescription() {
  if (!velmora::bench::Pcre2JitAvailable()) return "not available";
  char target[128] = {};
  pcre2_config(PCRE2_CONFIG_JITTARGET, target);
  return target;
}

// Runs before benchmark_main's main(), which prints the context.
[[maybe_unused]] const bool recorded = [] {
#if defined(__clang__)
  benchmark::AddCustomContext("compiler", "clang " __clang_version__);
#elif defined(__GNUC__)
  benchmark::AddCustomContext("compiler", "g++ " __VERSION__);
#endif
  benchmark::AddCustomContext("build_type", VELMORA_BENCH_BUILD_TYPE);
  benchmark::AddCustomContext("compiler_flags", VELMORA_BENCH_FLAGS);
  benchmark::AddCustomContext("pcre2_version", velmora::bench::Pcre2Version());
  benchmark::AddCustomContext("pcre2_jit", JitDescription());
  return true;
}();

}  // namespace
