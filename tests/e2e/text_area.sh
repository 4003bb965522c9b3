#!/bin/sh
# The text area end to end, through real X input and the X clipboard: a
# paste of tens of megabytes read back whole (other programs hand such a
# text over in increments, and so do we), a line of hundreds of kilobytes
# typed into and translated, a long line drawn where it is scrolled to,
# keystrokes into a 16 MiB line at a bounded cost, the right-click menu
# with each of its commands, dead keys and Compose, and the About box's
# read-only credits.
# Usage: text_area.sh ZORKEL ENGINE_STEPS
. "$(dirname "$0")/lib.sh"
ZORKEL=$1
STEPS=$2
TITLE="Zorkel DeziVere0d v1.0 by Murkwin / Tolvag"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

hex() { od -An -tx1 -v | tr -d ' \n'; }

alive() {
  kill -0 "$APP_PID" 2>/dev/null || fail "the program ended: $1"
}

# put_clipboard FILE: another program (xclip) holds FILE's text.
put_clipboard() {
  xclip -selection clipboard -i <"$1"
}

# text_to FILE: the text area's whole text as the clipboard gives it
# (UTF-8, LF line ends), read once a copy of at least MIN_BYTES came. The
# text area gets the focus (a click, which moves the caret) unless KEEP is
# set.
text_to() {
  printf 'none' | xclip -selection clipboard -i
  [ -n "${KEEP:-}" ] || click_du 121 83 304 172
  tries=0
  while :; do
    xdotool key ctrl+a ctrl+c
    sleep 0.5
    xclip -selection clipboard -o >"$1" 2>/dev/null || true
    size=$(wc -c <"$1")
    tries=$((tries + 1))
    if [ "$(cat "$1" | head -c 4)" != none ] && [ "$size" -ge "${MIN_BYTES:-0}" ]; then
      return 0
    fi
    [ $tries -lt $((40 * SLOWDOWN)) ] || fail "no copy of the text came"
  done
}

# expect_text TEXT WHAT: the text area holds TEXT (UTF-8, LF line ends).
expect_text() {
  text_to "$work/now.txt"
  [ "$(cat "$work/now.txt")" = "$1" ] ||
    fail "$2: the text is $(od -An -c "$work/now.txt")"
}

# cpu_ticks: the program's CPU time so far, in clock ticks.
cpu_ticks() {
  awk '{print $14 + $15}' "/proc/$APP_PID/stat"
}

# dark_pixels X Y W H: the pixels of the window's area (dialog units of the
# main template) that are not near white.
dark_pixels() {
  px=$(($1 * WIN_W / 304)); py=$(($2 * WIN_H / 172))
  pw=$(($3 * WIN_W / 304)); ph=$(($4 * WIN_H / 172))
  import -window "$WIN" "$work/shot.png"
  convert "$work/shot.png" -crop "${pw}x${ph}+${px}+${py}" +repage \
    -colorspace gray -threshold 60% -negate -format '%[fx:mean*w*h]' info: |
    cut -d. -f1
}

start_app "$ZORKEL" "$TITLE"
click_du 121 83 304 172

# ---- Dead keys and Compose, as in other X programs ----
# First, before xdotool remaps keys to type other text.
xdotool key dead_acute e dead_circumflex o Multi_key o e
expect_text "$(printf '\303\251\303\264\305\223')" "dead keys and Compose"
echo "ok - dead keys and Compose sequences type their characters"


# ---- A paste of tens of megabytes, and a copy of it, whole ----
yes 'Zorkel \303\251crit v\303\256te, tr\303\250s v\303\256te !' 2>/dev/null |
  head -n 320000 >"$work/big.txt"
put_clipboard "$work/big.txt"
xdotool key ctrl+v
MIN_BYTES=$(wc -c <"$work/big.txt") text_to "$work/back.txt"
alive "after the paste"
cmp -s "$work/big.txt" "$work/back.txt" ||
  fail "the text read back differs from the $(wc -c <"$work/big.txt")-byte paste"
echo "ok - a paste of $(wc -c <"$work/big.txt") bytes is read back whole"

# ---- A line of hundreds of kilobytes, typed into and translated ----
click_du 121 163 304 172  # Clear
yes zorkel 2>/dev/null | head -n 50000 | tr -d '\n' >"$work/line.txt"
click_du 121 83 304 172
put_clipboard "$work/line.txt"
xdotool key ctrl+v
settle
xdotool key ctrl+End
xdotool type --delay 40 'ABC'
cat "$work/line.txt" >"$work/typed.txt"
printf 'ABC' >>"$work/typed.txt"
MIN_BYTES=$(wc -c <"$work/typed.txt") text_to "$work/back.txt"
cmp -s "$work/typed.txt" "$work/back.txt" || fail "typing at the end of a long line"
click_du 272 63 304 172  # Translate !
settle
alive "after Translate on a long line"
# Windows-1252 bytes from the clipboard's UTF-8.
MIN_BYTES=1 text_to "$work/back.txt"
got=$(iconv -f UTF-8 -t WINDOWS-1252 <"$work/back.txt" | hex)
# The first Translate of the run: the engine from process start.
expected=$("$STEPS" "rh:@$work/typed.txt")
[ "$got" = "$expected" ] || fail "a translated long line differs from the engine's bytes"
echo "ok - a line of $(wc -c <"$work/typed.txt") bytes is typed into and translated"

