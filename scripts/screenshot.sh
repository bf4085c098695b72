#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a picture of the main window as a user sees it: starts pondera under
# Xvfb in a temporary folder holding our periodic.txt, types CuSO4.5H2O (and
# presses the keys given) and saves the window as a PNG. Checks on the way
# that the caption is exactly the program's own. Builds pondera in build/dev
# first (the README's build) unless it is there already.
#
#   bash scripts/screenshot.sh [--scale S] [--keys "KEY ..."] [--docs | OUTPUT.png] [FORMULA]
#
# Without an output, the picture goes to build/screenshot.png; --docs writes
# docs/screenshot.png, the README's picture. --scale S shows the program as
# on a screen of S device pixels to one. --keys presses keys after the
# formula, by their xdotool names ("Left Left", "Return", "shift+Home").
# PONDERA names another build of the program.
set -euo pipefail
scale=1
keys=""
while :; do
  case ${1:-} in
  --scale) scale=${2:?screenshot: --scale needs a factor} ;;
  --keys) keys=${2:?screenshot: --keys needs key names} ;;
  *) break ;;
  esac
  shift 2
done
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/screenshot.png
case ${1:-} in
--docs) out=$root/docs/screenshot.png ;;
-*) echo "usage: bash scripts/screenshot.sh [--scale S] [--keys \"KEY ...\"] [--docs | OUTPUT.png] [FORMULA]" >&2; exit 2 ;;
"") ;;
*) out=$1 ;;
esac
formula=${2:-CuSO4.5H2O}

source scripts/lib.sh
pondera_need build ui
program=$(pondera_program)

pondera_scratch
cp data/periodic.txt "$work/"

# The screen grows with the scale, so that the window's place is on it at
# any scale.
screen=$(awk -v s="$scale" 'BEGIN { printf "%dx%d", 1024 * s, 768 * s }')
pondera_start_xvfb pids "$work" "${screen}x24" ||
  { echo "screenshot: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }

(cd "$work" && exec env -u QT_QPA_PLATFORM QT_SCALE_FACTOR="$scale" "$program") >"$work/pondera.log" 2>&1 &
pids+=($!)
# The caption carries the version CMake gave the build.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/dev/CMakeCache.txt)
[ -n "$version" ] || { echo "screenshot: no project version in build/dev/CMakeCache.txt" >&2; exit 1; }
caption="Pondera v$version"
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${caption//./\\.}\$" | head -1)
[ -n "$window" ] || { echo "screenshot: no window captioned exactly '$caption'" >&2; exit 1; }
sleep 0.5
xdotool type --delay 40 "$formula"
# shellcheck disable=SC2086 # one key name a word
[ -z "$keys" ] || xdotool key --delay 40 $keys
# The caret blinks, shown for the first half second after each key (Qt's
# blink when the desktop sets none, as under Xvfb): the picture is taken a
# quarter of a second after the last key, so that it shows the caret, and
# the same window gives the same picture.
sleep 0.25
mkdir -p "$(dirname "$out")"
# No time stamps in the file, so that the same window gives the same bytes.
import -window "$window" -define png:exclude-chunks=date,time "$out"
echo "screenshot: $out at scale $scale (window $(xdotool getwindowname "$window"))"
