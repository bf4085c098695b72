#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's run command: installs what is missing, builds the program and
# starts it in build/run/, a working folder of its own that holds our
# periodic.txt (copied there once, so edits to it are kept) and, once the
# program has closed, its Prefs.ini.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
pondera_need build ui

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "run: bash scripts/screenshot.sh takes a picture of it under a virtual display." >&2
  exit 2
fi

cmake --preset dev >/dev/null
cmake --build --preset dev --target pondera
mkdir -p build/run
[ -e build/run/periodic.txt ] || cp data/periodic.txt build/run/periodic.txt
cd build/run
exec ../dev/app/pondera
