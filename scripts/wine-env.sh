# Sourced: the Wine harness environment. A private prefix inside the build tree, quiet logs,
# no desktop integration, and velmora_wine_prefix to create that prefix on first use.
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
