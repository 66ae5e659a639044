#!/usr/bin/env bash
# Builds the benchmarks (preset `native`, RelWithDebInfo), runs every
# bench/*_bench binary, and rewrites docs/benchmarks.md from their JSON output.
# Before the curated section and the larger search suite, the whole run took
# about ten minutes on a quiet two-core machine; with them it took 40 minutes
# on the same machine while other builds kept its load near 19.
#
#   BENCH_BUILD_DIR    build directory (default build/native, the preset's)
#   BENCH_REPETITIONS  repetitions per benchmark; the report shows the median (default 3)
#   BENCH_MIN_TIME     seconds each repetition runs at least (default 0.25)
#   BENCH_FILTER       only the benchmarks whose name matches this regex (default all)
#   BENCH_BEFORE       a directory of JSON results of an earlier run (such as the
#                      bench-results directory of a build of an older commit): the
#                      page then compares Velmora's figures with it, case by case
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build/native}
repetitions=${BENCH_REPETITIONS:-3}
min_time=${BENCH_MIN_TIME:-0.25}

# The command as typed, with whichever settings differ from the defaults, so
# that the page names the one command that reproduces it.
command="bash scripts/bench.sh"
[[ -n ${BENCH_FILTER:-} ]] && command="BENCH_FILTER='$BENCH_FILTER' $command"
[[ $min_time != 0.25 ]] && command="BENCH_MIN_TIME=$min_time $command"
[[ $repetitions != 3 ]] && command="BENCH_REPETITIONS=$repetitions $command"
[[ -n ${BENCH_BEFORE:-} ]] && command="BENCH_BEFORE=$BENCH_BEFORE $command"

cd "$root"
cmake --preset native -B "$build" >/dev/null
targets=()
for src in bench/*_bench.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$build" --target "${targets[@]}"

results=$build/bench-results
rm -rf "$results"
mkdir -p "$results"
started=$SECONDS
for target in "${targets[@]}"; do
  echo "== $target"
  # A binary exits non-zero when a peer disagreed with Velmora; the run goes
  # on, and the disagreement shows as an error on the page.
  "$build/bench/$target" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_min_time="$min_time" \
    ${BENCH_FILTER:+--benchmark_filter="$BENCH_FILTER"} \
    --benchmark_out="$results/$target.json" --benchmark_out_format=json ||
    echo "== $target reported failures (see the errors above)"
done
echo "== benchmarks ran in $((SECONDS - started)) s"

python3 bench/report.py --command "$command" --repetitions "$repetitions" --min-time "$min_time" \
  ${BENCH_BEFORE:+--before "$BENCH_BEFORE"} "$results"/*.json >"$results/benchmarks.md"
mkdir -p docs
cp "$results/benchmarks.md" docs/benchmarks.md
echo "== wrote docs/benchmarks.md"
