#!/usr/bin/env bash
# Usage: scripts/wine-session.sh [--] COMMAND...
# Runs COMMAND inside one Wine harness session: a display (its own Xvfb when none is usable),
# the private prefix and its wineserver; both are stopped whichever way COMMAND ends.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"

[ "${1-}" = "--" ] && shift
if [ $# -eq 0 ]; then
  echo "usage: $0 [--] COMMAND..." >&2
  exit 2
fi

# Already inside a session on this prefix: its display and server serve COMMAND too.
if [ "${VELMORA_WINE_SESSION-}" = "$WINEPREFIX" ]; then
  exec "$@"
fi

xvfb_pid=
xvfb_log=
server_started=
command_pid=
lock_fd=

# shellcheck disable=SC2317  # called by the trap, like the two helpers below
cleanup() {
  trap - EXIT INT TERM HUP
  if [ -n "$command_pid" ] && kill -0 "$command_pid" 2>/dev/null; then
    kill -TERM "$command_pid" 2>/dev/null
    wait "$command_pid" 2>/dev/null
  fi
  if [ -n "$server_started" ]; then
    local -a pids
    mapfile -t pids < <(prefix_processes)
    # -k ends every process of this prefix and the server; -w returns once it is gone.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    wait_until_gone "${pids[@]}"
  fi
  if [ -n "$xvfb_pid" ]; then
    kill -TERM "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  [ -n "$xvfb_log" ] && rm -f "$xvfb_log"
}

# shellcheck disable=SC2317
# The Wine processes of this prefix: the server and every program in it, found by their
# executable (Wine's loader or server) and the prefix in their environment.
prefix_processes() {
  local environ pid
  grep -lxzF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null |
    while IFS= read -r environ; do
      pid=${environ#/proc/}
      pid=${pid%/environ}
      case "$(readlink "/proc/$pid/exe" 2>/dev/null)" in */wine*) echo "$pid" ;; esac
    done
}

# shellcheck disable=SC2317
# Killed Wine processes linger a moment as zombies until init reaps them; wait for that, so
# that nothing of the session is still listed once it has returned.
wait_until_gone() {
  local deadline=$((SECONDS + 10)) pid
  for pid in "$@"; do
    while [ -e "/proc/$pid" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  done
}

# A signal only interrupts the wait below; the exit it causes runs cleanup.
# shellcheck disable=SC2317
on_signal() { exit "$1"; }
trap cleanup EXIT
trap 'on_signal 129' HUP
trap 'on_signal 130' INT
trap 'on_signal 143' TERM

display_usable() {
  [ -n "${DISPLAY-}" ] && xdpyinfo >/dev/null 2>&1
}

# Xvfb picks a free display number itself (-displayfd) and writes it once it accepts clients,
# so there is neither a guessed number to race for nor a sleep.
start_xvfb() {
  xvfb_log=$(mktemp)
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    3>"$number_file" >"$xvfb_log" 2>&1 {lock_fd}>&- &
  xvfb_pid=$!
  local deadline=$((SECONDS + 30))
  while ! grep -q . "$number_file"; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
      echo "wine-session: Xvfb did not start:" >&2
      cat "$xvfb_log" >&2
      rm -f "$number_file"
      return 1
    fi
    sleep 0.1
  done
  local number
  number=$(tr -d '[:space:]' <"$number_file")
  export DISPLAY=":$number"
  rm -f "$number_file"
}

# One session per prefix at a time: a second one would share the first one's wineserver, and
# its -k at the end would kill the first one's programs. Children do not inherit the lock, so
# it is released when this script ends, whatever is left running.
mkdir -p "$(dirname "$WINEPREFIX")"
exec {lock_fd}>"$WINEPREFIX.lock"
if ! flock -n "$lock_fd"; then
  echo "wine-session: waiting for the other session on $WINEPREFIX to end" >&2
  flock "$lock_fd"
fi

if ! display_usable; then
  start_xvfb || exit 1
fi

velmora_wine_prefix {lock_fd}>&- || {
  echo "wine-session: could not create the Wine prefix" >&2
  exit 1
}

# A persistent server keeps the prefix warm between the programs COMMAND starts.
server_started=1
wineserver -p {lock_fd}>&- || {
  echo "wine-session: wineserver did not start; does a Wine program outside the harness" \
    "use $WINEPREFIX?" >&2
  server_started=
  exit 1
}

# Wine's helper processes (services, the desktop) start with the first program and hold the
# output they inherit until the session ends. Started here on /dev/null, they cannot keep a
# pipe that reads COMMAND's output open after COMMAND has ended.
wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 {lock_fd}>&-

export VELMORA_WINE_SESSION="$WINEPREFIX"
# In the background so that a signal reaches the trap at once; <&0 keeps COMMAND's stdin.
"$@" <&0 {lock_fd}>&- &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit "$status"
