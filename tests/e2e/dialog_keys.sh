#!/bin/sh
# The dialog manager's keys end to end, through real X input: Tab to "Quit"
# and Enter ends the program with 0 (Enter presses the push button that has
# the focus, not "Translate !"); Tab to "Load file..." and Enter opens the
# Open dialog; a message box, centred over the main window, closed with
# Enter; the window's icon name is its caption.
# Usage: dialog_keys.sh ZORKEL
. "$(dirname "$0")/lib.sh"
ZORKEL=$1
TITLE="Zorkel DeziVere0d v1.0 by Murkwin / Tolvag"

# tab N: N presses of Tab from the text area, which has the focus at start.
tab() {
  i=0
  while [ $i -lt "$1" ]; do
    xdotool key Tab
    i=$((i + 1))
  done
  settle
}

# The tab order: the text area, Rand mode, Hard mode, Load file...,
# Translate !, Save file..., Quit, About..., Clear.
start_app "$ZORKEL" "$TITLE"
# The icon name is the whole caption.
for property in WM_ICON_NAME _NET_WM_ICON_NAME; do
  xprop -id "$WIN" "$property" | grep -qF "\"$TITLE\"" ||
    fail "$property is $(xprop -id "$WIN" "$property")"
done
xdotool mousemove --window "$WIN" 5 5
xdotool type --delay 20 'kept'
tab 6
xdotool key Return
wait_exit "$APP_PID"
[ "$EXIT_STATUS" = 0 ] || fail "Tab to Quit and Enter: exit status $EXIT_STATUS"
echo "ok - Tab to Quit and Enter ends the program with 0"

start_app "$ZORKEL" "$TITLE"
xdotool mousemove --window "$WIN" 5 5
tab 3
xdotool key Return
chooser=$(wait_window "Open") || fail "Tab to Load file... and Enter opened no Open dialog"
echo "ok - Tab to Load file... and Enter opens the Open dialog"

# A device is no text file: Load answers with a message box (OK alone),
# which Enter closes.
eval "$(xdotool getwindowgeometry --shell "$chooser")"
xdotool mousemove --window "$chooser" $((WIDTH / 2)) 10
sleep 0.6
xdotool type --delay 20 /dev/null
sleep 0.6
xdotool key Return
box=$(wait_window "Zorkel") || fail "no message box about /dev/null"
# Centred over the main window, not under the pointer.
eval "$(xdotool getwindowgeometry --shell "$WIN" | sed 's/^/MAIN_/')"
eval "$(xdotool getwindowgeometry --shell "$box" | sed 's/^/BOX_/')"
dx=$(( (BOX_X + BOX_WIDTH / 2) - (MAIN_X + MAIN_WIDTH / 2) ))
dy=$(( (BOX_Y + BOX_HEIGHT / 2) - (MAIN_Y + MAIN_HEIGHT / 2) ))
[ "${dx#-}" -le 20 ] && [ "${dy#-}" -le 20 ] ||
  fail "the message box is not centred over the main window ($dx, $dy off)"
xdotool mousemove --window "$box" 10 10
settle
xdotool key Return
window_gone "Zorkel" || fail "Enter left the message box open"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
echo "ok - a message box is closed with Enter"

# Escape never closes the main window.
xdotool mousemove --window "$WIN" 5 5
xdotool key Escape
settle
kill -0 "$APP_PID" 2>/dev/null || fail "Escape ended the program"
click_du 272 103 304 172  # Quit
wait_exit "$APP_PID"
[ "$EXIT_STATUS" = 0 ] || fail "Quit: exit status $EXIT_STATUS"
