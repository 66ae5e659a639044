#!/usr/bin/env bash
# Usage: scripts/run.sh
# Installs the dependencies, cross-builds velmora.exe and runs it under Wine. With a reachable
# display the window opens there and the script returns when it is closed; without one the
# program runs headless in Wine's virtual desktop, and a screenshot of it is saved and printed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
exe=build/windows/velmora.exe
screenshot=build/windows/screenshot.png

# Runs inside a harness session whose Xvfb the session owns: shows the program in a virtual
# desktop (with no window manager only a desktop draws caption and frame), waits for its
# window, takes the screenshot and closes the program.
headless_run() {
  # shellcheck source=wine-env.sh
  source scripts/wine-env.sh
  rm -f "$screenshot"
  wine explorer /desktop=velmora,1024x768 "$exe" &
  local desktop_pid=$!

  local deadline=$((SECONDS + 60))
  until velmora_window_exists; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 "$desktop_pid" 2>/dev/null; then
      echo "run: the Velmora window did not appear" >&2
      return 1
    fi
    sleep 0.2
  done
  velmora_stable_screen "$screenshot"
  echo "$root/$screenshot"

  # A polite close (WM_CLOSE), as the close box would send; the session ends what is left.
  wine taskkill /im velmora.exe >/dev/null 2>&1 || true
  local closed_by=$((SECONDS + 10))
  while velmora_window_exists && [ $SECONDS -lt $closed_by ]; do sleep 0.2; done
}

# Under the virtual desktop every top-level window still has an X window named after its
# caption, which xwininfo lists with the program's name.
velmora_window_exists() {
  xwininfo -root -tree 2>/dev/null | grep -q '"Velmora": ("velmora.exe"'
}

if [ "${1-}" = "--headless-in-session" ]; then
  headless_run
  exit
fi

bash scripts/install-deps.sh
cmake --preset windows
cmake --build --preset windows

if [ -n "${DISPLAY-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec bash scripts/wine-session.sh -- wine "$exe"
fi
# No display: the session starts Xvfb and comes back here for the headless part.
unset DISPLAY
exec bash scripts/wine-session.sh -- bash scripts/run.sh --headless-in-session
