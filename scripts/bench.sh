#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmark command (not part of the tests): builds the release preset
# in build/release and runs
#   - the Google Benchmark suites: the engine and the molar-mass command on
#     typical and extreme formulas, the number helpers, the table reader,
#     and one redraw of the formula strip (Qt's offscreen platform);
#   - the isotope pattern: pondera-calc --pattern's work in process beside
#     IsoSpec++ alone on the same data (bench/pattern_bench.cpp);
#   - pondera-calc as a whole process, start-up and I/O included, on
#     1,000,000 formulas from standard input, without options, with --value,
#     --composition, --masses and --json, beside the same process's I/O
#     alone (and beside another build, for a before-and-after table);
#   - pondera-calc's peak memory on one line of 16 MiB, the longest it takes
#     (bench/calc_memory.sh), and with --pattern on the largest formulas
#     (bench/pattern_memory.sh);
#   - the pondera Python module: evaluate_many over 1,000,000 formulas, in
#     one thread and in several, and one call a formula, beside the most used
#     Python peer, periodictable, on the same formulas (bench/python_bench.py);
#   - pondera from process start until its main window is mapped on a
#     virtual display (Xvfb, no window manager), with its peak memory then.
#
#   PONDERA_BENCH_RUNS       runs of the start-up; the best counts (default 10)
#   PONDERA_BENCH_CALC_RUNS  runs of each pondera-calc figure (default 5)
#   PONDERA_BENCH_BASELINE   another build of pondera-calc to measure beside
#                            this one, in the same run
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
pondera_need all

# The build machines are shared: two jobs unless told otherwise.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target core_bench calc_bench pattern_bench numbers_bench ui_bench \
  pondera-calc pondera pondera_python
runs=${PONDERA_BENCH_RUNS:-10}
work=$(mktemp -d)
cleanup() {
  for pid in ${started[@]+"${started[@]}"}; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
started=()
trap cleanup EXIT
mkdir -m 700 "$work/runtime"

echo "== $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) processors"
echo "== engine and molar-mass command (targets: CuSO4.5H2O under 1 us, the 1 MB paste under 100 ms)"
build/release/bench/core_bench --benchmark_min_time=0.5
echo "== pondera-calc's work on one formula in process, for each option set"
build/release/bench/calc_bench --benchmark_min_time=0.5 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true
echo "== isotope pattern: pondera-calc --pattern in process (reading, our data, merging, writing)"
echo "   beside IsoSpec++ alone on the same data (target: within 2x), median of 5"
build/release/bench/pattern_bench --benchmark_min_time=0.5 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$work/pattern.json" \
  --benchmark_out_format=json >/dev/null
/usr/bin/python3 - "$work/pattern.json" <<'SUMMARY'
import json, sys
medians = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("aggregate_name") == "median":
        medians[run["run_name"]] = run
def ms(name):
    return medians[name]["real_time"]  # in ms: the benchmarks' unit
print(f"   {'formula':10} {'fine peaks':>10} {'generator':>10} {'TotalProb':>10} {'ours at':>10} {'time':>9} {'/ generator':>12} {'/ TotalProb':>12}")
for formula in ("insulin", "large"):
    generator = ms(f"BM_IsoSpecGenerator/{formula}")
    total = ms(f"BM_IsoSpecTotalProb/{formula}")
    peaks = medians[f"BM_IsoSpecGenerator/{formula}"]["fine_peaks"]
    for resolution in ("unit", "100000"):
        ours = ms(f"BM_Ours/{formula}_{resolution}")
        print(f"   {formula:10} {peaks:10.0f} {generator:7.3f} ms {total:7.3f} ms {resolution:>10} "
              f"{ours:6.3f} ms {ours / generator:11.2f}x {ours / total:11.2f}x")
SUMMARY
echo "== exact arithmetic: ours, Boost.Multiprecision's cpp_bin_float and the x87 hardware on the same work"
build/release/bench/numbers_bench --benchmark_min_time=0.5
echo "== formula strip (target: under 0.1 ms per redraw)"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime build/release/bench/ui_bench --benchmark_min_time=0.5

formulas=1000000
# Ten formulas a user types, from water to a hydrated salt, in turn.
awk -v n=$formulas 'BEGIN {
  split("H2O NaCl CuSO4.5H2O C6H12O6 Ca(OH)2 K4[Fe(CN)6] CH3COOH Mg(NO3)2.6H2O C2H5OH Fe2(SO4)3", f, " ")
  for (i = 0; i < n; i++) print f[i % 10 + 1]
}' >"$work/formulas"

