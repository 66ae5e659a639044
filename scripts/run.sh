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

# Runs inside a harness session whose Xvfb the session owns: shows the program in the virtual
# desktop, waits for its main window (the one captioned "Velmora"), saves the screenshot and
# closes the program.
headless_run() {
  # shellcheck source=wine-env.sh
  source scripts/wine-env.sh
  velmora_capture_program "$exe" '"Velmora": ' "$screenshot" || {
    echo "run: the Velmora window did not appear" >&2
    return 1
  }
  echo "$root/$screenshot"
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
