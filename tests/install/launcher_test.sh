#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The launcher as installed, with a stub in place of pondera that records
# where and how it was started. Each run gets an empty environment and a
# home of its own, so nothing of the caller's session leaks in.
# usage: launcher_test.sh CASE BUILD_DIR BINDIR DATADIR
set -euo pipefail
case=$1 build=$2 bindir=$3 datadir=$4

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
# Someone other than root runs the unwritable-home case: let them in.
chmod 755 "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; exit 1; }
launcher=$prefix/$bindir/pondera-launcher
calc=$prefix/$bindir/pondera-calc
installed_table=$prefix/$datadir/pondera/periodic.txt
cat >"$prefix/$bindir/pondera" <<'EOF'
#!/bin/sh
{
  echo "cwd=$(pwd)"
  echo "pid=$$"
  echo "argc=$#"
  for arg; do echo "arg=$arg"; done
  echo "qpa=${QT_QPA_PLATFORM-(unset)}"
} >"$PONDERA_STUB_RECORD"
exit "${PONDERA_STUB_STATUS:-0}"
EOF
chmod 755 "$prefix/$bindir/pondera"
mkdir -m 777 "$work/records"
record=$work/records/started

# run_launcher [VAR=value ...] [-- ARG ...]: starts the launcher with only
# PATH, the given variables and the stub's, and waits. Sets status, pid
# (the launcher's process) and err (its standard error).
run_launcher() {
  local vars=() args=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do vars+=("$1") && shift; done
  [ $# -gt 0 ] && shift && args=("$@")
  rm -f "$record"
  env -i PATH=/usr/bin:/bin PONDERA_STUB_RECORD="$record" "${vars[@]}" \
    "${as_user[@]}" "$launcher" "${args[@]}" 2>"$work/stderr" &
  pid=$!
  status=0
  wait "$pid" || status=$?
  err=$(cat "$work/stderr")
}
as_user=()
recorded() { sed -n "s/^$1=//p" "$record"; }

# started_in FOLDER: the launcher succeeded and started pondera in FOLDER.
started_in() {
  if [ "$status" -ne 0 ] || [ ! -f "$record" ]; then
    fail "$label: the launcher did not start pondera (status $status): $err"
    return 1
  fi
  [ "$(recorded cwd)" = "$1" ] || fail "$label: pondera ran in '$(recorded cwd)', not in $1"
}

case $case in
first_start)
  # Where the folder goes, and pondera-calc finding the same table from a
  # folder of its own.
  home=$work/home
  while IFS='|' read -r label data_home folder; do
    rm -rf "$home" "$work/xdg" && mkdir -p "$home"
    vars=(HOME="$home")
    [ -n "$data_home" ] && vars+=(XDG_DATA_HOME="$data_home")
    run_launcher "${vars[@]}"
    started_in "$folder" || continue
    [ "$(recorded argc)" = 0 ] || fail "$label: pondera got arguments: $(recorded arg | xargs)"
    cmp -s "$installed_table" "$folder/periodic.txt" ||
      fail "$label: $folder/periodic.txt is not a copy of the installed table"
    [ ! -e "$folder/periodic.txt.new" ] || fail "$label: the copy's temporary file was left behind"
    mkdir -p "$work/elsewhere"
    which=$(cd "$work/elsewhere" && env -i "${vars[@]}" "$calc" --which-table)
    [ "$which" = "$folder/periodic.txt" ] ||
      fail "$label: pondera-calc reads $which, not the launcher's $folder/periodic.txt"
  done <<EOF
home only||$home/.local/share/pondera
data home set|$work/xdg|$work/xdg/pondera
relative data home ignored|xdg|$home/.local/share/pondera
EOF
  ;;

exec)
  # pondera replaces the launcher: same process, its status and arguments.
  mkdir -p "$work/home"
  run_launcher HOME="$work/home" PONDERA_STUB_STATUS=3 -- "two words" --x
  [ "$status" -eq 3 ] || fail "exec: the launcher ended with $status, pondera with 3"
  [ -f "$record" ] || { fail "exec: pondera was not started: $err"; exit 1; }
  [ "$(recorded pid)" = "$pid" ] || fail "exec: pondera ran as a child, not in the launcher's process"
  [ "$(recorded arg)" = "$(printf 'two words\n--x')" ] ||
    fail "exec: pondera got the arguments '$(recorded arg | xargs)'"
  ;;

