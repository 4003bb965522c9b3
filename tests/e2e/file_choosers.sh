#!/bin/sh
# The Open and Save As choosers end to end through real X input, with either
# chooser: "desktop" is GTK 3's, "fallback" the layer's own, which the
# program shows when GTK cannot start (here: GDK is asked for a Wayland
# display that is not there, as on a desktop set up for one). Each run checks
# that the chooser meant is the one shown, centred over the main window;
# names and absolute paths typed over a selection or into an emptied field;
# No to the replace question keeping the chooser and the name; a missing file
# and a missing folder answered while the Open chooser stays open (GTK's
# chooser answers a missing folder itself); and, after
# the whole session, a home folder holding nothing of the program's own.
# Usage: file_choosers.sh desktop|fallback ZORKEL ENGINE_STEPS
. "$(dirname "$0")/lib.sh"
MODE=$1
ZORKEL=$2
STEPS=$3
TITLE="Zorkel DeziVere0d v1.0 by Murkwin / Tolvag"
work=$(mktemp -d)
runtime=$(mktemp -d)
# A failed step leaves no program (and no chooser) behind for the next run.
trap '[ -z "${APP_PID:-}" ] || kill -9 "$APP_PID" 2>/dev/null || true
  rm -rf "$work" "$runtime"' EXIT

# Keys are typed fast: GTK's Open field would complete a folder name inside
# the field while it is typed, and a key overtaking the completion would be
# mixed into it ("/tmp/mp/...").
TYPE_DELAY=20
case $MODE in
  desktop)
    ldconfig -p | grep -q 'libgtk-3\.so\.0 ' ||
      fail "GTK 3 is not installed (make test installs libgtk-3-0)"
    ;;
  fallback)
    export GDK_BACKEND=wayland XDG_RUNTIME_DIR="$runtime"
    unset WAYLAND_DISPLAY
    ;;
  *) fail "usage: file_choosers.sh desktop|fallback ZORKEL ENGINE_STEPS" ;;
esac

hex() { od -An -tx1 -v | tr -d ' \n'; }
pause() { sleep "$(awk "BEGIN { print 0.6 * $SLOWDOWN }")"; }

# visible TITLE: how many visible windows have that title.
visible() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l
}

# until_count TITLE N: waits until N windows titled TITLE are visible.
until_count() {
  [ "$(until_equal "$2" visible "$1")" = "$2" ] ||
    fail "expected $2 visible windows titled '$1', saw $(visible "$1")"
}

# open_chooser TITLE: waits for the chooser, checks that it is the one this
# run is about and that it is centred over the main window, and puts the
# pointer over it (keys go to the window under the pointer).
open_chooser() {
  chooser=$(wait_window "$1") || fail "no '$1' chooser"
  settle
  if xprop -id "$chooser" | grep -q '^_GTK_'; then shown=desktop; else shown=fallback; fi
  [ "$shown" = "$MODE" ] || fail "the $shown chooser was shown, not the $MODE one"
  eval "$(xdotool getwindowgeometry --shell "$WIN" | sed 's/^/MAIN_/')"
  eval "$(xdotool getwindowgeometry --shell "$chooser")"
  dx=$(( (X + WIDTH / 2) - (MAIN_X + MAIN_WIDTH / 2) ))
  dy=$(( (Y + HEIGHT / 2) - (MAIN_Y + MAIN_HEIGHT / 2) ))
  [ "${dx#-}" -le 20 ] && [ "${dy#-}" -le 20 ] ||
    fail "the '$1' chooser is not centred over the main window ($dx, $dy off)"
  xdotool mousemove --window "$chooser" $((WIDTH / 2)) 10
  pause
}

# type_name TEXT: types TEXT, waits as a person would, and presses Enter.
# (GTK's name field ignores an Enter that follows the typing at once.)
type_name() {
  xdotool type --delay "$TYPE_DELAY" "$1"
  pause
  xdotool key Return
  settle
}

# over_box TITLE: puts the pointer over the message box titled TITLE (keys
# go to the window under the pointer): of the windows with that title, the
# smallest, since the chooser may share it.
over_box() {
  box=""
  box_area=""
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/BOX_/')"
    area=$((BOX_WIDTH * BOX_HEIGHT))
    if [ -z "$box" ] || [ "$area" -lt "$box_area" ]; then
      box=$id
      box_area=$area
    fi
  done
  [ -n "$box" ] || fail "no message box titled '$1'"
  xdotool mousemove --window "$box" 10 10
  settle
}

# message_over_chooser: the visible windows made transient for the chooser
# (a message over it), one id a line; messages_over_chooser: how many.
message_over_chooser() {
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null |
      grep -q "# $(printf '0x%x' "$chooser")\$" && echo "$id"
  done
  return 0
}
messages_over_chooser() { message_over_chooser | wc -l; }

# answer_no: answers No to the replace question, with its underlined letter.
answer_no() {
  over_box 'Confirm Save As'
  xdotool key n
  settle
  [ "$(visible 'Confirm Save As')" = 0 ] || fail "the question took no No"
}

# dismiss_box TITLE: closes a message box with Enter.
dismiss_box() {
  over_box "$1"
  xdotool key Return
  settle
}

closed() { window_gone "$1" || fail "the '$1' chooser stayed open"; settle; }

printf 'Line one\r\nline two, with caf\351\r\n' >"$work/in.txt"
mkdir "$work/sub" "$work/filter"
printf 'upper' >"$work/filter/A.TXT"
printf 'markdown' >"$work/filter/z.md"
APP_CWD=$work start_app "$ZORKEL" "$TITLE"
# Away from the screen's edges, so that a chooser centred over the main
# window is not pushed back onto the screen.
xdotool windowmove "$WIN" 374 361
settle

