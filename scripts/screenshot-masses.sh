#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a picture of the Masses window as a user sees it: starts pondera
# under Xvfb in a temporary folder holding our periodic.txt and
# isotopes.txt, with a Tools.ini that keeps the window shown with the ion
# given, types the formula and Enter into the main window and saves the
# Masses window as a PNG. Builds pondera in build/dev first unless it is
# there already.
#
#   bash scripts/screenshot-masses.sh [--scale S] [--docs | OUTPUT.png] [FORMULA [ION]]
#
# Without an output, the picture goes to build/masses.png; --docs writes
# docs/masses.png, the README's picture. The formula is C8H10N4O2 and the
# ion [M+H]+ unless given.
set -euo pipefail
scale=1
if [ "${1:-}" = --scale ]; then
  scale=${2:?screenshot-masses: --scale needs a factor}
  shift 2
fi
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/masses.png
case ${1:-} in
--docs) out=$root/docs/masses.png ;;
-*) echo "usage: bash scripts/screenshot-masses.sh [--scale S] [--docs | OUTPUT.png] [FORMULA [ION]]" >&2; exit 2 ;;
"") ;;
*) out=$1 ;;
esac
formula=${2:-C8H10N4O2}
ion=${3:-[M+H]+}

source scripts/lib.sh
pondera_need build ui
program=$(pondera_program)

pondera_scratch
cp data/periodic.txt data/isotopes.txt "$work/"
printf '%s\r\n' "[Masses]" "Ion=$ion" "Shown=1" >"$work/Tools.ini"

screen=$(awk -v s="$scale" 'BEGIN { printf "%dx%d", 1024 * s, 768 * s }')
pondera_start_xvfb pids "$work" "${screen}x24" ||
  { echo "screenshot-masses: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }

(cd "$work" && exec env -u QT_QPA_PLATFORM QT_SCALE_FACTOR="$scale" "$program") >"$work/pondera.log" 2>&1 &
pids+=($!)
masses=$(timeout 20 xdotool search --sync --onlyvisible --name "^Masses\$" | head -1)
[ -n "$masses" ] || { echo "screenshot-masses: no Masses window came up" >&2; exit 1; }
sleep 0.5
# The keyboard is in the main window's formula field after start-up.
xdotool type --delay 40 "$formula"
xdotool key Return
sleep 1
mkdir -p "$(dirname "$out")"
# No time stamps in the file, so that the same window gives the same bytes.
import -window "$masses" -define png:exclude-chunks=date,time "$out"
echo "screenshot-masses: $out at scale $scale ($formula, $ion)"