second_start)
  home=$work/home folder=$work/home/.local/share/pondera
  mkdir -p "$home"
  label="first start" && run_launcher HOME="$home" && started_in "$folder"
  # The user puts a row of their own in place of Ua, as the help suggests,
  # and has saved preferences.
  sed -i 's/^Ua 0 User defined\r$/Sf 96.07 Sulfate\r/' "$folder/periodic.txt"
  grep -q $'^Sf 96.07 Sulfate\r$' "$folder/periodic.txt" || {
    fail "could not edit the user's table for the test"
    exit 1
  }
  cp "$folder/periodic.txt" "$work/edited"
  printf 'prefs\r\n' >"$folder/Prefs.ini"
  label="second start" && run_launcher HOME="$home" && started_in "$folder"
  cmp -s "$work/edited" "$folder/periodic.txt" || fail "the second start replaced the user's edited table"
  [ "$(cat "$folder/Prefs.ini")" = $'prefs\r' ] || fail "the second start changed Prefs.ini"

  # A user who removed the table to get ours back gets a fresh copy.
  rm "$folder/periodic.txt"
  label="table removed" && run_launcher HOME="$home" && started_in "$folder"
  cmp -s "$installed_table" "$folder/periodic.txt" || fail "a removed table was not copied again"
  ;;

wayland)
  mkdir -p "$work/home"
  while IFS='|' read -r label vars expected; do
    read -ra vars <<<"$vars"
    run_launcher HOME="$work/home" "${vars[@]}"
    started_in "$work/home/.local/share/pondera" || continue
    [ "$(recorded qpa)" = "$expected" ] ||
      fail "$label: QT_QPA_PLATFORM is '$(recorded qpa)', expected '$expected'"
  done <<'EOF'
Wayland with XWayland|WAYLAND_DISPLAY=wayland-0 DISPLAY=:0|xcb
Wayland session type with XWayland|XDG_SESSION_TYPE=wayland DISPLAY=:0|xcb
Wayland without an X display|WAYLAND_DISPLAY=wayland-0|(unset)
X11 session|XDG_SESSION_TYPE=x11 DISPLAY=:0|(unset)
the user's own platform kept|WAYLAND_DISPLAY=wayland-0 DISPLAY=:0 QT_QPA_PLATFORM=wayland|wayland
EOF
  ;;

failures)
  # A home the user cannot write to. Root writes anywhere, so as root the
  # launcher runs as nobody; anyone else gets a home without write access.
  home=$work/home
  mkdir -p "$home"
  if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || { echo "FAIL: setpriv (util-linux) is needed" >&2; exit 1; }
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    [ "$("${as_user[@]}" id -u)" = 65534 ] || { echo "FAIL: cannot run as nobody" >&2; exit 1; }
  else
    chmod 555 "$home"
  fi
  # Make sure the failure is really there before testing for it.
  if "${as_user[@]}" mkdir "$home/probe" 2>/dev/null; then
    echo "FAIL: could not set up a home that cannot be written to" >&2
    exit 1
  fi
  folder=$home/.local/share/pondera
  label="unwritable home" && run_launcher HOME="$home"
  [ "$status" -ne 0 ] || fail "$label: the launcher ended with status 0"
  [ ! -f "$record" ] || fail "$label: pondera was started all the same"
  grep -q "^pondera-launcher: cannot create the folder $folder" <<<"$err" ||
    fail "$label: no message naming $folder: '$err'"

  # The folder is there but the table cannot be copied into it.
  chmod u+w "$home" && mkdir -p "$folder" && chmod 555 "$folder" "$home"
  label="table not copied" && run_launcher HOME="$home"
  [ "$status" -ne 0 ] || fail "$label: the launcher ended with status 0"
  [ ! -f "$record" ] || fail "$label: pondera was started all the same"
  grep -q "^pondera-launcher: cannot copy the element table into the folder $folder" <<<"$err" ||
    fail "$label: no message naming $folder: '$err'"
  [ -z "$(ls -A "$folder")" ] || fail "$label: the failed copy left files in $folder"

  # An installation that lost its table.
  as_user=()
  mkdir -p "$work/home2" && rm "$installed_table"
  label="installed table missing" && run_launcher HOME="$work/home2"
  [ "$status" -ne 0 ] || fail "$label: the launcher ended with status 0"
  [ ! -f "$record" ] || fail "$label: pondera was started all the same"
  grep -q "^pondera-launcher: the installed element table $installed_table is missing" <<<"$err" ||
    fail "$label: no message naming the installed table: '$err'"
  ;;

*)
  echo "unknown case $case" >&2
  exit 2
  ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "launcher $case: as expected"