# The time in ns of one run of a command, its output thrown away: what the
# process does, start-up, reading and its writes included, and not what a
# file system does with 400 MB of JSON lines (given apart below; into a file
# that is overwritten, the next run would also pay for freeing the last).
time_of() {
  local start
  start=$(date +%s%N)
  "$@" <"$work/formulas" >/dev/null
  echo $(($(date +%s%N) - start))
}
# The time in ns of writing `bytes` bytes into a new file here, over the
# same into /dev/null: what a file as the destination adds to a run.
file_cost_of() {
  local bytes=$1 start into_file into_null
  rm -f "$work/written"
  start=$(date +%s%N)
  head -c "$bytes" /dev/zero >"$work/written"
  into_file=$(($(date +%s%N) - start))
  rm -f "$work/written"
  start=$(date +%s%N)
  head -c "$bytes" /dev/zero >/dev/null
  into_null=$(($(date +%s%N) - start))
  echo $((into_file - into_null))
}
calc_runs=${PONDERA_BENCH_CALC_RUNS:-5}
# The build of pondera-calc given first, with the options after it.
calc() {
  local binary=$1
  shift
  "$binary" --table data/periodic.txt "$@"
}
# What the process does beside the work: reading the input and writing as
# many bytes as the plain run writes.
io_only() {
  cat >/dev/null
  head -c "$plain_bytes" /dev/zero
}
calc build/release/cli/pondera-calc <"$work/formulas" >"$work/out"
[ "$(wc -l <"$work/out")" -eq $formulas ] || { echo "pondera-calc printed the wrong number of lines" >&2; exit 1; }
plain_bytes=$(wc -c <"$work/out")
json_bytes=$(calc build/release/cli/pondera-calc --json <"$work/formulas" | wc -c)
rm -f "$work/out"

# PONDERA_BENCH_BASELINE: another build of pondera-calc, measured in the same
# run for a before-and-after table.
baseline=${PONDERA_BENCH_BASELINE:-}
echo "== pondera-calc, $formulas formulas from standard input, whole process, output to /dev/null, best of $calc_runs runs"
echo "   (targets: 10 M formulas/s plain, --value and --masses at least half of that, --json at least a third)"
printf '%-16s %14s %10s' "run" "formulas/s" "cost"
[ -z "$baseline" ] || printf ' %14s %10s %9s' "baseline" "cost" "speed-up"
echo
# Every run of a round takes its turn, both builds and every option, round
# after round, so that a slow spell of the machine's other work slows them
# all alike; the best run of each counts.
runs_of=("" --value --composition --masses --json io)
declare -A best
keep_best() {
  if [ -z "${best[$1]:-}" ] || [ "$2" -lt "${best[$1]}" ]; then best[$1]=$2; fi
}
for _ in $(seq "$calc_runs"); do
  for options in "${runs_of[@]}"; do
    if [ "$options" = io ]; then
      keep_best "ours io" "$(time_of io_only)"
      continue
    fi
    # shellcheck disable=SC2086  # the options are words
    keep_best "ours $options" "$(time_of calc build/release/cli/pondera-calc $options)"
    # shellcheck disable=SC2086
    [ -z "$baseline" ] || keep_best "base $options" "$(time_of calc "$baseline" $options)"
  done
