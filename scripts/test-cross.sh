#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the engine, pondera-calc and their tests for 64-bit and 32-bit ARM
# Linux, big-endian IBM Z Linux and 64-bit Windows (the cross-aarch64,
# cross-armhf, cross-s390x and cross-mingw64 presets), natively with the plain
# 32-bit multiply that compilers without a 128-bit integer (MSVC) take (the
# plain-multiply preset), and natively with clang and LLVM's libc++ (the
# libcxx preset); runs the tests, under qemu-user and wine for the cross
# targets (the Windows build also runs the Prefs.ini writer's tests), then
# checks that pondera-calc on each target
# prints the same bytes and exits with the same status as the native build on
# a generated corpus: a few thousand formulas, with and without tokens,
# checklists, stored values, compositions and JSON, quantities for --grams and
# --moles, --list over the shipped and over generated tables, and the error
# cases. With --corpus DIR it only writes the corpus into DIR.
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

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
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
    native) echo "$root/build/cross-native/cli/pondera-calc" ;;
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

# The corpus, the same on every run: a small multiplicative generator in awk
# (exact in awk's doubles), so the files do not depend on the awk at hand.
make_corpus() {
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp data/periodic.txt "$corpus/periodic.txt"
  cp data/isotopes.txt "$corpus/isotopes.txt"
  LC_ALL=C awk -v dir="$corpus" '
    function rnd(n) { seed = (seed * 16807) % 2147483647; return seed % n }
    function digits(n,   s) { s = ""; while (n-- > 0) s = s rnd(10); return s }
    # A decimal text: up to 25 digits, a point anywhere, sometimes an exponent.
    function number(   s, p, k) {
      s = digits(1 + rnd(rnd(4) == 0 ? 25 : 6))
      p = rnd(length(s) + 1)
      if (rnd(3) > 0) s = substr(s, 1, p) "." substr(s, p + 1)
      k = rnd(6)
      if (k == 0) s = s "E" (rnd(50) - 40)
      else if (k == 1) s = s "e-" rnd(45)
      return s
    }
    function formula(   f, n, k, i) {
      f = ""
      n = rnd(4) == 0 ? rnd(30) : 1 + rnd(8)
      for (i = 0; i < n; i++) {
        k = rnd(20)
        if (k < 9) f = f sym[1 + rnd(nsym)]
        else if (k < 13) f = f (1 + rnd(rnd(5) == 0 ? 999999 : 9))
        else if (k < 15) f = f "("
        else if (k < 17) f = f ")"
        else if (k == 17) f = f "."
        else if (k == 18) f = f substr(" x+-,;0q#\t", 1 + rnd(10), 1)
        else f = f digits(1 + rnd(25))
      }
      return f
    }
    BEGIN {
      seed = 20261224
      while ((getline line < (dir "/periodic.txt")) > 0) {
        s = substr(line, 1, 2); sub(/ +$/, "", s)
        if (s != "") sym[++nsym] = s
      }
      # Hand-picked formulas first, then generated ones; some lines end in
      # CR LF, as a file from Windows does.
      n = split("H2O|CuSO4.5H2O|NaCl|Ca(OH)2|2H2O|((H)2)3|H2O)|(((|.|..H|H.|H0|H00000000001|" \
                "C6H12O6|Uuo|Xx|hE|H 2 O|K4[Fe(CN)6]||C99999999999|(C2H4)999999", fixed, "|")
      for (i = 1; i <= n; i++) print fixed[i] > (dir "/formulas.txt")
      for (i = 0; i < 4000; i++) {
        f = formula()
        if (rnd(10) == 0) f = f "\r"
        print f > (dir "/formulas.txt")
      }
      # Arguments keep to what every command line passes through unchanged.
      for (i = 0; i < 300; i++) {
        f = formula(); gsub(/[\t#;]/, "", f)
        print f > (dir "/arguments.txt")
      }
      nodd = split("1E39|1,5|abc|-0|1E38|3.4E38|1E-39|0.0000000000000000000000000000000000000001", odd, "|")
      # Tables with the shipped symbols and generated weights: long and odd
      # decimals, tiny and huge magnitudes, a few that overflow or are not
      # numbers at all.
      for (t = 1; t <= 3; t++) {
        file = dir "/table" t ".txt"
        for (i = 1; i <= nsym; i++) {
          w = number()
          if (t == 3 && rnd(60) == 0) w = odd[1 + rnd(nodd)]
          printf "%-2s%s Name%d\r\n", sym[i], w, i > file
        }
      }
      # Quantity texts for --grams and --moles.
      for (i = 0; i < 12; i++) print number() > (dir "/quantities.txt")
    }'
  # A folder whose name is outside ASCII and outside any one code page.
  mkdir "$corpus/化学"
  cp data/periodic.txt "$corpus/化学/periodic.txt"
  printf 'H  1 Hydrogen\r\nO  1,6 Oxygen\r\nC  12 Carbon\r\n' >"$corpus/bad.txt"
  printf 'Bg 1E38 Big\r\nH  1 Hydrogen\r\nSm 1E-38 Small\r\n' >"$corpus/big.txt"
  head -c 2000 "$corpus/formulas.txt" >"$corpus/short.txt"
}

# bash scripts/test-cross.sh --corpus DIR writes the corpus into DIR and
# does nothing else, for the tests that hold other users of the engine (the
# Python module) to pondera-calc over the same formulas and tables.
if [ "${1:-}" = --corpus ]; then
  [ $# -eq 2 ] || fail "usage: bash scripts/test-cross.sh --corpus DIR"
  # The corpus replaces what is there: only a new or empty folder is taken.
  [ ! -e "$2" ] || [ -z "$(ls -A "$2")" ] || fail "--corpus $2: the folder is not empty"
  corpus=$(realpath -m "$2")
  make_corpus
  exit 0
fi
pondera_need build cross || echo "test-cross: installing the packages failed" >&2

# Runs every case with pondera-calc of one target in the corpus folder; each
# case leaves its standard output, standard error and exit status in
# results/<target>/<case>.
run_corpus() {
  local target=$1 out=$corpus/results/$1 calc
  calc=$(calc_command "$target")
  rm -rf "$out"
  mkdir -p "$out"
  cd "$corpus"
  one() {
    local name=$1 input=$2
    shift 2
    local try status
    for try in 1 2 3; do
      set +e
      timeout 600 $calc "$@" <"$input" >"$out/$name.out" 2>"$out/$name.err"
      status=$?
      set -e
      # wine's own connection to its server can fail under load; that line
      # is wine's, never pondera-calc's, so the case is run again. So is a
      # failure without a word: pondera-calc never fails without saying why
      # on standard error, while wine under load has been seen to end so
      # before starting it.
      if grep -q '^wine client error' "$out/$name.err"; then
        echo "test-cross: $target $name: wine lost its server, running it again" >&2
      elif [ "$status" -ne 0 ] && [ ! -s "$out/$name.err" ] && [ ! -s "$out/$name.out" ]; then
        echo "test-cross: $target $name: ended with status $status and no output, running it again" >&2
      else
        break
      fi
    done
    echo $status >"$out/$name.status"
  }
  local t q args=()
  mapfile -t args <arguments.txt
  for t in periodic table1 table2 table3; do
    one "$t.plain" formulas.txt --table $t.txt
    one "$t.tokens-checklist" formulas.txt --table $t.txt --tokens --checklist
    one "$t.value-composition" formulas.txt --table $t.txt --value --composition
    one "$t.json" formulas.txt --table $t.txt --json --grams 9.01 --moles 0.5
    one "$t.list" /dev/null --table $t.txt --list
  done
  one arguments /dev/null --table periodic.txt --tokens "${args[@]}"
  # The exact masses and m/z, from isotopes.txt beside the table. (The
  # isotope pattern is built natively only: elsewhere it is a usage error.)
  one masses formulas.txt --table periodic.txt --masses --mz '[M+H]+' --mz '[M-H]-' --mz charge
  one masses-json formulas.txt --table periodic.txt --json --masses --mz '[2M+Na]+'
  local i=0
  while read -r q; do
    i=$((i + 1))
    one "grams-moles.$i" short.txt --table table1.txt --grams "$q" --moles "$q"
    one "grams.$i" short.txt --table periodic.txt --grams "$q"
  done <quantities.txt
  one list-big /dev/null --table big.txt --list
  one big /dev/null --table big.txt Bg2 H Sm
  one bad-table /dev/null --table bad.txt H2 H2O C
  one missing-table /dev/null --table missing.txt H2O
  one which-table /dev/null --table periodic.txt --which-table
  one utf8-folder /dev/null --table 化学/periodic.txt --tokens H2O CuSO4.5H2O
  one utf8-which-table /dev/null --table 化学/periodic.txt --which-table
  one utf8-missing /dev/null --table 化学/missing.txt H2O
  one unknown-option /dev/null --frobnicate H2O
  one help /dev/null --help
  # A reason names the table's whole path as the system spells it, which is
  # Z:\work\...\bad.txt under wine (doubled backslashes in JSON). Spelt the
  # native way, everything else must match byte for byte.
  if [ "$target" = cross-mingw64 ]; then
    perl -pi -e 's{Z:((?:\\\\|\\|[^\s"\\:])+)}{(my $p = $1) =~ s{\\\\|\\}{/}g; $p}ge' \
      "$out"/*.out "$out"/*.err
  fi
  cd "$root"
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
echo "== native pondera-calc for the reference output" >&2
cmake -S . -B build/cross-native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPONDERA_BUILD_UI=OFF \
  -DPONDERA_BUILD_TESTS=OFF >/dev/null
cmake --build build/cross-native -j "$jobs" --target pondera-calc
make_corpus
run_corpus native
echo "corpus: $(wc -l <"$corpus/formulas.txt") formulas, $(ls "$corpus/results/native" | grep -c '\.status$') runs" >&2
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
  cmake --preset "$target" >/dev/null
  cmake --build --preset "$target" -j "$jobs"
  ctest --preset "$target" -j "$jobs" || status=1

  echo "== $target: pondera-calc against the native build" >&2
  run_corpus "$target"
  if diff -r -q "$corpus/results/native" "$corpus/results/$target" >"$corpus/$target.diff"; then
    echo "$target: every output and exit status matches the native build" >&2
  else
    status=1
    echo "$target: pondera-calc differs from the native build:" >&2
    head -20 "$corpus/$target.diff" >&2
    first=$(grep -m1 -o "results/native/[^ ]*" "$corpus/$target.diff" || true)
    if [ -n "$first" ]; then
      diff "$corpus/$first" "$corpus/${first/native/$target}" | head -20 >&2 || true
    fi
  fi
  times+=("$target $((SECONDS - started)) s")
done
# The time of each step, so that the run's length can be kept in check.
printf 'test-cross: %s\n' "${times[@]}" >&2
exit $status
