#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs two builds of pondera-calc over one generated corpus and compares their
# standard output, standard error and exit code, byte for byte, case by case.
# The corpus is scripts/calc-corpus.py's, the one the cross builds are checked
# over, made larger: random formulas on the shipped table and on generated
# tables, with tokens, checklists, stored values, compositions and JSON, each
# table listed (--list), and random quantity texts for --grams and --moles.
#
#   scripts/compare-calc.sh OLD_CALC NEW_CALC [SEED]
#
# For example, against a Release build of an older commit:
#   git archive <commit> | tar -x -C /tmp/old && cmake -S /tmp/old -B /tmp/old/build -G Ninja \
#     -DCMAKE_BUILD_TYPE=Release -DPONDERA_BUILD_UI=OFF -DPONDERA_BUILD_TESTS=OFF \
#     && cmake --build /tmp/old/build --target pondera-calc
#   scripts/compare-calc.sh /tmp/old/build/cli/pondera-calc build/dev/cli/pondera-calc
#
# A run that the old build aborts with "Floating point overflow" while the
# new one finishes it is counted apart, as the mended crash of the shortest
# writer (--list, --value). Cases with an option that one build does not know
# are left out. Exit status: 0 when every case matched, 1 otherwise.
#
#   PONDERA_COMPARE_SCALE  multiplies the corpus size (default 1: some 3,000 runs
#                          over 480,000 formulas)
#   PONDERA_COMPARE_JOBS   processes at a time (default 6: the build machines are shared)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] && [ $# -le 3 ] || { sed -n '2,26p' "$0" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
seed=${3:-1}
scale=${PONDERA_COMPARE_SCALE:-1}
jobs=${PONDERA_COMPARE_JOBS:-6}
scaled() { awk -v n="$1" -v s="$scale" 'BEGIN { n = int(n * s); print n < 1 ? 1 : n }'; }

corpus=$(mktemp -d "${TMPDIR:-/tmp}/pondera-compare-XXXXXX")
calc_corpus() { /usr/bin/python3 scripts/calc-corpus.py "$@"; }
calc_corpus make "$corpus" --seed "$seed" --tables "$(scaled 250)" --lines 400 --quantities "$(scaled 750)"
for build in old new; do
  calc_corpus run "$corpus" "$build" --jobs "$jobs" --known-to "$old" --known-to "$new" -- "${!build}"
done
status=0
calc_corpus compare "$corpus" old new --mended || status=1
echo "kept corpus in $corpus"
exit $status
