#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`); for each one replays every
# regression input kept in fuzz/regressions/<target without _fuzzer>/ (inputs
# that once crashed it), then runs it for a bounded time from a copy of its
# committed seed corpus. Exits non-zero when a target crashes, and says where
# the crashing input is and how to keep it as a regression input.
#
#   FUZZ_SECONDS   seconds per target (default 60; 0 replays the corpus only)
#   FUZZ_BUILD_DIR build directory (default build/fuzz, the preset's)
#   FUZZ_TARGETS   space-separated target names (default: every fuzz/*_fuzzer.cpp)
#
# What failed is also written to <build>/fuzz-failures.txt (empty when all
# is clean), so that a caller can show it again at the end of a long log.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
# A single input slower than this, or a process bigger than this, is a finding.
timeout_per_input=10
rss_limit_mb=2048

# The number of entries in directory DIR.
count_files() {
  local entries=("$1"/*)
  [[ -e ${entries[0]} ]] || entries=()
  echo "${#entries[@]}"
}

cd "$root"
cmake --preset fuzz -B "$build" >/dev/null
if [[ -n ${FUZZ_TARGETS:-} ]]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for src in fuzz/*_fuzzer.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$build" --target "${targets[@]}"
failures=$build/fuzz-failures.txt
: >"$failures"

status=0
for target in "${targets[@]}"; do
  short=${target%_fuzzer}
  seeds=$root/fuzz/corpus/$short
  work=$build/fuzz-runs/$target
  # The run grows its corpus; it works on a copy so the committed seeds stay as they are.
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  if [[ -d $seeds ]]; then cp -r "$seeds/." "$work/corpus/"; fi

  limits=(-timeout="$timeout_per_input" -rss_limit_mb="$rss_limit_mb")

  # Given files rather than a directory, libFuzzer runs each of them once.
  regressions=$root/fuzz/regressions/$short
  if (($(count_files "$regressions") > 0)); then
    if "$build/fuzz/$target" "${limits[@]}" "$regressions"/* >"$work/regressions.log" 2>&1; then
      echo "== $target: $(count_files "$regressions") regression inputs replayed, clean"
    else
      status=1
      { tail -n 60 "$work/regressions.log"
        echo "== $target: a regression input FAILED again; full log: $work/regressions.log"
      } | tee -a "$failures"
    fi
  fi

  args=("${limits[@]}" -max_len=4096 -print_final_stats=1 -artifact_prefix="$work/artifacts/")
  dict=$root/fuzz/dict/$short.dict
  [[ -f $dict ]] || dict=$root/fuzz/dict/regexp.dict
  [[ -f $dict ]] && args+=(-dict="$dict")
  # libFuzzer reads -max_total_time=0 as "no limit", so zero means replay only.
  if ((seconds > 0)); then args+=(-max_total_time="$seconds"); else args+=(-runs=0); fi

  echo "== $target: ${seconds}s from $(count_files "$work/corpus") seeds"
  log=$work/fuzz.log
  # The outer timeout guards against a run that stops reporting altogether.
  if timeout --kill-after=30 $((seconds + 300)) \
      "$build/fuzz/$target" "${args[@]}" "$work/corpus" >"$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE|^Done |stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added' "$log" || true
    echo "== $target: clean ($(count_files "$work/corpus") inputs in $work/corpus)"
  else
    status=1
    {
      tail -n 60 "$log"
      echo "== $target: FAILED; full log: $log"
      for found in "$work"/artifacts/*; do
        [[ -e $found ]] || continue
        name=regress-$(sha1sum "$found" | cut -c1-16)
        echo "   input: $found ($(stat -c %s "$found") bytes, base64 below)"
        base64 -w 0 "$found" | head -c 12000 || true
        echo
        echo "   replay: $build/fuzz/$target $found"
        echo "   keep as regression input: mkdir -p fuzz/regressions/$short &&" \
          "cp $found fuzz/regressions/$short/$name"
      done
    } | tee -a "$failures"
  fi
done
exit "$status"
