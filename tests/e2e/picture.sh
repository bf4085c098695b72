#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the main window at scale 1 and 2, taken by
# scripts/screenshot.sh: at 2 the formula strip is drawn at its own
# resolution, not the picture at 1 enlarged, and no text of the quantity row
# reaches the window's right edge, where it would be cut. The Masses
# window's pictures, by scripts/screenshot-masses.sh, likewise.
#
#   picture.sh PONDERA
set -euo pipefail
pondera=$1
root=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
  echo "FAIL (picture): $*" >&2
  exit 1
}
for tool in convert compare identify; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (imagemagick)"
done

work=$(mktemp -d /tmp/pondera-picture-XXXXXX)
trap 'rm -rf "$work"' EXIT

for scale in 1 2; do
  PONDERA=$pondera bash "$root/scripts/screenshot.sh" --scale "$scale" "$work/at$scale.png" \
    "CuSO4.5H2O" >"$work/shot$scale.log" 2>&1 || fail "screenshot at $scale: $(cat "$work/shot$scale.log")"
  # The strip is the window's navy area.
  convert "$work/at$scale.png" -fill white +opaque "#000080" -fill black -opaque "#000080" \
    -negate -trim -format '%w %h %X %Y' info: >"$work/strip$scale" ||
    fail "no navy strip at $scale"
  read -r width height left top <"$work/strip$scale" || true
  left=${left#+}
  top=${top#+}
  convert "$work/at$scale.png" -crop "${width}x${height}+${left}+${top}" +repage "$work/strip$scale.png"
  echo "scale $scale: strip ${width}x${height} at $left,$top"
  eval "strip_width$scale=$width strip_height$scale=$height strip_top$scale=$top"
done

[ "$strip_width2" -eq $((2 * strip_width1)) ] && [ "$strip_height2" -eq $((2 * strip_height1)) ] ||
  fail "the strip at 2 is ${strip_width2}x${strip_height2}, not twice ${strip_width1}x${strip_height1}"

# The picture at 1 doubled pixel for pixel is what an enlarged strip looks like.
convert "$work/strip1.png" -filter point -resize 200% "$work/enlarged.png"
differing=$(compare -metric AE "$work/strip2.png" "$work/enlarged.png" null: 2>&1 || true)
[ "${differing%% *}" -gt 0 ] 2>/dev/null || fail "the strip at 2 is the strip at 1 enlarged"
# Its ink is drawn in white on navy only.
colours=$(convert "$work/strip2.png" -unique-colors txt:- | tail -n +2 | wc -l)
[ "$colours" -le 2 ] || fail "the strip at 2 holds $colours colours"
echo "strip at 2 differs from the enlarged one in $differing pixels"

# The quantity row starts 32 logical pixels below the strip's top; its texts
# must leave the window's last column (at 2, its last two) free.
for scale in 1 2; do
  eval "top=\$strip_top$scale"
  image="$work/at$scale.png"
  right=$(($(identify -format '%w' "$image") - 1))
  column=$(convert "$image" -crop "${scale}x$((17 * scale))+$((right + 1 - scale))+$((top + 32 * scale))" \
    +repage -colorspace gray -format '%[fx:maxima-minima]' info:)
  # Plain background: no ink, not even a smoothed edge.
  awk -v v="$column" 'BEGIN { exit !(v < 0.02) }' ||
    fail "at $scale a text reaches the window's right edge (contrast ${column})"
done

# The Masses window's picture, by scripts/screenshot-masses.sh: at 2 it is
# twice as large and drawn afresh, not the picture at 1 enlarged.
for scale in 1 2; do
  PONDERA=$pondera bash "$root/scripts/screenshot-masses.sh" --scale "$scale" "$work/masses$scale.png" \
    >"$work/masses$scale.log" 2>&1 || fail "Masses picture at $scale: $(cat "$work/masses$scale.log")"
done
size1=$(identify -format '%w %h' "$work/masses1.png")
size2=$(identify -format '%w %h' "$work/masses2.png")
[ "$size2" = "$((2 * ${size1% *})) $((2 * ${size1#* }))" ] ||
  fail "the Masses picture at 2 is $size2, not twice $size1"
convert "$work/masses1.png" -filter point -resize 200% "$work/masses_enlarged.png"
differing=$(compare -metric AE "$work/masses2.png" "$work/masses_enlarged.png" null: 2>&1 || true)
[ "${differing%% *}" -gt 0 ] 2>/dev/null || fail "the Masses picture at 2 is the one at 1 enlarged"
echo "picture: both scales pass"
