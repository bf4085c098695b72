#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real pondera executable in a temporary working folder under a
# virtual display with a small window manager, acts as a user (keys, the
# close box shortcut Alt+F4), and checks the exit code and Prefs.ini.
#
#   e2e.sh CASE PONDERA PERIODIC_TXT VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

case_name=$1
pondera=$2
table=$3
# The main window is found by its caption, which carries the version.
main_title="Pondera v${4:?usage: e2e.sh CASE PONDERA PERIODIC_TXT VERSION}"

fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}

for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/packages/e2e.txt)"
done
for tool in import convert compare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (imagemagick)"
done

# The program's working folder, and a home of its own elsewhere: what the
# desktop libraries keep in a home (a .dbus folder) never lands in the
# folder a case checks, nor in the home of whoever runs the tests.
# The logs are kept apart too, so that a case can write-protect the working
# folder.
work=$(mktemp -d /tmp/pondera-e2e-XXXXXX)
home=$(mktemp -d /tmp/pondera-e2e-home-XXXXXX)
logs=$(mktemp -d /tmp/pondera-e2e-logs-XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work" "$home" "$logs"
}
trap cleanup EXIT

# Access control is off because one case runs the program as another user.
pondera_start_xvfb pids "$logs" 1280x1024x24 -ac || fail "Xvfb did not start: $(cat "$logs/xvfb.log")"

# With a home of its own too: openbox keeps its log and sessions there, and
# the cases run side by side.
start_openbox() {
  HOME=$logs openbox >>"$logs/openbox.log" 2>&1 &
  openbox_pid=$!
  pids+=("$openbox_pid")
}
start_openbox
# Up to 30 s: on a machine busy with parallel builds and tests, openbox has
# taken more than 10 s to claim the screen. Under the sanitizers, with a
# test on every processor, it has once failed to open a display that had
# just said it was up; it is started again, three times at most.
starts=1
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  if ! kill -0 "$openbox_pid" 2>/dev/null && [ "$starts" -lt 3 ]; then
    starts=$((starts + 1))
    start_openbox
  fi
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
  fail "openbox did not start on $DISPLAY: $(cat "$logs/openbox.log")"

cp "$table" "$work/periodic.txt"

app_pid=""
# Starts pondera in the working folder, as the given user when there is one.
start_pondera() {
  local as_user=${1:-} as=()
  if [ -n "$as_user" ]; then
    as=(setpriv --reuid="$as_user" --regid="$as_user" --clear-groups)
    chown "$as_user:$as_user" "$home"
  fi
  (cd "$work" && exec ${as[@]+"${as[@]}"} env HOME="$home" QT_QPA_PLATFORM=xcb "$pondera") \
    >"$logs/app.log" 2>&1 &
  app_pid=$!
}

# The user a case that needs file modes to count runs the program as: root
# ignores them, so root runs it as nobody.
mode_bound_user() {
  if [ "$(id -u)" = 0 ]; then echo 65534; fi
}

# Prints the id of the visible window with this exact title, waiting up to
# thirty seconds for it (a loaded machine can be slow to start Qt).
wait_window() {
  local title=$1 id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no window titled '$title' came up; program output: $(cat "$logs/app.log")"
}

visible() {
  [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)" ]
}

# Waits for the program to end and sets exit_code. Not in a subshell: only
# the shell that started the program can wait for it.
exit_code=""
wait_exit() {
  for _ in $(seq 300); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid"
    fail "the program did not end; output: $(cat "$logs/app.log")"
  fi
  exit_code=0
  wait "$app_pid" || exit_code=$?
}

# Presses keys in the given window after making it the active one.
keys() {
  local id=$1
  shift
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  sleep 0.2
  xdotool key --clearmodifiers "$@"
}

# Sends keys to a window until it has gone, the program has ended or an
# "Application Error" box has come up in its place. A key pressed while a
# slow start (the sanitizer build) is still settling the focus can be lost,
# so it is pressed again, three times at most.
press_until_gone() {
  local id=$1 box
  shift
  for _ in 1 2 3; do
    keys "$id" "$@"
    for _ in $(seq 100); do
      kill -0 "$app_pid" 2>/dev/null || return 0
      xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || return 0
      box=$(xdotool search --onlyvisible --name "^Application Error\$" 2>/dev/null | head -n1 || true)
      [ -n "$box" ] && [ "$box" != "$id" ] && return 0
      sleep 0.1
    done
  done
  fail "the window stayed after pressing $* three times; output: $(cat "$logs/app.log")"
}

