#!/bin/sh
# Writes PNGs of the program's own windows, framed by a window manager
# (xfwm4): the main window with a translated sample text (OUT.png), the same
# at 192 dots per inch, the About box, and the question before a file is
# replaced, beside OUT.png.
# Usage: screenshot.sh ZORKEL OUT.png
. "$(dirname "$0")/lib.sh"
ZORKEL=$1
OUT=$2
DIR=$(dirname "$OUT")
TITLE="Zorkel DeziVere0d v1.0 by Murkwin / Tolvag"
work=$(mktemp -d)
wm_home=$(mktemp -d)
trap 'for pid in ${APP_PID:-} ${WM_PID:-}; do kill "$pid" 2>/dev/null || true; done
  xprop -root -remove RESOURCE_MANAGER 2>/dev/null || true
  rm -rf "$work" "$wm_home"' EXIT
start_window_manager "$wm_home"
mkdir -p "$DIR"
printf 'old\r\n' >"$work/notes.txt"

# sample_text: types a text and translates it.
sample_text() {
  click_du 121 83 304 172
  xdotool type --delay 10 'Hello world, this is Zorkel.'
  xdotool key Return
  xdotool type --delay 10 'Leet writing since 1998!'
  settle
  click_du 272 63 304 172
  xdotool mousemove --window "$WIN" 0 0
  settle
}

APP_CWD=$work start_app "$ZORKEL" "$TITLE"
sample_text
shoot "$TITLE" "$OUT"
click_du 272 124 304 172  # About...
shoot "About..." "$DIR/about-box.png"
xdotool key Escape
window_gone "About..." || fail "the About box stayed"
# Save over a file that is there: the question before replacing it.
click_du 272 84 304 172  # Save file...
chooser=$(wait_window "Save As") || fail "no Save As chooser"
eval "$(xdotool getwindowgeometry --shell "$chooser")"
xdotool mousemove --window "$chooser" $((WIDTH / 2)) 10
sleep 0.6
xdotool key ctrl+a
xdotool type --delay 20 notes.txt
sleep 0.6
xdotool key Return
shoot "Confirm Save As" "$DIR/message-box.png"
box=$(wait_window "Confirm Save As")
xdotool mousemove --window "$box" 10 10
xdotool key n
settle
for _ in 1 2 3; do
  xdotool key Escape
  window_gone "Save As" && break
done
click_du 272 103 304 172  # Quit
wait_exit "$APP_PID"

xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192
"
APP_CWD=$work start_app "$ZORKEL" "$TITLE"
sample_text
shoot "$TITLE" "$DIR/screenshot-192dpi.png"
click_du 272 103 304 172  # Quit
wait_exit "$APP_PID"
