#!/usr/bin/env bash
# Usage: scripts/wine-run.sh [--timeout S] EXE [ARGS...]
# Runs one Windows program under Wine, killed after S seconds (default 120), in the current
# harness session or in one of its own; the program's output and exit status pass through.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"

limit=120
if [ "${1-}" = "--timeout" ]; then
  limit=${2:?--timeout needs a number of seconds}
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--timeout S] EXE [ARGS...]" >&2
  exit 2
fi

if [ "${VELMORA_WINE_SESSION-}" != "$WINEPREFIX" ]; then
  exec bash "$here/wine-session.sh" -- bash "$here/wine-run.sh" --timeout "$limit" "$@"
fi

# The program writes to files that tail relays live: Wine's helper processes (services, the
# desktop) inherit the program's output and outlive it, and a reader of a pipe they held (CTest)
# would wait for the whole session. tail --pid stops once the program itself has ended.
output_dir=$(mktemp -d)
trap 'rm -rf "$output_dir"' EXIT
: >"$output_dir/stdout"
: >"$output_dir/stderr"

# timeout runs the program in a process group of its own, so a Ctrl-C or a TERM from CTest
# reaches only this script: pass it on, and wait for the program to go.
program_pid=
# shellcheck disable=SC2317  # called by the trap
forward() { [ -n "$program_pid" ] && kill -TERM "$program_pid" 2>/dev/null; }
trap forward INT TERM HUP

timeout --kill-after=10 "$limit" wine "$@" <&0 >"$output_dir/stdout" 2>"$output_dir/stderr" &
program_pid=$!
tail -q -s 0.2 -n +1 -f --pid="$program_pid" "$output_dir/stdout" &
relay_out=$!
tail -q -s 0.2 -n +1 -f --pid="$program_pid" "$output_dir/stderr" >&2 &
relay_err=$!

while true; do
  wait "$program_pid"
  status=$?
  kill -0 "$program_pid" 2>/dev/null || break
done
wait "$relay_out" "$relay_err"
if [ "$status" -eq 124 ]; then
  echo "wine-run: $1 did not finish within $limit s and was killed" >&2
fi
exit "$status"
