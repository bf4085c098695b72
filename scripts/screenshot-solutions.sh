#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's picture of the Solutions window: starts pondera under
# Xvfb with a small window manager in a temporary folder holding our
# periodic.txt, enters CuSO4.5H2O, opens Tools > Solutions by its access
# keys, types 0.1 M, 250 mL and 98 % into its fields as a user would and
# saves the window as a PNG. Builds pondera in build/dev first unless it is
# there already.
#
#   bash scripts/screenshot-solutions.sh [--docs | OUTPUT.png]
#
# Without an output, the picture goes to build/solutions.png; --docs writes
# docs/solutions.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/solutions.png
case ${1:-} in
--docs) out=$root/docs/solutions.png ;;
-*) echo "usage: bash scripts/screenshot-solutions.sh [--docs | OUTPUT.png]" >&2; exit 2 ;;
"") ;;
*) out=$1 ;;
esac

source scripts/lib.sh
pondera_need build ui e2e
program=$(pondera_program)

pondera_scratch
cp data/periodic.txt "$work/"

pondera_start_xvfb pids "$work" 1024x768x24 ||
  { echo "screenshot: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
# The window manager gives the Solutions window the keyboard when it opens.
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

(cd "$work" && exec env -u QT_QPA_PLATFORM HOME="$work" "$program") >"$work/pondera.log" 2>&1 &
pids+=($!)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/dev/CMakeCache.txt)
main=$(timeout 30 xdotool search --sync --onlyvisible --name "^Pondera v${version//./\\.}\$" | head -1)
[ -n "$main" ] || { echo "screenshot: the main window did not come up" >&2; exit 1; }
sleep 0.5
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool type --delay 40 "CuSO4.5H2O"
xdotool key Return alt+t s
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Solutions\$" | head -1)
[ -n "$window" ] || { echo "screenshot: the Solutions window did not come up" >&2; exit 1; }
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
sleep 0.3
# Alt and the access key, then the value; the last field keeps the keyboard
# so that no access key is left underlined.
xdotool key alt+u
xdotool type --delay 40 "98 %"
xdotool key alt+c
xdotool type --delay 40 "0.1 M"
xdotool key alt+v
xdotool type --delay 40 "250 mL"
sleep 0.5
mkdir -p "$(dirname "$out")"
# No time stamps in the file, so that the same window gives the same bytes.
import -window "$window" -define png:exclude-chunks=date,time "$out"
echo "screenshot: $out"
