#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks of the release preset (in build/release) and runs
# each one once, briefly, so that none stops building or working unseen: a
# benchmark that does not build, crashes, reports an error or runs nothing
# fails the step. The figures of so short a run mean nothing; the measured
# runs are scripts/bench.sh's.
#
#   CMAKE_BUILD_PARALLEL_LEVEL  build jobs (default 2: the build machines are shared)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
pondera_need build ui bench

benches=(core_bench calc_bench pattern_bench numbers_bench ui_bench)
pondera_build release "$(pondera_jobs 2)" "${benches[@]}" pondera_python

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The strip's benchmark draws on Qt's offscreen platform, which wants a
# runtime folder that only its user may enter.
mkdir -m 700 "$work/runtime"
for bench in "${benches[@]}"; do
  echo "== $bench" >&2
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime "build/release/bench/$bench" \
    --benchmark_min_time=0.01 --benchmark_out="$work/$bench.json" --benchmark_out_format=json
  # A benchmark that calls SkipWithError still ends with status 0.
  if grep -q '"error_occurred": true' "$work/$bench.json"; then
    echo "test-bench: $bench reported an error:" >&2
    awk -F'"' '/"run_name"/ { name = $4 } /"error_message"/ { print "  " name ": " $4 }' \
      "$work/$bench.json" >&2
    exit 1
  fi
  grep -q '"run_name"' "$work/$bench.json" || { echo "test-bench: $bench ran no benchmark" >&2; exit 1; }
done
echo "== python_bench" >&2
PYTHONPATH=build/release/python /usr/bin/python3 bench/python_bench.py --formulas 1000 --calls 100 \
  --peer-calls 10 --runs 1
