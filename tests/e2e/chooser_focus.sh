#!/bin/sh
# The Open and Save As choosers with a window manager, as a person uses
# them, by keyboard alone: after a message over the chooser (No to the
# replace question, a name in a folder that is not there) the chooser has
# the keyboard again and the program is not busy while it waits. "desktop"
# is GTK 3's chooser, "fallback" the layer's own (as in file_choosers.sh).
# Usage: chooser_focus.sh desktop|fallback ZORKEL
. "$(dirname "$0")/lib.sh"
MODE=$1
ZORKEL=$2
TITLE="Zorkel DeziVere0d v1.0 by Murkwin / Tolvag"
work=$(mktemp -d)
runtime=$(mktemp -d)
wm_home=$(mktemp -d)
trap 'for pid in ${APP_PID:-} ${WM_PID:-}; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$work" "$runtime" "$wm_home"' EXIT
# The window manager is a GTK program too: it starts before GTK is kept
# away from the display for the fallback run.
start_window_manager "$wm_home"
case $MODE in
  desktop) ;;
  fallback)
    export GDK_BACKEND=wayland XDG_RUNTIME_DIR="$runtime"
    unset WAYLAND_DISPLAY
    ;;
  *) fail "usage: chooser_focus.sh desktop|fallback ZORKEL" ;;
esac
pause() { sleep "$(awk "BEGIN { print 0.6 * $SLOWDOWN }")"; }
active() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
# cpu_ticks: the program's user and system time so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$APP_PID/stat"; }

printf 'kept\r\n' >"$work/old.txt"
APP_CWD=$work start_app "$ZORKEL" "$TITLE"
xdotool windowactivate --sync "$WIN"
click_du 121 83 304 172
xdotool type "new text"

# No to the replace question, then another name typed at once.
click_du 272 84 304 172  # Save file...
wait_window "Save As" >/dev/null || fail "no Save As chooser"
settle
xdotool key ctrl+a
xdotool type --delay 20 old.txt
pause
xdotool key Return
wait_window "Confirm Save As" >/dev/null || fail "no replace question"
settle
xdotool key n
window_gone "Confirm Save As" || fail "the question took no No"
settle
[ "$(until_equal "Save As" active)" = "Save As" ] ||
  fail "after No the keyboard went to '$(active)', not to the chooser"
xdotool key ctrl+a
xdotool type --delay 20 other.txt
pause
xdotool key Return
window_gone "Save As" || fail "the chooser took no name after No"
[ "$(cat "$work/old.txt")" = "$(printf 'kept\r\n')" ] || fail "No replaced old.txt"
[ "$(cat "$work/other.txt" 2>/dev/null)" = "new text" ] ||
  fail "the name typed after No did not save: $(ls "$work")"
echo "ok - $MODE: after No the chooser has the keyboard"

# A name in a folder that is not there: a message, the program idle while
# it waits, and the chooser again.
click_du 272 84 304 172
wait_window "Save As" >/dev/null || fail "no Save As chooser"
settle
xdotool key ctrl+a
xdotool type --delay 20 "$work/nowhere/x.txt"
pause
xdotool key Return
sleep 1
before=$(cpu_ticks)
sleep 2
used=$(( $(cpu_ticks) - before ))
[ "$used" -lt $((40 * SLOWDOWN)) ] ||
  fail "the program used $used ticks of CPU in 2 s while the message was up"
xdotool key Return  # the message's own button
settle
[ "$(until_equal "Save As" active)" = "Save As" ] ||
  fail "after the message the keyboard went to '$(active)', not to the chooser"
xdotool key Escape
window_gone "Save As" || fail "Escape did not close the chooser"
[ ! -e "$work/nowhere" ] || fail "a folder was made for the missing one"
echo "ok - $MODE: a missing folder is answered and the chooser goes on"

click_du 272 103 304 172  # Quit
wait_exit "$APP_PID"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
