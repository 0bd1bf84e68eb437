#!/bin/sh
# Draws the banner picture of the main window and the About box: the program's
# name in gold serif letters with a shadow, on a deep blue band, next to a small
# fan of cards. Needs ImageMagick (Debian: imagemagick) and fonts-dejavu-extra.
# Run it from anywhere; it rewrites banner.jpg beside itself, and banner@2x.jpg,
# the same picture drawn at twice the size for screens scaled by two.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
font=/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# draw <scale> <output>: every length below is in pixels of the 253 x 48 banner.
draw() {
  s=$1
  size=$((253 * s))x$((48 * s))

  # The band: a vertical blue gradient with a lighter line along the top edge.
  convert -size "$size" gradient:'#2b4f7e'-'#0e1f38' \
    -fill '#6f93c2' -draw "scale $s,$s line 0,0 252,0" "$work/band.png"

  # The card fan: three tilted cards, the front one with two ruled lines.
  convert -size $((56 * s))x$((48 * s)) xc:none -stroke '#0b1626' -strokewidth 1 \
    -fill '#d9c27a' -draw "scale $s,$s polygon 8,14 30,6 36,28 14,36" \
    -fill '#f0e2b0' -draw "scale $s,$s polygon 12,12 36,10 36,34 12,36" \
    -fill '#fffaf0' -draw "scale $s,$s polygon 16,10 40,14 36,38 12,34" \
    -stroke '#9db3d6' -draw "scale $s,$s line 19,19 35,22" -draw "scale $s,$s line 18,25 34,28" \
    "$work/cards.png"

  # The name: a gold gradient seen through the letters, a soft dark shadow below.
  convert -size "$size" xc:black -font "$font" -pointsize $((33 * s)) -fill white \
    -annotate +$((58 * s))+$((36 * s)) 'Mnemora' "$work/mask.png"
  convert -size "$size" gradient:'#fff3b8'-'#c08a1e' "$work/gold.png"
  convert "$work/gold.png" "$work/mask.png" -alpha off -compose CopyOpacity -composite \
    "$work/letters.png"
  convert "$work/mask.png" -blur 0x$((2 * s)) -level 0,60% "$work/shadowmask.png"
  convert -size "$size" xc:'#050b14' "$work/shadowmask.png" -alpha off \
    -compose CopyOpacity -composite "$work/shadow.png"

  convert "$work/band.png" \
    "$work/cards.png" -geometry +$((2 * s))+0 -compose Over -composite \
    "$work/shadow.png" -geometry +$((2 * s))+$((2 * s)) -compose Over -composite \
    "$work/letters.png" -geometry +0+0 -compose Over -composite \
    -strip -sampling-factor 4:4:4 -quality 92 "$2"
}

draw 1 "$here/banner.jpg"
draw 2 "$here/banner@2x.jpg"
