#!/usr/bin/env bash
# Builds the benchmarks (preset `native`, RelWithDebInfo), runs every
# bench/*_bench binary, and rewrites docs/benchmarks.md from their JSON output.
#
#   BENCH_BUILD_DIR    build directory (default build/native, the preset's)
#   BENCH_REPETITIONS  repetitions per benchmark; the report shows the median (default 5)
#   BENCH_FILTER       only the benchmarks whose name matches this regex (default all)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build/native}
repetitions=${BENCH_REPETITIONS:-5}

# The command as typed, with whichever settings differ from the defaults, so
# that the page names the one command that reproduces it.
command="bash scripts/bench.sh"
[[ -n ${BENCH_FILTER:-} ]] && command="BENCH_FILTER='$BENCH_FILTER' $command"
[[ $repetitions != 5 ]] && command="BENCH_REPETITIONS=$repetitions $command"

cd "$root"
cmake --preset native -B "$build" >/dev/null
targets=()
for src in bench/*_bench.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$build" --target "${targets[@]}"

results=$build/bench-results
rm -rf "$results"
mkdir -p "$results"
for target in "${targets[@]}"; do
  echo "== $target"
  "$build/bench/$target" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    ${BENCH_FILTER:+--benchmark_filter="$BENCH_FILTER"} \
    --benchmark_out="$results/$target.json" --benchmark_out_format=json
done

python3 bench/report.py --command "$command" --repetitions "$repetitions" \
  "$results"/*.json >"$results/benchmarks.md"
mkdir -p docs
cp "$results/benchmarks.md" docs/benchmarks.md
echo "== wrote docs/benchmarks.md"
