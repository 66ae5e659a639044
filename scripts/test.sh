#!/usr/bin/env bash
# Runs every test of the project: installs what is missing, checks the scripts
# with shellcheck, builds the native and Windows presets, runs the native tests
# through CTest (plain, with a smoke run of every benchmark on a tiny input, and
# under AddressSanitizer + UndefinedBehaviorSanitizer; the concurrency tests
# under ThreadSanitizer), a bounded fuzzing run that first replays the kept
# regression inputs, and the Windows tests under Wine, headless under Xvfb when
# there is no display. Exits non-zero when any build or test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
failed=()
step() { printf '\n=== %s\n' "$*"; }
check() {  # check NAME COMMAND...: run a test stage, remember a failure, go on
  local name=$1; shift
  if ! "$@"; then failed+=("$name"); fi
}

step "dependencies"
bash scripts/install-deps.sh

step "shell scripts under shellcheck"
check shellcheck shellcheck scripts/*.sh

step "native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
check native ctest --preset native -j"$jobs"

step "native tests under ASan and UBSan"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
check asan ctest --preset asan -j"$jobs"

step "concurrency tests under ThreadSanitizer"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$jobs" --target regexp_concurrency_tests
check tsan ctest --preset tsan -R '^Concurrency\.'

step "fuzzing (bounded)"
check fuzz bash scripts/fuzz.sh

step "Windows build and tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
check windows bash scripts/wine-session.sh ctest --preset windows

if [ ${#failed[@]} -ne 0 ]; then
  # The fuzzing findings scroll far up behind the Windows stage; show them again.
  if [[ " ${failed[*]} " == *" fuzz "* && -s build/fuzz/fuzz-failures.txt ]]; then
    printf '\n=== fuzzing findings, again\n'
    cat build/fuzz/fuzz-failures.txt
  fi
  printf '\nFAILED stages: %s\n' "${failed[*]}"
  exit 1
fi
printf '\nAll test stages passed.\n'
