#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak resident memory of pondera-calc on one line of the longest length it
# takes (16 MiB): a flat formula and a deeply nested one, each without
# options and with --json, and the bytes of memory per byte of input that
# this makes. scripts/bench.sh runs it on the release build.
#
#   bash bench/calc_memory.sh PONDERA_CALC PERIODIC_TXT
set -euo pipefail
calc=$1
table=$2
command -v /usr/bin/time >/dev/null || { echo "GNU time is not installed (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
line=$((16 << 20))
# A sugar formula over and over, cut to the length, then one line feed.
# (The endless writers feed head through a process substitution, whose
# broken pipe at the end is no failure of the script.)
{ head -c "$line" < <(yes C6H12O6 | tr -d '\n'); echo; } >"$work/flat"
# n opening parentheses, H, then n closing ones: 2n + 1 bytes.
n=$(((line - 1) / 2))
{
  head -c "$n" < <(yes '(' | tr -d '\n')
  printf H
  head -c "$n" < <(yes ')' | tr -d '\n')
  echo
} >"$work/nested"
echo H2O >"$work/small"

# peak FILE OPTIONS...: pondera-calc's peak resident memory in KiB.
peak() {
  local input=$1
  shift
  /usr/bin/time -f %M -o "$work/peak" "$calc" --table "$table" "$@" <"$input" >/dev/null 2>&1 || true
  tail -n 1 "$work/peak"
}

base=$(peak "$work/small")
printf "%-22s %11s  %s\n" "input" "peak RSS" "per input byte, above a short line's"
printf '%-22s %7.1f MiB %16s\n' "one short line" "$(awk -v k="$base" 'BEGIN { print k / 1024 }')" "-"
for input in flat nested; do
  for options in "" "--json"; do
    kib=$(peak "$work/$input" $options)
    awk -v k="$kib" -v base="$base" -v bytes="$(wc -c <"$work/$input")" \
      -v what="16 MiB $input${options:+ $options}" 'BEGIN {
      printf "%-22s %7.1f MiB %10.1f bytes\n", what, k / 1024, (k - base) * 1024 / bytes
    }'
  done
done
