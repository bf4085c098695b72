#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under wine with a wine prefix of its own, so that a
# build never touches the user's ~/.wine. The prefix is made on first use, under
# a lock, because CTest starts several programs at once.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX="${TMPDIR:-/tmp}/pondera-wine-$(id -u)"
fi
export WINEPREFIX
export WINEDEBUG=-all
# Wine turns the arguments and file names it passes between this system and
# the program from the locale's encoding into wide characters: with UTF-8,
# every name arrives as it is ("化学").
export LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot --init >/dev/null 2>&1 || true
      wineserver --wait
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