done
plain_ns=${best["ours "]}
for options in "${runs_of[@]}"; do
  ns=${best["ours $options"]}
  what=${options:-no options}
  [ "$options" != io ] || what="I/O only"
  awk -v ns="$ns" -v n=$formulas -v plain="$plain_ns" -v what="$what" -v io="$options" 'BEGIN {
    printf "%-16s %12.2f M %10s", what, n / (ns / 1e9) / 1e6, io == "io" ? "-" : sprintf("%.1fx", ns / plain)
  }'
  if [ -n "$baseline" ] && [ "$options" != io ]; then
    awk -v ns="${best["base $options"]}" -v n=$formulas -v plain="${best["base "]}" -v new="$ns" 'BEGIN {
      printf " %12.2f M %9.1fx %8.1fx", n / (ns / 1e9) / 1e6, ns / plain, ns / new
    }'
  fi
  echo
done
file_plain=
file_json=
for _ in $(seq "$calc_runs"); do
  took=$(file_cost_of "$plain_bytes")
  if [ -z "$file_plain" ] || [ "$took" -lt "$file_plain" ]; then file_plain=$took; fi
  took=$(file_cost_of "$json_bytes")
  if [ -z "$file_json" ] || [ "$took" -lt "$file_json" ]; then file_json=$took; fi
done
awk -v n=$formulas -v pb="$plain_bytes" -v jb="$json_bytes" -v pf="$file_plain" -v jf="$file_json" \
  -v plain="$plain_ns" 'BEGIN {
  printf "   a new file as the output adds, best of the same runs: %.0f ms to the plain run (%.1f MB),\n", pf / 1e6, pb / 1e6
  printf "   %.0f ms to --json (%.1f MB, %.1f times the plain run without it)\n", jf / 1e6, jb / 1e6, jf / plain
}'
echo "== pondera-calc's peak memory on one 16 MiB line (target: 16 bytes or less per input byte)"
bash bench/calc_memory.sh build/release/cli/pondera-calc data/periodic.txt
echo "== pondera-calc --pattern's peak memory and time on the largest formulas"
bash bench/pattern_memory.sh build/release/cli/pondera-calc data/periodic.txt
PYTHONPATH=build/release/python /usr/bin/python3 bench/python_bench.py

# Start-up: each run in a fresh folder with our table and no Prefs.ini, on a
# display of its own. xev reports the main window's MapNotify as it happens;
# the peak resident memory is read at that moment.
pondera_start_xvfb started "$work" 1280x1024x24 ||
  { echo "bench: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
display=$DISPLAY

mkfifo "$work/events"
stdbuf -oL xev -display "$display" -root -event substructure >"$work/events" &
started+=($!)
exec 3<"$work/events"
sleep 0.2
times=()
peaks=()
for run in $(seq "$runs"); do
  folder="$work/start-$run"
  mkdir "$folder"
  cp data/periodic.txt "$folder"
  start=$(date +%s%N)
  (cd "$folder" && DISPLAY=$display XDG_RUNTIME_DIR=$work/runtime exec "$OLDPWD/build/release/app/pondera") &
  pid=$!
  shown=
  while read -r -t 10 event <&3; do
    case "$event" in MapNotify*) shown=$(date +%s%N) && break ;; esac
  done
  [ -n "$shown" ] || { echo "the main window was not shown within 10 s" >&2; exit 1; }
  peaks+=("$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  times+=($((shown - start)))
done
echo "== pondera start-up until the main window is mapped, $runs runs"
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
  printf "best %.1f ms, median %.1f ms (target: under 150 ms)\n", t[1] / 1e6, t[int((NR + 1) / 2)] / 1e6
}'
printf '%s\n' "${peaks[@]}" | sort -n | awk '{ m[NR] = $1 } END {
  printf "peak resident memory: median %.1f MB, largest %.1f MB (target: under 60 MB)\n", m[int((NR + 1) / 2)] / 1024, m[NR] / 1024
}'
