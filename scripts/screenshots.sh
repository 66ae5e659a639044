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

# In the session: one program's picture, cropped to the windows it shows, once it has drawn
# them; the program is closed again before the next one.
#   shot EXE OUTPUT WINDOW_PATTERN [ARGS...]
# WINDOW_PATTERN is an extended regular expression that xwininfo's line for the window to wait
# for must match (see velmora_capture_program in wine-env.sh).
shot() {
  local exe=$1 output=$2 pattern=$3
  shift 3
  velmora_capture_program "$exe" "$pattern" "$output.full.png" "$@"
  # The picture is the part of the desktop that the program's windows cover, with a margin.
  local box
  box=$(windows_box 16 <<<"$velmora_captured_windows")
  convert "$output.full.png" -crop "$box" +repage "$output"
  rm -f "$output.full.png"
  echo "screenshots: wrote $output ($box of the screen)"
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
