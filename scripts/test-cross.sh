#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the engine, pondera-calc and their tests for 64-bit and 32-bit ARM
# Linux, big-endian IBM Z Linux and 64-bit Windows (the cross-aarch64,
# cross-armhf, cross-s390x and cross-mingw64 presets), natively with the plain
# 32-bit multiply that compilers without a 128-bit integer (MSVC) take (the
# plain-multiply preset), and natively with clang and LLVM's libc++ (the
# libcxx preset); runs the tests, under qemu-user and wine for the cross
# targets (the Windows build also runs the Prefs.ini writer's tests), then
# checks that pondera-calc on each target prints the same bytes and exits
# with the same status as build/dev's native one on the corpus of
# scripts/calc-corpus.py (kept in build/cross-corpus): a few thousand
# formulas, with and without tokens, checklists, stored values, compositions
# and JSON, quantities for --grams and --moles, --list over the shipped and
# over generated tables, and the error cases.
#
#   PONDERA_CROSS_TARGETS       presets to run (default "plain-multiply cross-aarch64 cross-armhf
#                               cross-s390x cross-mingw64 libcxx"; cross-i686 may be named too)
#   CMAKE_BUILD_PARALLEL_LEVEL  build and test jobs (default 2: the build machines are shared)
#
# A target whose compiler, emulator or GoogleTest source is missing fails the
# step with the name of the Debian package to install.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib.sh
pondera_need build ui cross || echo "test-cross: installing the packages failed" >&2

jobs=$(pondera_jobs 2)
targets=${PONDERA_CROSS_TARGETS:-plain-multiply cross-aarch64 cross-armhf cross-s390x cross-mingw64 libcxx}
corpus=$root/build/cross-corpus

fail() {
  echo "test-cross: $*" >&2
  exit 1
}

