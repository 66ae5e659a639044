#!/usr/bin/env bash
# Usage: scripts/screenshots.sh
# Builds what the pictures in docs/ need (preset `windows`) and takes them headless: under Xvfb
# in the Wine harness, each program in Wine's virtual desktop, so that captions and frames are
# drawn as on Windows. Each picture is one shoot_* function below, listed in shoot_all:
#   docs/main.png    the main window of velmora.exe as it starts
#   docs/about.png   the About dialog over its owner window (tests/windows/about/about_probe)
#
#   SCREENSHOT_BUILD_DIR  build directory (default build/windows, the preset's); its Wine
#                         prefix is the one the Windows tests use
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SCREENSHOT_BUILD_DIR:-$root/build/windows}
cd "$root"

# In the session: one program in a virtual desktop, its picture once it has drawn what it
# shows, and the program closed again.
#   shot EXE OUTPUT WINDOW_PATTERN [ARGS...]
# WINDOW_PATTERN is an extended regular expression that xwininfo's line for the window to wait
# for must match: under the virtual desktop every top-level window still has an X window of
# its own, listed with the program's name and the window's geometry.
shot() {
  local exe=$1 output=$2 pattern=$3
  shift 3
  local name
  name=$(basename "$exe")
  # The first shot creates the virtual desktop; later ones open in it, and their explorer
  # process returns at once, so only the deadline counts.
  wine explorer /desktop=velmora-shot,1024x768 "$exe" "$@" >/dev/null 2>&1 &

  local deadline=$((SECONDS + 60))
  until program_windows "$name" | grep -Eq "$pattern"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "screenshots: no window matching '$pattern' of $name appeared" >&2
      return 1
    fi
    sleep 0.2
  done
  velmora_stable_screen "$output.full.png"
  # The picture is the part of the desktop that the program's windows cover, with a margin.
  local box
  box=$(program_windows "$name" | windows_box 16)
  convert "$output.full.png" -crop "$box" +repage "$output"
  rm -f "$output.full.png"
  echo "screenshots: wrote $output ($box of the screen)"

  # A polite close first (WM_CLOSE); the next shot must not find this program's windows.
  wine taskkill /im "$name" >/dev/null 2>&1 || true
  deadline=$((SECONDS + 20))
  while program_windows "$name" | grep -q . && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  if program_windows "$name" | grep -q .; then
    wine taskkill /f /im "$name" >/dev/null 2>&1 || true
  fi
}

# xwininfo's lines of the top-level windows of the program NAME (under the virtual desktop
# every top-level window still has an X window of its own, listed with the program's name).
program_windows() {
  xwininfo -root -tree 2>/dev/null | grep -F "(\"$1\"" || true
}

# From xwininfo's lines of the windows ("... WxH+X+Y  +X+Y"), the geometry WxH+X+Y of the box
# around the visible ones, grown by MARGIN pixels on each side and kept on the screen.
windows_box() {
  awk -v margin="$1" '
    match($0, /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+  \+-?[0-9]+\+-?[0-9]+/) {
      split(substr($0, RSTART, RLENGTH), part, /[x+ ]+/)
      w = part[1]; h = part[2]; x = part[5]; y = part[6]
      if (w <= 1 || h <= 1) next
      if (!seen || x < left) left = x
      if (!seen || y < top) top = y
      if (!seen || x + w > right) right = x + w
      if (!seen || y + h > bottom) bottom = y + h
      seen = 1
    }
    END {
      left -= margin; top -= margin; right += margin; bottom += margin
      if (left < 0) left = 0
      if (top < 0) top = 0
      if (right > 1024) right = 1024
      if (bottom > 768) bottom = 768
      printf "%dx%d+%d+%d\n", right - left, bottom - top, left, top
    }'
}

shoot_main() {
  # The main window is the program's one window with the caption "Velmora".
  shot "$build/velmora.exe" docs/main.png '"Velmora": '
}

shoot_about() {
  # The dialog is the program's one 800 x 400 window.
  shot "$build/tests/windows/about/about_probe.exe" docs/about.png ' 800x400\+' --show-owner
}

shoot_all() {
  # shellcheck source=wine-env.sh
  source scripts/wine-env.sh
  mkdir -p docs
  shoot_main
  shoot_about
}

if [ "${1-}" = "--in-session" ]; then
  shoot_all
  exit
fi

bash scripts/install-deps.sh
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target velmora about_probe
export VELMORA_WINEPREFIX="$build/wineprefix"
# Always on a display of the session's own, whatever display this shell has.
unset DISPLAY
exec bash scripts/wine-session.sh -- bash scripts/screenshots.sh --in-session