# Closes the started program's main window, whose save must fail: the
# Application Error box comes up, is accepted, and the exit code must be 1.
close_to_error_box() {
  main=$(wait_window "$main_title")
  press_until_gone "$main" alt+F4
  box=$(wait_window "Application Error")
  press_until_gone "$box" Return
  wait_exit
  expect_code "$exit_code" 1
}

# Starts pondera as the given user (empty: the one running the tests) and
# closes its main window, whose save must fail with "File access denied"
# naming `file`.
close_denied_save_as() {
  local user=$1 file=$2
  start_pondera "$user"
  close_to_error_box
  grep -q "File access denied\." "$logs/app.log" || fail "no 'File access denied.' in the report"
  grep -qx "pondera: $file" "$logs/app.log" || fail "the report does not name $file"
}

prefs() { printf '%s\r\n' "$@" >"$work/Prefs.ini"; }

expect_code() {
  [ "$1" = "$2" ] || fail "exit code $1, expected $2; output: $(cat "$logs/app.log")"
}

expect_prefs() {
  local want
  want=$(printf '%s\r\n' "$@")
  [ "$(cat "$work/Prefs.ini")" = "$want" ] ||
    fail "Prefs.ini is $(od -c "$work/Prefs.ini" | head -n 20), expected $(printf '%s|' "$@")"
}

# A session bus of the case's own with screen reading turned on, before the
# program starts, as a screen reader running at log-in has it. Without the
# bus or the client the case fails; it never passes unseen.
start_accessibility_bus() {
  for tool in dbus-daemon /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/packages/e2e.txt)"
  done
  /usr/bin/python3 -c "import pyatspi" 2>/dev/null || fail "pyatspi is not installed (python3-pyatspi)"
  dbus-daemon --session --nofork --print-address=3 3>"$logs/bus" >"$logs/bus.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$logs/bus" ] && break; sleep 0.1; done
  [ -s "$logs/bus" ] || fail "the session bus did not start: $(cat "$logs/bus.log")"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$logs/bus")
  export DBUS_SESSION_BUS_ADDRESS
  dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null || fail "no accessibility bus on the session bus"
}

# Waits up to 5 s for the main window to hold the keyboard; fails otherwise.
expect_main_window_active() {
  local active=""
  for _ in $(seq 50); do
    sleep 0.1
    active=$(xdotool getactivewindow getwindowname 2>/dev/null || true)
    [ "$active" = "$main_title" ] && return 0
  done
  fail "the active window is '$active', not the main window"
}