# Fails unless every named program or path exists; each comes with its package.
need() {
  local what package
  while [ $# -gt 0 ]; do
    what=$1 package=$2
    shift 2
    if [[ $what == /* ]]; then
      [ -e "$what" ] || fail "$what is missing: install the Debian package $package"
    else
      command -v "$what" >/dev/null || fail "$what is missing: install the Debian package $package"
    fi
  done
}

# The command that runs pondera-calc of a target, and what that needs.
calc_command() {
  case $1 in
    native) echo "$root/build/dev/cli/pondera-calc" ;;
    plain-multiply) echo "$root/build/plain-multiply/cli/pondera-calc" ;;
    libcxx) echo "$root/build/libcxx/cli/pondera-calc" ;;
    cross-aarch64) echo "qemu-aarch64 -L /usr/aarch64-linux-gnu $root/build/cross-aarch64/cli/pondera-calc" ;;
    cross-armhf) echo "qemu-arm -L /usr/arm-linux-gnueabihf $root/build/cross-armhf/cli/pondera-calc" ;;
    cross-s390x) echo "qemu-s390x -L /usr/s390x-linux-gnu $root/build/cross-s390x/cli/pondera-calc" ;;
    cross-i686)
      echo "/usr/i686-linux-gnu/lib/ld-linux.so.2 --library-path /usr/i686-linux-gnu/lib" \
        "$root/build/cross-i686/cli/pondera-calc"
      ;;
    cross-mingw64) echo "$root/cmake/wine-run.sh $root/build/cross-mingw64/cli/pondera-calc.exe" ;;
    *) fail "unknown target $1" ;;
  esac
}
check_toolchain() {
  case $1 in
    libcxx)
      need clang++ clang /usr/lib/llvm-14/include/c++/v1/vector libc++-dev \
        /usr/lib/llvm-14/lib/libc++abi.so libc++abi-dev /usr/src/googletest/CMakeLists.txt googletest
      ;;
    cross-aarch64)
      need aarch64-linux-gnu-g++ g++-aarch64-linux-gnu qemu-aarch64 qemu-user \
        /usr/aarch64-linux-gnu/lib/libstdc++.so.6 libstdc++6-arm64-cross \
        /usr/src/googletest/CMakeLists.txt googletest
      ;;
    cross-armhf)
      need arm-linux-gnueabihf-g++ g++-arm-linux-gnueabihf qemu-arm qemu-user \
        /usr/arm-linux-gnueabihf/lib/libstdc++.so.6 libstdc++6-armhf-cross \
        /usr/src/googletest/CMakeLists.txt googletest
      ;;
    cross-s390x)
      need s390x-linux-gnu-g++ g++-s390x-linux-gnu qemu-s390x qemu-user \
        /usr/s390x-linux-gnu/lib/libstdc++.so.6 libstdc++6-s390x-cross \
        /usr/src/googletest/CMakeLists.txt googletest
      ;;
    cross-i686)
      need i686-linux-gnu-g++ g++-i686-linux-gnu /usr/i686-linux-gnu/lib/ld-linux.so.2 libc6-i386-cross \
        /usr/i686-linux-gnu/lib/libstdc++.so.6 libstdc++6-i386-cross \
        /usr/src/googletest/CMakeLists.txt googletest
      ;;
    cross-mingw64)
      need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix wine wine \
        /usr/lib/wine/wine64 wine64 /usr/src/googletest/CMakeLists.txt googletest
      ;;
  esac
}

# The corpus and its runner, shared with scripts/compare-calc.sh: a few
# thousand formulas, tables and quantity texts, the same on every run.
calc_corpus() {
  /usr/bin/python3 "$root/scripts/calc-corpus.py" "$@"
}

export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pondera-wine-XXXXXX")
cleanup() {
  if command -v wineserver >/dev/null && [ -f "$WINEPREFIX/system.reg" ]; then
    wineserver -k 2>/dev/null || true
  fi
  rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
}
trap cleanup EXIT

for target in $targets; do
  check_toolchain "$target"
done

started=$SECONDS
# The reference is the native pondera-calc of build/dev, which the full run
# has built already.
echo "== native pondera-calc for the reference output" >&2
pondera_build dev "$jobs" pondera-calc
calc_corpus make "$corpus"
calc_corpus run "$corpus" native --jobs "$jobs" -- "$(calc_command native)"
echo "test-cross: native reference $((SECONDS - started)) s" >&2

# One wine server for the whole run. Left to itself, the server quits a few
# seconds after its last program ends, and a program started at that moment
# loses its connection ("wine client error ... Connection reset by peer").
# The prefix is made first by the program runner CTest uses, and the server
# that made it left to quit, so the registry is on disk; then the persistent
# server comes up and a second program starts wine's own background services
# with /dev/null as their output. Started by a test instead, they would hold
# CTest's pipe open and the test would never end.
start_wine_server() {
  local program=("$root/cmake/wine-run.sh" cmd.exe /c exit)
  "${program[@]}" </dev/null >/dev/null 2>&1 || fail "wine cannot make its prefix in $WINEPREFIX"
  wineserver --wait
  wineserver -p
  "${program[@]}" </dev/null >/dev/null 2>&1 || fail "wine cannot start a program"
}

status=0
times=()
for target in $targets; do
  started=$SECONDS
  echo "== $target: build and tests" >&2
  if [ "$target" = cross-mingw64 ]; then
    start_wine_server
  fi
  pondera_build_and_test "$target" "$jobs" || status=1

  echo "== $target: pondera-calc against the native build" >&2
  read -ra command <<<"$(calc_command "$target")"
  paths=()
  # A reason names the table's whole path as the system spells it, which is
  # Z:\work\...\bad.txt under wine (doubled backslashes in JSON). Spelt the
  # native way, everything else must match byte for byte.
  if [ "$target" = cross-mingw64 ]; then paths=(--windows-paths); fi
  calc_corpus run "$corpus" "$target" --jobs "$jobs" ${paths[@]+"${paths[@]}"} -- "${command[@]}"
  calc_corpus compare "$corpus" native "$target" || status=1
  times+=("$target $((SECONDS - started)) s")
done
# The time of each step, so that the run's length can be kept in check.
printf 'test-cross: %s\n' "${times[@]}" >&2
exit $status
