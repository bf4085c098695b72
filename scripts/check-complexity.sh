#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reports what outgrows the limits the code is held to, in core/, cli/, ui/
# and app/: every function whose cognitive complexity is above 25 (clang-tidy's
# readability-function-cognitive-complexity, set up in .clang-tidy), and every
# source file over 500 lines. Configures build/dev for its compile commands
# when they are missing. Exit status: 0 when nothing is over a limit, 1 when
# something is, 2 when clang-tidy could not read a file.
#
#   bash scripts/check-complexity.sh
#
#   CMAKE_BUILD_PARALLEL_LEVEL  clang-tidy processes at a time (default 6)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
pondera_need build ui check

max_lines=500
jobs=$(pondera_jobs 6)
build=build/dev
[ -f "$build/compile_commands.json" ] || cmake --preset dev >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t sources < <(git ls-files 'core/*.cpp' 'cli/*.cpp' 'ui/*.cpp' 'app/*.cpp')
# One log per source; a header's functions are reported by every source that
# includes it, so the findings are merged below.
printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -I{} sh -c \
  'clang-tidy --quiet -p "$1" "$2" >"$3/$(echo "$2" | tr / _).log" 2>&1 || echo "$2" >>"$3/failed"' \
  sh "$build" {} "$work"
if [ -s "$work/failed" ]; then
  echo "check-complexity: clang-tidy could not read:" >&2
  while read -r file; do
    echo "  $file" >&2
    grep -m5 'error:' "$work/$(echo "$file" | tr / _).log" >&2 || true
  done <"$work/failed"
  exit 2
fi

root=$PWD/
cat "$work"/*.log |
  sed -n "s|^$root\([^:]*\):\([0-9]*\):[0-9]*: warning: function '\([^']*\)' has cognitive complexity of \([0-9]*\).*|\4 \1:\2 \3|p" |
  sort -u | sort -k1,1nr -k2,2 >"$work/complex"
git ls-files 'core/*' 'cli/*' 'ui/*' 'app/*' | grep -E '\.(h|cpp)(\.in)?$' | xargs wc -l |
  awk -v max="$max_lines" '$2 != "total" && $1 > max' | sort -k1,1nr >"$work/long"

echo "Functions with a cognitive complexity above 25: $(wc -l <"$work/complex")"
awk '{ printf "  %4d  %s  %s\n", $1, $2, $3 }' "$work/complex"
echo "Files over $max_lines lines: $(wc -l <"$work/long")"
awk '{ printf "  %4d  %s\n", $1, $2 }' "$work/long"
[ ! -s "$work/complex" ] && [ ! -s "$work/long" ]