case $case_name in
  first_start)
    # No Prefs.ini: the windows at their default places, the default marks,
    # and closing writes the file.
    start_pondera
    main=$(wait_window "$main_title")
    sleep 0.5
    visible "Checklist" && fail "the checklist window is shown at start-up"
    visible "Abbrieviations" && fail "the abbreviations window is shown at start-up"
    [ -e "$work/Prefs.ini" ] && fail "Prefs.ini written before the close"
    press_until_gone "$main" alt+F4
    wait_exit
    expect_code "$exit_code" 0
    [ -f "$work/Prefs.ini" ] || fail "closing did not write Prefs.ini"
    lines=$(tr -d '\r' <"$work/Prefs.ini")
    [ "$(sed -n 2p <<<"$lines")" = "101" ] || fail "option line is '$(sed -n 2p <<<"$lines")'"
    [ "$(sed -n 3,5p <<<"$lines")" = "$(printf '142 108 193 125\n606 107 193 117\n315 210 287 179')" ] ||
      fail "window lines are '$(sed -n 3,5p <<<"$lines")'"
    [ "$(sed -n 1p <<<"$lines")" = "338 107" ] || fail "line 1 is '$(sed -n 1p <<<"$lines")'"
    [ "$(wc -l <"$work/Prefs.ini")" = 5 ] || fail "Prefs.ini does not have five lines"
    ;;

  abbreviations_saved_on)
    prefs "338 106" "111" "142 106 193 125" "606 106 193 117" "315 210 287 179"
    start_pondera
    main=$(wait_window "$main_title")
    wait_window "Abbrieviations" >/dev/null
    expect_main_window_active
    press_until_gone "$main" alt+F4
    wait_exit
    expect_code "$exit_code" 0
    [ "$(tr -d '\r' <"$work/Prefs.ini" | sed -n 2p)" = "111" ] || fail "the option line changed"
    ;;

  help_and_escape)
    # F1 opens the help on the formula's page; Esc closes the help and the
    # abbreviations window as their close boxes do: the option stays on,
    # both windows keep their places, and the close saves exactly that.
    prefs "338 106" "111" "142 106 193 125" "606 106 193 117" "320 200 287 179"
    start_pondera
    main=$(wait_window "$main_title")
    abbreviations=$(wait_window "Abbrieviations")
    keys "$main" F1
    help=$(wait_window "Help: Molar weight")
    press_until_gone "$help" Escape
    press_until_gone "$abbreviations" Escape
    visible "$main_title" || fail "Esc closed the main window"
    press_until_gone "$main" alt+F4
    wait_exit
    expect_code "$exit_code" 0
    expect_prefs "338 106" "111" "142 106 193 125" "606 106 193 117" "320 200 287 179"
    ;;

  formula_notation)
    # A formula typed with the middle dot, as the keyboard's compose or a
    # paste gives it, is read as the full stop is: the window looks exactly
    # as for CuSO4.5H2O (249.69). Fe3+ gives ERROR!, and without a hover the
    # strip marks the "+" in red and the open checklist gives the reason.
    start_pondera
    main=$(wait_window "$main_title")
    # Ctrl+A first, so that a formula typed again replaces what a slow start
    # let through.
    enter_formula() {
      xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
      sleep 0.2
      xdotool key --clearmodifiers ctrl+a
      xdotool type --delay 40 "$1"
      xdotool key Return
    }
    shot() { import -window "$1" -define png:exclude-chunks=date,time "$logs/$2.png"; }
    differing() { compare -metric AE "$logs/$1.png" "$logs/$2.png" null: 2>&1 || true; }
    red_pixels() {
      convert "$logs/$1.png" -fill black +opaque "#c00000" -fill white -opaque "#c00000" \
        -format '%[fx:round(mean*w*h)]' info:
    }
    # Runs the check given until it holds, for up to ten seconds.
    eventually() {
      for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.2
      done
      return 1
    }
    checklist=""
    for _ in 1 2 3; do
      enter_formula "CuSO4.5H2O"
      for _ in $(seq 50); do
        checklist=$(xdotool search --onlyvisible --name "^Checklist\$" 2>/dev/null | head -n1 || true)
        [ -n "$checklist" ] && break 2
        sleep 0.2
      done
    done
    [ -n "$checklist" ] || fail "CuSO4.5H2O did not bring up the checklist; output: $(cat "$logs/app.log")"
    sleep 0.5
    shot "$main" full_stop
    shot "$checklist" atoms

    looks_like_full_stop() { shot "$main" middle_dot && [ "$(differing full_stop middle_dot)" = 0 ]; }
    # xdotool types a character the keyboard lacks by mapping it to a spare
    # key for a moment; on a busy machine the program can read that key after
    # the mapping is gone, and the dot is lost. So the formula is typed again,
    # three times at most.
    for _ in 1 2 3; do
      enter_formula "CuSO4·5H2O"
      eventually looks_like_full_stop && break
    done
    looks_like_full_stop ||
      fail "CuSO4·5H2O does not look like CuSO4.5H2O ($(differing full_stop middle_dot) pixels differ)"

    enter_formula "Fe3+"
    marked() { shot "$main" charge && [ "$(red_pixels charge)" -gt 0 ]; }
    eventually marked || fail "no character is marked red on the strip after Fe3+"
    [ "$(differing full_stop charge)" != 0 ] || fail "Fe3+ looks like CuSO4.5H2O"
    explained() { shot "$checklist" reason && [ "$(differing atoms reason)" != 0 ]; }
    eventually explained || fail "the checklist did not change for Fe3+"
    ink=$(convert "$logs/reason.png" -colorspace gray -format '%[fx:minima]' info:)
    awk -v v="$ink" 'BEGIN { exit !(v < 0.5) }' || fail "the checklist holds no text after Fe3+"
    press_until_gone "$main" alt+F4
    wait_exit
    expect_code "$exit_code" 0
    ;;

  exit_menu)
    # File > Exit ends at once and writes nothing, whatever the mark says.
    prefs "338 106 7" "101" "142 106 193 125" "606 106 193 117" "315 210 287 179"
    cp "$work/Prefs.ini" "$work/before.ini"
    start_pondera
    main=$(wait_window "$main_title")
    # Should a key be lost while the start settles, the menu is closed and
    # opened again.
    for _ in 1 2 3; do
      keys "$main" alt+f
      sleep 0.3
      xdotool key e
      for _ in $(seq 50); do
        kill -0 "$app_pid" 2>/dev/null || break 2
        sleep 0.1
      done
      xdotool key Escape Escape
    done
    wait_exit
    expect_code "$exit_code" 0
    cmp -s "$work/Prefs.ini" "$work/before.ini" || fail "File > Exit changed Prefs.ini"
    ;;

  save_unchecked)
    # The extra number on line 1 would be gone had the file been written.
    prefs "338 106 7" "100" "142 106 193 125" "606 106 193 117" "315 210 287 179"
    cp "$work/Prefs.ini" "$work/before.ini"
    start_pondera
    main=$(wait_window "$main_title")
    press_until_gone "$main" alt+F4
    wait_exit
    expect_code "$exit_code" 0
    cmp -s "$work/Prefs.ini" "$work/before.ini" || fail "closing with the mark off wrote Prefs.ini"
    ;;

  reset_then_close)
    # Odd places and marks, then Options > Reset prefs and a close: the file
    # holds exactly the fixed values.
    prefs "12 34" "010" "1 2 300 200" "5 6 250 150" "7 8 287 179"
    start_pondera
    main=$(wait_window "$main_title")
    wait_window "Abbrieviations" >/dev/null
    keys "$main" alt+o
    sleep 0.3
    xdotool key r
    sleep 0.5
    press_until_gone "$main" alt+F4
    wait_exit
    expect_code "$exit_code" 0
    expect_prefs "338 106" "101" "142 106 193 125" "606 106 193 117" "315 210 287 179"
    ;;

  tools_kept)
    # Tools.ini brings the Masses window back where it was, with the ion it
    # had, among lines that make no sense and a section of some other
    # window; the main window keeps the keyboard. The close writes all of it
    # back, and Prefs.ini is what it always was.
    prefs "338 106" "101" "142 106 193 125" "606 106 193 117" "315 210 287 179"
    printf '%s\r\n' "rubbish" "[Masses]" "Place=600 420 488 368" "Ion=[M+Na]+" "Shown=1" \
      "no equals" "[Later]" "Key=text" >"$work/Tools.ini"
    start_pondera
    main=$(wait_window "$main_title")
    wait_window "Masses" >/dev/null
    expect_main_window_active
    press_until_gone "$main" alt+F4
    wait_exit
    expect_code "$exit_code" 0
    expect_prefs "338 106" "101" "142 106 193 125" "606 106 193 117" "315 210 287 179"
    want=$(printf '%s\r\n' "[Later]" "Key=text" "" "[Masses]" "Ion=[M+Na]+" "Place=600 420 488 368" "Resolution=0" \
      "Shown=1" "" "[Solutions]" "Place=150 300 648 428" "Shown=0")
    [ "$(cat "$work/Tools.ini")" = "$want" ] || fail "Tools.ini is $(od -c "$work/Tools.ini" | head -n 20)"
    ;;

  masses_window)
    # The Masses window, kept shown with [M+H]+ in Tools.ini, and our
    # isotope table beside periodic.txt: after C8H10N4O2 and Enter in the
    # main window, a screen reader hears caffeine's masses, the ion's m/z
    # and the peak list of its pattern.
    cp "$(dirname "$table")/isotopes.txt" "$work/isotopes.txt"
    printf '%s\r\n' "[Masses]" "Ion=[M+H]+" "Shown=1" >"$work/Tools.ini"
    start_accessibility_bus
    start_pondera
    main=$(wait_window "$main_title")
    wait_window "Masses" >/dev/null
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/masses_reader.py" "$main" C8H10N4O2 \
      >"$logs/heard.txt" 2>&1 || fail "the Masses window was not read: $(cat "$logs/heard.txt")"
    for line in "The formula entered last in the main window: C8H10N4O2" \
      "Monoisotopic mass: 194.080376 u" "Nominal mass: 194" \
      "Most abundant isotopologue: 194.080376 u" "Average mass: 194.19 g/mol" \
      "m/z of the ion: 195.087652" "$(printf 'm/z\tRelative intensity')" \
      "$(printf '195.087652\t100.00')" "$(printf '196.090154\t10.32')"; do
      grep -qxF "$line" "$logs/heard.txt" || fail "not heard: '$line'; heard: $(cat "$logs/heard.txt")"
    done
    press_until_gone "$main" alt+F4
    wait_exit
    expect_code "$exit_code" 0
    grep -q "^Ion=\[M+H\]+"$'\r'"\$" "$work/Tools.ini" || fail "Tools.ini lost the ion: $(cat -A "$work/Tools.ini")"
    ;;

  solutions_window)
    # Tools > Solutions by its access keys, the formula after Enter, values
    # typed with their units through the fields' access keys, and a mass
    # weighed without one: a screen reader hears the masses to weigh of the
    # hydrate and of the anhydrous salt, and why the mass weighed cannot be
    # used. Esc closes the window, the close keeps the entries in Tools.ini
    # and leaves Prefs.ini as it always was.
    prefs "338 106" "101" "142 106 193 125" "606 106 193 117" "315 210 287 179"
    start_accessibility_bus
    start_pondera
    main=$(wait_window "$main_title")
    keys "$main" C u S O 4 period 5 H 2 O Return
    keys "$main" alt+t s
    solutions=$(wait_window "Solutions")
    keys "$solutions" alt+u 9 8 space percent alt+c 0 period 1 space M alt+w 1 period 5 \
      alt+v 2 5 0 space m L
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/solutions_reader.py" >"$logs/heard.txt" 2>&1 ||
      fail "the Solutions window was not read: $(cat "$logs/heard.txt")"
    for line in "Mass to weigh: 6.370 g of CuSO4.5H2O" \
      "Mass to weigh of the anhydrous salt: 4.072 g of anhydrous CuSO4" \
      "Mass weighed: \"1.5\" needs a unit: kg, g, mg or µg"; do
      grep -qxF "$line" "$logs/heard.txt" || fail "not heard: '$line'; heard: $(cat "$logs/heard.txt")"
    done
    press_until_gone "$solutions" Escape
    visible "$main_title" || fail "Esc closed the main window"
    press_until_gone "$main" alt+F4
    wait_exit
    expect_code "$exit_code" 0
    expect_prefs "338 106" "101" "142 106 193 125" "606 106 193 117" "315 210 287 179"
    tr -d '\r' <"$work/Tools.ini" >"$logs/tools.txt"
    for line in "[Solutions]" "Concentration=0.1 M" "FinalVolume=250 mL" "Purity=98 %" "MassWeighed=1.5" \
      "Shown=0"; do
      grep -qxF "$line" "$logs/tools.txt" || fail "Tools.ini has no line '$line': $(cat "$logs/tools.txt")"
    done
    grep -q "Checklist" "$logs/tools.txt" && fail "Tools.ini keeps the uncertainty mark that was never on"
    ;;

  word_in_prefs)
    prefs "338 abc" "101" "142 106 193 125" "606 106 193 117" "315 210 287 179"
    cp "$work/Prefs.ini" "$work/before.ini"
    start_pondera
    box=$(wait_window "Application Error")
    visible "$main_title" && fail "the main window came up"
    text=$(cat "$logs/app.log")
    press_until_gone "$box" Return
    wait_exit
    expect_code "$exit_code" 1
    grep -q "Invalid numeric input\." "$logs/app.log" ||
      fail "the report does not end with the message: $text"
    grep -qx "pondera: $work/Prefs.ini, line 1" "$logs/app.log" ||
      fail "the report does not name the file and line: $text"
    cmp -s "$work/Prefs.ini" "$work/before.ini" || fail "Prefs.ini was changed"
    ;;

  unwritable_prefs)
    # A write-protected Prefs.ini in a write-protected folder.
    user=$(mode_bound_user)
    prefs "338 106" "101" "142 106 193 125" "606 106 193 117" "315 210 287 179"
    cp "$work/Prefs.ini" "$work/before.ini"
    [ -n "$user" ] && chown -R "$user:$user" "$work"
    chmod 444 "$work/Prefs.ini"
    chmod 555 "$work"
    if ${user:+setpriv --reuid=$user --regid=$user --clear-groups} \
      sh -c "test -w '$work/Prefs.ini' || test -w '$work'"; then
      fail "cannot make Prefs.ini unwritable for the test user"
    fi
    close_denied_save_as "$user" "$work/Prefs.ini"
    chmod 755 "$work"
    cmp -s "$work/Prefs.ini" "$work/before.ini" || fail "the old Prefs.ini was not kept whole"
    ;;

  prefs_link_to_special_file)
    # Prefs.ini leads to a FIFO, then to a folder: start-up takes the
    # defaults without waiting on the FIFO, and the close leaves what the
    # link leads to as it was.
    ln -s special "$work/Prefs.ini"
    for kind in fifo folder; do
      rm -rf "$work/special"
      if [ "$kind" = fifo ]; then mkfifo "$work/special"; else mkdir "$work/special"; fi
      close_denied_save_as "" "$work/special"
      if [ "$kind" = fifo ]; then
        [ -p "$work/special" ] || fail "the FIFO was replaced: $(ls -l "$work")"
      else
        [ -d "$work/special" ] && [ -z "$(ls -A "$work/special")" ] ||
          fail "the folder was replaced or written into: $(ls -lR "$work")"
      fi
      [ -L "$work/Prefs.ini" ] || fail "the link was replaced"
      leftover=$(ls -A "$work" | grep -v -x -e special -e Prefs.ini -e periodic.txt || true)
      [ -z "$leftover" ] || fail "left in the working folder: $leftover"
    done
    ;;

  stderr_closed)
    # Started with standard error closed and no XDG_RUNTIME_DIR, as some
    # launchers and cron jobs start programs, with a save that fails at the
    # close: the window comes up all the same, and the failure is reported
    # in the box.
    mkfifo "$work/special"
    ln -s special "$work/Prefs.ini"
    (cd "$work" && exec env -u XDG_RUNTIME_DIR HOME="$home" QT_QPA_PLATFORM=xcb "$pondera") \
      >"$logs/app.log" 2>&- &
    app_pid=$!
    close_to_error_box
    [ -p "$work/special" ] || fail "the FIFO was replaced"
    ;;

  prefs_link_to_device)
    # Prefs.ini leads to a device node like /dev/null's, which the user the
    # program runs as may write but not read: start-up takes the defaults,
    # and the close must leave the device as it was. Making a device node
    # needs root.
    [ "$(id -u)" = 0 ] || fail "needs root, to make a device node"
    nobody=65534
    mknod "$work/device" c 1 3 || fail "cannot make a device node"
    chmod 222 "$work/device"
    ln -s device "$work/Prefs.ini"
    chown -R "$nobody:$nobody" "$work"
    if setpriv --reuid=$nobody --regid=$nobody --clear-groups test -r "$work/Prefs.ini"; then
      fail "cannot make the device unreadable for the test user"
    fi
    close_denied_save_as $nobody "$work/device"
    [ -c "$work/device" ] && [ "$(stat -c %t,%T "$work/device")" = "1,3" ] ||
      fail "the device node was replaced: $(ls -l "$work")"
    [ -L "$work/Prefs.ini" ] || fail "the link was replaced"
    leftover=$(ls -A "$work" | grep -v -x -e device -e Prefs.ini -e periodic.txt || true)
    [ -z "$leftover" ] || fail "left in the working folder: $leftover"
    ;;

  screen_reader)
    # A real AT-SPI client on its own session bus and accessibility bus:
    # what it hears of the tree, the strip and the result after Enter.
    # Without the bus or the client the case fails; it never passes unseen.
    start_accessibility_bus
    start_pondera
    main=$(wait_window "$main_title")
    status=0
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/screen_reader.py" "$main" "$logs/heard.txt" ||
      status=$?
    [ -n "${PONDERA_HEARD:-}" ] && cp "$logs/heard.txt" "$PONDERA_HEARD"
    [ "$status" = 0 ] || fail "the screen reader heard wrong (status $status): $(cat "$logs/heard.txt")"
    grep -qx "client ran" "$logs/heard.txt" || fail "the client did not run to its end"
    press_until_gone "$main" alt+F4
    wait_exit
    expect_code "$exit_code" 0
    ;;

  *)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
