#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick and packs them with pack.py: the icon
# (velmora.ico: a magnifier over the regex star, 16, 32 and 48 px, 32-bit with alpha) and the
# About dialog's background (imgback.bmp: 800 x 400, 32-bit, opaque). The build uses the
# committed results and needs neither tool.
# Usage: resources/draw.sh [PREVIEW_DIR]   (PNG renders of every picture are left there)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
preview=${1:-$work}
mkdir -p "$preview"

# The brand colours: indigo to violet, and amber for the star.
indigo='#5c7cfa'
violet='#7048e8'
amber='#ffd43b'
mono=$(fc-match -f '%{file}' 'DejaVu Sans Mono')

# A rounded tile in the brand gradient, SIZE px square, corner radius RADIUS.
tile() {
  local size=$1 radius=$2 last=$(($1 - 1))
  convert -size "${size}x${size}" xc: -sparse-color barycentric "0,0 $indigo $size,$size $violet" -alpha set \
    \( -size "${size}x${size}" xc:none -fill white \
    -draw "roundrectangle 0,0 $last,$last $radius,$radius" \) -compose DstIn -composite "$3"
}

# Icons are drawn large and reduced with a box filter, which averages whole cells: each output
# pixel is the exact coverage of its cell. The 16 px one has its own drawing on a 128 px grid,
# so the ring and handle fall on whole pixels, and a square dot stands for the star.
draw_icons() {
  tile 128 28 "$work/tile16.png"
  convert "$work/tile16.png" -fill none -stroke white -strokewidth 16 -draw "circle 48,48 48,80" \
    -strokewidth 22 -draw "line 80,80 110,110" \
    -stroke none -fill "$amber" -draw "rectangle 40,40 55,55" \
    -filter box -resize 16x16 "PNG32:$preview/icon16.png"
  tile 384 72 "$work/tile.png"
  convert "$work/tile.png" -fill none -stroke white -strokewidth 34 -draw "circle 160,160 160,262" \
    -strokewidth 52 -draw "line 236,236 318,318" \
    -stroke "$amber" -strokewidth 22 \
    -draw "line 160,112 160,208" -draw "line 118,136 202,184" -draw "line 118,184 202,136" \
    "$work/icon.png"
  for size in 32 48; do
    convert "$work/icon.png" -filter box -resize "${size}x${size}" "PNG32:$preview/icon$size.png"
  done
  for size in 16 32 48; do
    convert "$preview/icon$size.png" -depth 8 "BGRA:$work/icon$size.raw"
  done
  python3 "$here/pack.py" ico "$here/velmora.ico" \
    16:"$work/icon16.raw" 32:"$work/icon32.raw" 48:"$work/icon48.raw"
}

# The background: a calm light left part where the About dialog writes its labels and links in
# black and link blue (x 34..538), and the artwork to the right of x 560 and above y 80 in the
# top-left corner: a colour field with a curved edge and a translucent ribbon ahead of it, a dot
# texture, a lens with its handle and a few regular expressions in a monospaced face.
draw_background() {
  local size=800x400
  convert -size $size xc: -sparse-color barycentric "0,0 #fbfcff 540,400 #f2f5fc 800,0 #e9eefb" \
    "$work/base.png"
  convert -size $size xc: \
    -sparse-color bilinear "0,0 #7b5cf0 799,0 #4c6ef5 0,399 $indigo 799,399 $violet" "$work/field.png"
  convert -size $size xc:black -fill white \
    -draw "path 'M 640,0 C 585,110 660,250 590,400 L 800,400 L 800,0 Z'" \
    -draw "path 'M 0,0 L 150,0 C 120,30 60,22 0,62 Z'" -blur 0x1 "$work/mask.png"
  convert "$work/field.png" \( "$work/mask.png" -alpha off \) -compose CopyOpacity -composite \
    "PNG32:$work/field_a.png"
  convert -size $size xc:none -fill 'rgba(92,124,250,0.14)' \
    -draw "path 'M 610,0 C 560,120 630,250 565,400 L 600,400 C 665,250 590,110 660,0 Z'" \
    -draw "path 'M 0,0 L 200,0 C 160,42 80,36 0,78 Z'" "PNG32:$work/ribbon.png"
  convert -size 16x16 xc:none -fill 'rgba(255,255,255,0.10)' -draw "circle 8,8 8,9.2" \
    "PNG32:$work/dot.png"
  convert \( -size $size xc:none -tile "$work/dot.png" -draw "color 0,0 reset" \) \
    \( "$work/mask.png" -alpha copy \) -compose DstIn -composite "PNG32:$work/dots.png"
  convert -size $size xc:none -fill none \
    -stroke 'rgba(255,255,255,0.24)' -strokewidth 14 -draw "circle 716,150 716,222" \
    -strokewidth 20 -draw "line 770,204 830,264" \
    -stroke 'rgba(255,255,255,0.09)' -strokewidth 2 \
    -draw "circle 716,150 716,262" -draw "circle 716,150 716,300" "PNG32:$work/lens.png"
  # -annotate reads backslash escapes: '\\w' draws \w.
  convert -size $size xc:none -font "$mono" \
    -pointsize 30 -fill 'rgba(255,255,255,0.70)' -annotate +688+161 '.*?' \
    -pointsize 20 -fill 'rgba(255,255,255,0.50)' -annotate +660+330 '^\\w+$' \
    -pointsize 15 -fill 'rgba(255,255,255,0.40)' -annotate +696+58 '(?i)' \
    -annotate +632+374 '[0-9]{4}' -annotate +650+246 '\\d+' -annotate +744+386 'a|b' \
    "PNG32:$work/tokens.png"
  convert "$work/base.png" "$work/ribbon.png" -composite "$work/field_a.png" -composite \
    "$work/dots.png" -composite "$work/lens.png" -composite "$work/tokens.png" -composite \
    -alpha off "$preview/imgback.png"
  convert "$preview/imgback.png" -depth 8 "BGRA:$work/imgback.raw"
  python3 "$here/pack.py" bmp "$here/imgback.bmp" 800 400 "$work/imgback.raw"
}

draw_icons
draw_background
