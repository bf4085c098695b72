# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers of the scripts, sourced by each one that needs them (bash only):
#   pondera_need LIST...      installs the Debian packages of the named lists
#                             in scripts/packages/ ("all": every list), when missing
#   pondera_packages LIST...  prints the packages of the named lists
#   pondera_install PKG...    installs the named packages, when missing
#   pondera_start_xvfb PIDS LOGS SCREEN [OPTION...]
#                             starts a virtual display and exports DISPLAY
#   pondera_jobs DEFAULT      prints the number of build and test jobs
#   pondera_build PRESET JOBS [TARGET...]
#                             configures a CMake preset and builds it
#   pondera_build_and_test PRESET JOBS [LABEL...]
#                             builds a preset and runs its tests, but those
#                             with one of the labels (and root's, unless root)
# They set no shell options: each script sets its own.

pondera_install() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}" >&2
  # Another apt-get at work holds the package database for a while: wait for it.
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update
  "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
}

# The packages of the given lists (names without .txt, or "all"); comments
# and blank lines are left out.
pondera_packages() {
  local folder list lists=("$@")
  folder="$(dirname "${BASH_SOURCE[0]}")/packages"
  if [ "$*" = all ]; then
    lists=()
    for list in "$folder"/*.txt; do lists+=("$(basename "$list" .txt)"); done
  fi
  for list in "${lists[@]}"; do
    sed -e 's/#.*//' "$folder/$list.txt"
  done | tr -s ' \n' '\n' | grep -v '^$' || true
}

# What each script runs first: the packages of its lists, installed when
# missing. Its status is the installation's.
pondera_need() {
  local packages=()
  mapfile -t packages < <(pondera_packages "$@")
  pondera_install "${packages[@]}"
}

# pondera_start_xvfb PIDS LOGS SCREEN [OPTION...]
# Starts Xvfb with one screen of SCREEN (WIDTHxHEIGHTxDEPTH) and the given
# further options, listening on no TCP port, on a display number it picks
# itself, so that runs side by side never clash. Adds its process id to the
# array named PIDS, for the caller's exit trap to stop, writes its output to
# LOGS/xvfb.log and exports DISPLAY. Fails when no display is up within ten
# seconds.
pondera_start_xvfb() {
  local -n pondera_xvfb_pids=$1
  local logs=$2 screen=$3 display="" pid
  shift 3
  # Xvfb writes the display's number to fd 9 once it takes connections.
  Xvfb -displayfd 9 -nolisten tcp -screen 0 "$screen" "$@" 9>"$logs/display" >"$logs/xvfb.log" 2>&1 &
  pid=$!
  pondera_xvfb_pids+=("$pid")
  for _ in $(seq 100); do
    display=$(tr -dc 0-9 <"$logs/display")
    [ -n "$display" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$display" ] || return 1
  export DISPLAY=":$display"
}

# The number of build and test jobs: CMAKE_BUILD_PARALLEL_LEVEL when it is
# set, DEFAULT otherwise.
pondera_jobs() {
  echo "${CMAKE_BUILD_PARALLEL_LEVEL:-$1}"
}

# pondera_build PRESET JOBS [TARGET...]
# Configures the CMake preset (quietly) and builds all of it, or only the
# given targets, with JOBS jobs.
pondera_build() {
  local preset=$1 jobs=$2
  shift 2
  cmake --preset "$preset" >/dev/null || return
  cmake --build --preset "$preset" -j "$jobs" ${1:+--target "$@"}
}

# pondera_build_and_test PRESET JOBS [LABEL...]
# Builds the preset and runs its CTest tests, JOBS at a time, leaving out
# those with one of the given labels. The tests labelled root need root
# (a device node of their own, a mount): for anyone else they are left out
# too, and "not run: needs root" says so after the others.
pondera_build_and_test() {
  local preset=$1 jobs=$2
  shift 2
  local left_out=("$@") unrooted=0 options=()
  if [ "$(id -u)" != 0 ] && [[ " ${left_out[*]} " != *" root "* ]]; then
    left_out+=(root)
    unrooted=1
  fi
  if [ ${#left_out[@]} -gt 0 ]; then
    options=(--label-exclude "^($(IFS='|'; echo "${left_out[*]}"))\$")
  fi
  # Each step returns its failure itself: a caller may run this inside
  # "|| status=1", where the shell's -e does not act.
  pondera_build "$preset" "$jobs" || return
  ctest --preset "$preset" -j "$jobs" ${options[@]+"${options[@]}"} || return
  if [ "$unrooted" = 1 ]; then echo "not run: needs root"; fi
}

# pondera_program
# Prints the pondera to run: $PONDERA, or build/dev's, built first when it
# is not there yet.
pondera_program() {
  local program=${PONDERA:-$PWD/build/dev/app/pondera}
  if [ ! -x "$program" ]; then
    cmake --preset dev >/dev/null || return
    cmake --build --preset dev --target pondera >&2 || return
  fi
  echo "$program"
}

# pondera_scratch
# Sets work to a new temporary folder and pids to an empty list; on exit the
# processes in pids are stopped and the folder removed.
pondera_scratch() {
  work=$(mktemp -d)
  pids=()
  trap pondera_scratch_end EXIT
}
pondera_scratch_end() {
  local pid
  for pid in ${pids[@]+"${pids[@]}"}; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