# Load with a typed absolute path.
click_du 272 43 304 172  # Load file...
open_chooser "Open"
type_name "$work/in.txt"
closed "Open"

# Save As: a name typed over the selected proposal (Ctrl+A).
click_du 272 84 304 172  # Save file...
open_chooser "Save As"
xdotool type --delay "$TYPE_DELAY" "draft"
xdotool key ctrl+a
type_name "quux.txt"
closed "Save As"
[ "$(hex <"$work/quux.txt" 2>/dev/null)" = "$(hex <"$work/in.txt")" ] ||
  fail "the typed name did not save the loaded text to quux.txt: $(ls "$work")"
echo "ok - $MODE: a name typed over the selection, and a typed path to load"

# Save As: an absolute path typed into an emptied field.
click_du 272 84 304 172
open_chooser "Save As"
xdotool type --delay "$TYPE_DELAY" "draft"
xdotool key ctrl+a BackSpace
type_name "$work/sub/abs.txt"
closed "Save As"
[ "$(hex <"$work/sub/abs.txt" 2>/dev/null)" = "$(hex <"$work/in.txt")" ] ||
  fail "the typed absolute path did not save: $(ls "$work" "$work/sub")"
echo "ok - $MODE: an absolute path typed into an emptied field"

# No to the replace question: the chooser stays with the name, the file is
# kept; Enter again and Yes replaces it.
click_du 272 63 304 172  # Translate !
translated=$("$STEPS" "rh:$(hex <"$work/in.txt")")
click_du 272 84 304 172
open_chooser "Save As"
xdotool key ctrl+a
type_name "quux.txt"
wait_window "Confirm Save As" >/dev/null || fail "no replace question"
answer_no
until_count "Save As" 1
[ "$(hex <"$work/quux.txt")" = "$(hex <"$work/in.txt")" ] ||
  fail "No changed quux.txt"
xdotool mousemove --window "$chooser" $((WIDTH / 2)) 10
settle
xdotool key Return  # the name is still there
wait_window "Confirm Save As" >/dev/null ||
  fail "the chooser lost the name after No"
over_box "Confirm Save As"
xdotool key Return  # Yes, the default
window_gone "Confirm Save As" || fail "the question stayed"
closed "Save As"
[ "$(hex <"$work/quux.txt")" = "$translated" ] ||
  fail "Yes did not replace quux.txt with the translated text"
echo "ok - $MODE: No keeps the chooser and the name, Yes replaces"

# A missing file, then a missing folder, answered while Open stays open.
click_du 272 43 304 172
open_chooser "Open"
type_name "$work/missing.txt"
until_count "Open" 2  # the chooser and the message
dismiss_box "Open"
until_count "Open" 1
xdotool mousemove --window "$chooser" $((WIDTH / 2)) 10
settle
xdotool key ctrl+a
type_name "$work/nowhere/in.txt"
if [ "$MODE" = desktop ]; then
  # GTK's chooser checks a typed folder itself and answers in a window of
  # its own, without a title, over the chooser.
  [ "$(until_equal 1 messages_over_chooser)" = 1 ] ||
    fail "no message over the chooser for a missing folder"
  xdotool mousemove --window "$(message_over_chooser)" 10 10
  settle
  xdotool key Return
  [ "$(until_equal 0 messages_over_chooser)" = 0 ] ||
    fail "the message over the chooser stayed"
else
  until_count "Open" 2
  dismiss_box "Open"
fi
until_count "Open" 1
xdotool mousemove --window "$chooser" $((WIDTH / 2)) 10
settle
xdotool key Escape
closed "Open"
echo "ok - $MODE: a missing file and a missing folder answered in the open chooser"

# The filter shows *.txt whatever the case and nothing else: in a folder
# holding A.TXT and z.md, the last name the layer's own list offers under
# "Fichiers TXT (*.txt)" is A.TXT (z.md would come after it). The folder is
# opened by typing its name.
if [ "$MODE" = fallback ]; then
  click_du 272 43 304 172
  open_chooser "Open"
  type_name "filter"
  xdotool mousemove --window "$chooser" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
  settle
  xdotool key Down Down Down Down Return
  closed "Open"
  click_du 272 84 304 172
  open_chooser "Save As"
  type_name "last.txt"
  closed "Save As"
  [ "$(cat "$work/last.txt")" = upper ] ||
    fail "the last name under *.txt was not A.TXT: loaded '$(cat "$work/last.txt")'"
  echo "ok - $MODE: *.txt lists A.TXT and not z.md"
fi

click_du 272 103 304 172  # Quit
wait_exit "$APP_PID"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"

# The home folder: nothing of the program's or FLTK's; GTK's recent-files
# list (and the empty folders GTK makes for it and its bookmarks) only with
# GTK's chooser.
left=$(cd "$app_home" && find . -mindepth 1 ! -name stdout ! -name stderr |
  sort | tr '\n' ' ')
case $MODE in
  desktop)
    files=$(cd "$app_home" && find . -type f ! -name stdout ! -name stderr \
      ! -path ./.local/share/recently-used.xbel)
    [ -z "$files" ] || fail "the session left files in the home folder: $files"
    ;;
  fallback)
    [ -z "$left" ] || fail "the session left in the home folder: $left"
    ;;
esac
echo "ok - $MODE: the home folder holds nothing of the program's own ($left)"
rm -rf "$app_home"
