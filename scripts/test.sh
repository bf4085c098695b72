#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's test command. Installs what is missing (Debian packages, see
# scripts/packages/), builds the dev preset in build/dev and runs the tests.
#
#   bash scripts/test.sh          the quick check: the unit, window and
#                                 end-to-end tests (CTest labels core, cli,
#                                 app, ui, e2e)
#   bash scripts/test.sh --full   all of CTest (the install tests too), then
#                                 each stage below in turn, every one even
#                                 when one fails; what CI runs
#
# The quick check passes for an ordinary user. The few tests that need root
# (CTest label root: a device node of their own, a mount) run in a step of
# their own after the others, when the script runs as root; otherwise that
# step says "not run: needs root". CI runs as root, so it runs them all.
#
#   CMAKE_BUILD_PARALLEL_LEVEL  build and test jobs (default: all processors,
#                               for the full run's stages too; each stage's
#                               script run by itself takes 2)
set -euo pipefail
cd "$(dirname "$0")/.."

full=0
case $# in
0) ;;
1) [ "$1" = --full ] && full=1 || { echo "usage: bash scripts/test.sh [--full]" >&2; exit 2; } ;;
*) echo "usage: bash scripts/test.sh [--full]" >&2; exit 2 ;;
esac

# The stages of the full run, each scripts/test-<stage>.sh (the size check
# is scripts/check-complexity.sh, which is also run by hand). A stage whose
# script is missing fails the run, so that nothing is left out unseen.
full_stages=(
  complexity  # no function above 25 cognitive complexity, no source file over 500 lines
  asan     # the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
  tsan     # threads evaluating on one table, under ThreadSanitizer
  bench    # each benchmark of the release build, built and run once briefly
  fuzz     # each libFuzzer target for a bounded time
  cross    # the engine, pondera-calc and the Prefs.ini writer for other libraries, processors and Windows
  install  # the Debian package: built, checked by lintian, installed, used, removed
)

source scripts/lib.sh
if [ "$full" = 1 ]; then
  lists=all
else
  lists="build ui e2e"
fi
# shellcheck disable=SC2086 # one list name a word
pondera_need $lists

stage_script() {
  if [ "$1" = complexity ]; then echo scripts/check-complexity.sh; else echo "scripts/test-$1.sh"; fi
}
if [ "$full" = 1 ]; then
  for stage in "${full_stages[@]}"; do
    [ -f "$(stage_script "$stage")" ] ||
      { echo "test: the stage '$stage' needs $(stage_script "$stage"), which is missing" >&2; exit 1; }
  done
fi

times=()
# timed NAME COMMAND...: runs the command and notes how long it took.
timed() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name" >&2
  "$@"
  times+=("$(printf '%-10s %4d s' "$name" $((SECONDS - start)))")
}

jobs=$(pondera_jobs "$(nproc 2>/dev/null || echo 2)")
if [ "$full" = 1 ]; then
  timed suite pondera_build_and_test dev "$jobs" root
else
  timed suite pondera_build_and_test dev "$jobs" install root
fi

as_root() {
  if [ "$(id -u)" = 0 ]; then
    ctest --preset dev -j "$jobs" --label-regex '^root$'
  else
    echo "not run: needs root"
  fi
}
timed root as_root

# A stage that fails does not stop the run: the others still run, so that
# one run tells of all of them, and the run fails at the end.
failed=()
if [ "$full" = 1 ]; then
  # The stages build and test with as many jobs as the suite did.
  export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
  for stage in "${full_stages[@]}"; do
    start=$SECONDS
    echo "== $stage" >&2
    status=0
    bash "$(stage_script "$stage")" || status=$?
    times+=("$(printf '%-10s %4d s' "$stage" $((SECONDS - start)))$([ "$status" = 0 ] || echo "  FAILED")")
    [ "$status" = 0 ] || failed+=("$stage")
  done
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "== failed: ${failed[*]}; seconds per stage:" >&2
else
  echo "== passed; seconds per stage:" >&2
fi
printf '   %s\n' "${times[@]}" >&2
[ ${#failed[@]} -eq 0 ]
