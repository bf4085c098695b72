#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak resident memory and time of pondera-calc --pattern on the largest
# formulas, at unit mass and at a resolving power of 100,000: the largest
# fine structures, those past the cap on fine-structure peaks and past the
# cap on an element's configurations (worked out at unit mass instead), and
# one line of 16 MiB, the longest pondera-calc takes (a reason). Each row
# says what came out. scripts/bench.sh runs it on the release build.
#
#   bash bench/pattern_memory.sh PONDERA_CALC PERIODIC_TXT
set -euo pipefail
calc=$1
table=$2
command -v /usr/bin/time >/dev/null || { echo "GNU time is not installed (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What each row is called | its formula.
cases=(
  "insulin|C257H383N65O77S6"
  "6,000 atoms|C2000H3000N500O600S20"
  "18,000 atoms|C6000H9000N1500O1800S60"
  "61,000 atoms|C20000H30000N5000O6000S200"
  "C99999H99999|C99999H99999"
  "Hg40|Hg40"
  "Sn40|Sn40"
  "Sn99999|Sn99999"
)
{ head -c $((16 << 20)) < <(yes C6H12O6 | tr -d '\n'); echo; } >"$work/line"

# run INPUT RESOLUTION WHAT: one row.
run() {
  local input=$1 resolution=$2 what=$3 seconds kib peaks outcome
  /usr/bin/time -f '%e %M' -o "$work/time" "$calc" --table "$table" --json --pattern "$resolution" \
    <"$input" >"$work/out" 2>/dev/null || true
  # GNU time puts "Command exited with non-zero status" before them.
  read -r seconds kib < <(tail -n 1 "$work/time")
  peaks=$(grep -o '"intensity":' "$work/out" | wc -l || true)
  if [ "$peaks" -eq 0 ]; then
    outcome="a reason: $(grep -o '"reason":"[^"]*"}' "$work/out" | tail -n 1 | cut -d'"' -f4 || true)"
  elif grep -q '"coarser":true' "$work/out"; then
    outcome="$peaks peaks at unit mass, past a cap"
  else
    outcome="$peaks peaks"
  fi
  printf '%-24s %-7s %8.1f MiB %7.2f s  %s\n' "$what" "$resolution" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
    "$seconds" "$outcome"
}

printf '%-24s %-7s %12s %9s  %s\n' "formula" "at" "peak RSS" "time" "what came out"
for entry in "${cases[@]}"; do
  what=${entry%%|*}
  formula=${entry#*|}
  echo "$formula" >"$work/formula"
  for resolution in unit 100000; do run "$work/formula" "$resolution" "$what"; done
done
for resolution in unit 100000; do run "$work/line" "$resolution" "one 16 MiB line"; done
