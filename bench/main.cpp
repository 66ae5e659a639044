// The main() of every benchmark binary: Google Benchmark's own, plus a
// non-zero exit when a peer's result differed from Velmora's or Velmora
// itself could not run a case.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/agreement.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const int failures = velmora::bench::Failures();
  if (failures == 0) return 0;
  std::fprintf(stderr,
               "%d benchmark(s) failed: a peer disagreed with Velmora, or Velmora could not run\n",
               failures);
  return 1;
}
