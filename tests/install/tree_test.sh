#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks the tree: exactly
# the files we ship, programs executable, the table byte for byte, the pieces
# that name each other (desktop entry, icons, metainfo) agreeing, the man
# page well formed, and the installed pondera-calc running. The launcher's
# own test runs it from an installed tree.
# usage: tree_test.sh BUILD_DIR PERIODIC_TXT VERSION WITH_WINDOW_PROGRAM BINDIR DATADIR MANDIR
set -euo pipefail
build=$1 table=$2 version=$3 with_window_program=$4 bindir=$5 datadir=$6 mandir=$7

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
need() {
  command -v "$1" >/dev/null || {
    echo "FAIL: $1 is not installed (Debian package $2)" >&2
    exit 1
  }
}
need appstreamcli appstream
need groff groff-base

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A /usr-like root, so that appstreamcli can check the tree as installed.
root=$work/root
prefix=$root/usr
# The program's own files: the Python module is another package's
# (python_test.sh).
cmake --install "$build" --prefix "$prefix" --component pondera >"$work/install.log" ||
  { cat "$work/install.log" >&2; exit 1; }

expected=(
  "$bindir/pondera-calc"
  "$bindir/pondera-launcher"
  "$datadir/applications/pondera.desktop"
  "$datadir/doc/pondera/changelog.gz"
  "$datadir/doc/pondera/copyright"
  "$datadir/icons/hicolor/128x128/apps/pondera.png"
  "$datadir/icons/hicolor/48x48/apps/pondera.png"
  "$datadir/icons/hicolor/scalable/apps/pondera.svg"
  "$datadir/metainfo/io.github.pondera.Pondera.metainfo.xml"
  "$datadir/pondera/isotopes.txt"
  "$datadir/pondera/periodic.txt"
  "$mandir/man1/pondera-calc.1.gz"
)
[ "$with_window_program" = 1 ] &&
  expected+=("$bindir/pondera" "$mandir/man1/pondera.1.gz" "$mandir/man1/pondera-launcher.1.gz")
if ! diff -u <(printf '%s\n' "${expected[@]}" | sort) \
  <(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort) >"$work/tree.diff"; then
  fail "the installed tree differs from the expected one (- expected, + installed):"
  cat "$work/tree.diff" >&2
fi

for program in pondera-calc pondera-launcher $([ "$with_window_program" = 1 ] && echo pondera); do
  [ -x "$prefix/$bindir/$program" ] || fail "$bindir/$program is not executable"
done
cmp -s "$table" "$prefix/$datadir/pondera/periodic.txt" ||
  fail "the installed periodic.txt is not byte for byte our data/periodic.txt"

out=$(cd "$work" && "$prefix/$bindir/pondera-calc" --table "$prefix/$datadir/pondera/periodic.txt" \
  CuSO4.5H2O) || fail "the installed pondera-calc failed"
[ "$out" = "$(printf 'CuSO4.5H2O\t249.69')" ] || fail "the installed pondera-calc printed '$out'"

# The isotope table beside the installed table, and for a table of one's own
# without one beside it, the installed one.
cp "$table" "$work/periodic.txt"
for given in "$prefix/$datadir/pondera/periodic.txt" "$work/periodic.txt"; do
  out=$(cd "$work" && "$prefix/$bindir/pondera-calc" --table "$given" --masses C8H10N4O2) ||
    fail "the installed pondera-calc --masses failed with $given"
  [ "$out" = "$(printf 'C8H10N4O2\t194.19\t194.080376\t194\t194.080376')" ] ||
    fail "the installed pondera-calc --masses printed '$out' with $given"
done

desktop=$prefix/$datadir/applications/pondera.desktop
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = pondera-launcher ] || fail "the desktop entry starts '$(key Exec)', not the launcher"
icon=$(key Icon)
for size in scalable/apps/$icon.svg 48x48/apps/$icon.png 128x128/apps/$icon.png; do
  [ -f "$prefix/$datadir/icons/hicolor/$size" ] || fail "the desktop entry's icon $icon has no $size"
done
for size in 48 128; do
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$prefix/$datadir/icons/hicolor/${size}x$size/apps/$icon.png" | xargs)
  [ "$dims" = "0 0 0 $size 0 0 0 $size" ] || fail "the ${size}x$size icon is not $size pixels square"
done

metainfo=$prefix/$datadir/metainfo/io.github.pondera.Pondera.metainfo.xml
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n1)
[ "$release" = "$version" ] || fail "the metainfo's newest release is '$release', the project is $version"
grep -q "<icon type=\"stock\">$icon</icon>" "$metainfo" ||
  fail "the metainfo does not name the desktop entry's icon $icon"
# validate-tree also finds the desktop file the metainfo launches.
appstreamcli validate-tree --no-net "$root" >&2 || fail "appstreamcli validate-tree failed"

for page in "$prefix/$mandir"/man1/*.1.gz; do
  name=${page##*/}
  gzip -t "$page" || fail "the man page $name is not a valid gzip file"
  if ! warnings=$(gzip -dc "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1) || [ -n "$warnings" ]; then
    fail "groff reports on the man page $name: $warnings"
  fi
  if gzip -dc "$page" | grep -n '@[A-Z_]*@' >&2; then fail "the man page $name has unfilled placeholders"; fi
done

# What ships names the project's contact, never a placeholder address.
if grep -rlIE 'example\.(org|com)|@[A-Z_]+@' "$prefix" >&2; then
  fail "the files above hold a placeholder"
fi
copyright=$prefix/$datadir/doc/pondera/copyright
grep -qx 'Files: ui/fonts/\*' "$copyright" || fail "the copyright file does not cover the fonts"
grep -qx 'License: bitstream-vera' "$copyright" || fail "the copyright file does not give the fonts' licence"

[ "$failures" -eq 0 ] || exit 1
echo "installed tree as expected"