# ---- A long line is drawn where it is scrolled to ----
click_du 121 163 304 172  # Clear
settle
click_du 121 83 304 172
empty=$(dark_pixels 8 9 210 130)
yes x 2>/dev/null | head -n 6000 | tr -d '\n' >"$work/six.txt"
put_clipboard "$work/six.txt"
xdotool key ctrl+v ctrl+Home
settle
start=$(dark_pixels 8 9 210 130)
xdotool key End
settle
end=$(dark_pixels 8 9 210 130)
[ "$start" -gt $((empty + 150)) ] && [ "$end" -gt $((empty + 150)) ] ||
  fail "a line of 6000 characters is not drawn (dark pixels: empty $empty, start $start, end $end)"
echo "ok - a line of 6000 characters is drawn at its start and at its end"

# ---- Keystrokes into a 16 MiB line ----
click_du 121 163 304 172  # Clear
settle
yes abcdefgh 2>/dev/null | head -c 16777216 | tr -d '\n' >"$work/huge.txt"
click_du 121 83 304 172
put_clipboard "$work/huge.txt"
xdotool key ctrl+v
MIN_BYTES=$(wc -c <"$work/huge.txt") text_to "$work/back.txt"
settle
before=$(cpu_ticks)
xdotool key ctrl+End
xdotool type --delay 30 'the end of a very long line'
xdotool key ctrl+Home
xdotool type --delay 30 'and its start'
settle
after=$(cpu_ticks)
alive "after typing into a 16 MiB line"
# Forty keys: the old text area took seconds of CPU for each.
[ $((after - before)) -lt $((200 * SLOWDOWN)) ] ||
  fail "forty keys into a 16 MiB line took $((after - before)) ticks of CPU"
MIN_BYTES=$(( $(wc -c <"$work/huge.txt") + 40 )) text_to "$work/back.txt"
[ "$(head -c 13 "$work/back.txt")" = "and its start" ] &&
  [ "$(tail -c 27 "$work/back.txt")" = "the end of a very long line" ] ||
  fail "the keys typed into a 16 MiB line are not where they were typed"
echo "ok - forty keys into a 16 MiB line took $((after - before)) ticks of CPU"

# ---- The right-click menu ----
click_du 121 163 304 172  # Clear
settle
click_du 121 83 304 172
xdotool type --delay 30 'hello world'
# menu N: opens the menu at the pointer and chooses its Nth active item.
menu() {
  xdotool click 3
  settle
  i=0
  while [ $i -lt "$1" ]; do
    xdotool key Down
    i=$((i + 1))
  done
  xdotool key Return
  settle
}
expect_clipboard() {
  [ "$(read_clipboard)" = "$1" ] || fail "$2: the clipboard holds '$(read_clipboard)'"
}
printf 'ZZ' | xclip -selection clipboard -i
xdotool key ctrl+End ctrl+shift+Left
# Undo, Cut, Copy, Paste, Delete, Select All: all active.
menu 3
expect_clipboard world "Copy"
xdotool key ctrl+End ctrl+shift+Left
menu 2
expect_clipboard world "Cut"
xdotool key ctrl+End
menu 1
expect_text "hello world" "Undo"
printf 'ZZ' | xclip -selection clipboard -i
xdotool key ctrl+Home ctrl+shift+Right
menu 4
expect_text "ZZworld" "Paste"
xdotool key ctrl+End shift+Left shift+Left shift+Left shift+Left shift+Left
menu 5
expect_text "ZZ" "Delete"
# Nothing selected: Undo, Paste and Select All are the active items.
xdotool key ctrl+End
printf 'other' | xclip -selection clipboard -i
menu 3
xdotool key ctrl+c
settle
expect_clipboard ZZ "Select All"
echo "ok - the right-click menu's Undo, Cut, Copy, Paste, Delete and Select All"

# ---- The primary selection, both ways ----
xdotool key ctrl+a
settle
[ "$(xclip -o -selection primary 2>/dev/null)" = ZZ ] ||
  fail "the selection is not the primary selection: '$(xclip -o -selection primary 2>/dev/null)'"
printf 'PRIM' | xclip -selection primary -i
click_du 121 83 304 172
xdotool click 2
settle
expect_text "ZZPRIM" "a middle click pastes the primary selection at the pointer"
echo "ok - the primary selection goes out when selected and comes in with the middle button"

# The About box's credits: read-only, with Copy and Select All.
click_du 272 124 304 172  # About...
box=$(wait_window "About...") || fail "no About box"
WIN=$box
read_geometry
click_du 90 60 179 119  # the credits
# Nothing selected: Select All is the only active item.
menu 1
xdotool key ctrl+c
settle
read_clipboard | grep -q "For any other information, you can contact me" ||
  fail "Select All and Copy in the credits gave '$(read_clipboard)'"
# Now Copy is active too, before Select All.
printf 'other' | xclip -selection clipboard -i
menu 1
read_clipboard | grep -q "^-> " || fail "Copy in the credits gave '$(read_clipboard)'"
xdotool key Escape
window_gone "About..." || fail "Escape left the About box open"
echo "ok - the credits offer Copy and Select All"

alive "at the end"
kill "$APP_PID"
