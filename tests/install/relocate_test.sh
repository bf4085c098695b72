#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed programs find the installed table from where they are, not
# from the prefix the build was configured with: one build installed under
# two prefixes, one of them then moved, and a program reached through a
# symbolic link each answer from an empty folder with a home of their own.
# usage: relocate_test.sh BUILD_DIR BINDIR DATADIR WITH_WINDOW_PROGRAM
set -euo pipefail
build=$1 bindir=$2 datadir=$3 with_window_program=$4

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for prefix in one two; do
  cmake --install "$build" --prefix "$work/$prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; exit 1; }
done
mv "$work/two" "$work/moved"
mkdir -p "$work/links" "$work/empty" "$work/home"
ln -s "$work/moved/$bindir/pondera-calc" "$work/links/pondera-calc"

# calc PROGRAM ARG...: runs from the empty folder, with nothing on PATH that
# leads to the program and no table in the home.
calc() {
  (cd "$work/empty" && env -i PATH=/usr/bin:/bin HOME="$work/home" "$@")
}

while IFS='|' read -r label program prefix; do
  table=$prefix/$datadir/pondera/periodic.txt
  which=$(calc "$program" --which-table) || { fail "$label: --which-table failed"; continue; }
  [ "$which" = "$table" ] || fail "$label: reads '$which', not the installed $table"
  out=$(calc "$program" CuSO4.5H2O) || fail "$label: pondera-calc CuSO4.5H2O failed"
  [ "$out" = "$(printf 'CuSO4.5H2O\t249.69')" ] || fail "$label: printed '$out'"
done <<CASES
first prefix|$work/one/$bindir/pondera-calc|$work/one
second prefix, moved after installing|$work/moved/$bindir/pondera-calc|$work/moved
through a symbolic link elsewhere|$work/links/pondera-calc|$work/moved
CASES

# The launcher of the moved tree seeds the user's folder from its own table.
if [ "$with_window_program" = 1 ]; then
  printf '#!/bin/sh\npwd >"$PONDERA_STUB_RECORD"\n' >"$work/moved/$bindir/pondera"
  chmod 755 "$work/moved/$bindir/pondera"
  env -i PATH=/usr/bin:/bin HOME="$work/home" PONDERA_STUB_RECORD="$work/started" \
    "$work/moved/$bindir/pondera-launcher" || fail "the moved launcher failed"
  cmp -s "$work/moved/$datadir/pondera/periodic.txt" "$work/home/.local/share/pondera/periodic.txt" ||
    fail "the moved launcher did not copy its own table into the user's folder"
fi

# No absolute install path is built into a program.
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$configured" ] || { echo "FAIL: no CMAKE_INSTALL_PREFIX in $build/CMakeCache.txt" >&2; exit 1; }
for program in "$build/cli/pondera-calc" $([ "$with_window_program" = 1 ] && echo "$build/app/pondera"); do
  if grep -aqF -- "$configured/$datadir" "$program"; then
    fail "${program##*/} holds the configured path $configured/$datadir"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "installed trees found their own tables"
