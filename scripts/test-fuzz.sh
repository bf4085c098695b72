#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, then runs each one from its seed
# corpus (fuzz/corpus/<target>) for a bounded time. A crash, a sanitizer
# report, a broken rule, a hang or a run out of memory fails the step; the
# input that did it is kept in build/fuzz/artifacts for a regression test.
#
#   PONDERA_FUZZ_SECONDS   seconds per target (default 60)
#   PONDERA_FUZZ_PARALLEL  targets running at the same time (default: CMAKE_BUILD_PARALLEL_LEVEL, or 2)
#   CMAKE_BUILD_PARALLEL_LEVEL  build jobs (default 2: the build machines are shared)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
pondera_need build fuzz

seconds=${PONDERA_FUZZ_SECONDS:-60}
parallel=${PONDERA_FUZZ_PARALLEL:-$(pondera_jobs 2)}
build=build/fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DPONDERA_BUILD_FUZZ=ON -DPONDERA_BUILD_UI=OFF -DPONDERA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(pondera_jobs 2)"

# Every seed corpus has its target; one that was not built fails the step
# rather than going unfuzzed.
targets=()
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  [ -x "$build/fuzz/${target}_fuzz" ] ||
    { echo "fuzz target ${target}_fuzz was not built, though fuzz/corpus/$target exists" >&2; exit 1; }
  targets+=("$target")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets were built" >&2; exit 1; }

rm -rf "$build/runs" "$build/artifacts"
mkdir -p "$build/artifacts"

# New inputs go to a scratch folder; the committed seeds are only read.
run_one() {
  local target=$1 work="$build/runs/$1"
  mkdir -p "$work/found"
  if "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$work/found" "fuzz/corpus/$target" >"$work/log" 2>&1; then
    echo "fuzz $target: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$work/log" |
      grep -o '[0-9]*$') runs, no failure" >&2
  else
    echo "fuzz $target FAILED:" >&2
    grep -E -A20 'broken:|ERROR:|SUMMARY' "$work/log" | head -60 >&2
    return 1
  fi
}
export -f run_one
export build seconds

echo "fuzzing ${targets[*]} for ${seconds}s each, $parallel at a time" >&2
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}' || {
  echo "fuzzing failed; the inputs are in $build/artifacts" >&2
  exit 1
}
