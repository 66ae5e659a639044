# shellcheck shell=bash
# Sourced: the Wine harness environment. A private prefix inside the build tree, quiet logs,
# no desktop integration, velmora_wine_prefix to create that prefix on first use, and
# velmora_capture_program to show a program, take its picture and close it again.
# Override the prefix with VELMORA_WINEPREFIX (CTest passes the one of its own build tree).

velmora_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

export WINEPREFIX="${VELMORA_WINEPREFIX:-$velmora_root/build/windows/wineprefix}"
export WINEARCH=win64
# -all also silences the /usr/bin/wine wrapper's "wine32 is missing" hint.
export WINEDEBUG=-all
# No menu entries or file associations on the host, and no prompt to install Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mshtml=d"

# Debian's wine64 does not load Wine's own fonts (package fonts-wine) from its data directory:
# without Marlett the caption buttons show as "0 1 r", and without Tahoma the message font is a
# stand-in. Installed in the prefix's Fonts folder they are found like on Windows.
velmora_wine_fonts() {
  local fonts=/usr/share/wine/fonts
  if ! [ -f "$fonts/marlett.ttf" ]; then
    echo "wine-env: no $fonts/marlett.ttf (package fonts-wine): caption buttons will be wrong" >&2
    return 0
  fi
  cp "$fonts"/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}

# Creates the prefix once: boots it, links the CJK font to the dialog fonts, and waits for the
# wineserver to write the registry out. The marker is written last, so an interrupted creation
# is redone from scratch on the next run; it names the font links' checksum, so a prefix made
# with other links is made again. Needs a display (wineboot opens a progress window).
velmora_wine_prefix() {
  local reg="$velmora_root/scripts/wine-fontlink.reg"
  local marker
  marker="$WINEPREFIX/.velmora-prefix-ready-$(sha1sum "$reg" | cut -c1-12)"
  [ -f "$marker" ] && return 0
  if [ -e "$WINEPREFIX/system.reg" ] || [ -e "$WINEPREFIX/drive_c" ]; then
    rm -rf "$WINEPREFIX"
  elif [ -d "$WINEPREFIX" ] && [ -n "$(ls -A "$WINEPREFIX")" ]; then
    echo "wine-env: $WINEPREFIX is not empty and not a Wine prefix; not touching it" >&2
    return 1
  fi
  mkdir -p "$WINEPREFIX"
  echo "wine-env: creating the Wine prefix $WINEPREFIX" >&2
  local log="$WINEPREFIX.log"
  # Wine64 alone warns about the missing 32-bit side here; keep that out of the way unless
  # the creation fails.
  if wineboot -i >"$log" 2>&1 &&
    velmora_wine_fonts &&
    wine regedit /S "Z:${reg//\//\\}" >>"$log" 2>&1 &&
    wineserver -w >>"$log" 2>&1; then
    rm -f "$log"
    touch "$marker"
  else
    cat "$log" >&2
    return 1
  fi
}

# Screenshots of the whole screen into OUTPUT until two in a row are the same, so that the
# picture is not caught mid-paint (at most 20 s). Needs ImageMagick and a display.
velmora_stable_screen() {
  local output=$1 previous="$1.previous.png" deadline=$((SECONDS + 20))
  import -window root "$previous"
  while true; do
    sleep 0.3
    import -window root "$output"
    if [ "$(compare -metric AE "$previous" "$output" null: 2>&1)" = "0" ] ||
      [ $SECONDS -ge $deadline ]; then
      break
    fi
    mv "$output" "$previous"
  done
  rm -f "$previous"
}

# xwininfo's lines of the top-level windows of the program NAME (e.g. velmora.exe): under Wine's
# virtual desktop every top-level window still has an X window of its own, listed with the
# program's name, the window's caption and its geometry.
velmora_program_windows() {
  xwininfo -root -tree 2>/dev/null | grep -F "(\"$1\"" || true
}

# Shows one program in Wine's virtual desktop (with no window manager only a desktop draws
# captions and frames as on Windows), waits for a window of it whose xwininfo line matches
# PATTERN (an extended regular expression), takes a steady picture of the whole screen into
# OUTPUT and closes the program again: politely first (WM_CLOSE, as the close box sends), by
# force after 20 s. The program's xwininfo lines at the moment of the picture are left in
# velmora_captured_windows. Needs a harness session (a display and the prefix).
#   velmora_capture_program EXE PATTERN OUTPUT [ARGS...]
velmora_capture_program() {
  local exe=$1 pattern=$2 output=$3
  shift 3
  local name
  name=$(basename "$exe")
  # The first program creates the desktop; later ones open in it, and their explorer process
  # returns at once, so only the deadline counts.
  wine explorer /desktop=velmora,1024x768 "$exe" "$@" >/dev/null 2>&1 &

  local deadline=$((SECONDS + 60))
  until velmora_program_windows "$name" | grep -Eq "$pattern"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "wine-env: no window matching '$pattern' of $name appeared" >&2
      return 1
    fi
    sleep 0.2
  done
  rm -f "$output"
  velmora_stable_screen "$output"
  # shellcheck disable=SC2034  # read by the caller
  velmora_captured_windows=$(velmora_program_windows "$name")

  wine taskkill /im "$name" >/dev/null 2>&1 || true
  deadline=$((SECONDS + 20))
  while velmora_program_windows "$name" | grep -q . && [ $SECONDS -lt $deadline ]; do
    sleep 0.2
  done
  if velmora_program_windows "$name" | grep -q .; then
    wine taskkill /f /im "$name" >/dev/null 2>&1 || true
  fi
}
