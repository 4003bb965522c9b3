#!/bin/sh
# Writes PNGs of the Open and Save As choosers, each with the desktop's
# chooser (GTK 3) and with the layer's own (GTK kept from starting), over the
# main window, framed by a window manager (xfwm4, run here on the display
# given, in a session bus of its own).
# Usage: chooser_screenshots.sh ZORKEL OUT_DIR
. "$(dirname "$0")/lib.sh"
ZORKEL=$1
OUT=$2
TITLE="Zorkel DeziVere0d v1.0 by Murkwin / Tolvag"
work=$(mktemp -d)
wm_home=$(mktemp -d)
runtime=$(mktemp -d)
trap 'for pid in ${APP_PID:-} ${WM_PID:-}; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work" "$wm_home" "$runtime"' EXIT

start_window_manager "$wm_home"

mkdir -p "$OUT" "$work/drafts"
printf 'Hello world\r\n' >"$work/notes.txt"
printf 'Dear friend\r\n' >"$work/LETTER.TXT"
printf 'Roses are red\r\n' >"$work/poem.txt"
printf '# not a text file\n' >"$work/readme.md"

# cancel TITLE: Escape until the chooser is gone (in GTK's Open chooser the
# first one closes the name field).
cancel() {
  for _ in 1 2 3; do
    xdotool key Escape
    window_gone "$1" && return 0
  done
  fail "the $1 chooser stayed"
}


for chooser in desktop fallback; do
  if [ $chooser = fallback ]; then
    export GDK_BACKEND=wayland XDG_RUNTIME_DIR="$runtime"
    suffix=-fallback
  fi
  APP_CWD=$work start_app "$ZORKEL" "$TITLE"
  click_du 121 83 304 172
  xdotool type --delay 10 'Hello world, this is Zorkel.'
  click_du 272 43 304 172  # Load file...
  shoot "Open" "$OUT/open-dialog${suffix:-}.png"
  cancel "Open"
  click_du 272 84 304 172  # Save file...
  chooser=$(wait_window "Save As") || fail "no Save As chooser"
  xdotool mousemove --window "$chooser" 200 10
  sleep 0.5
  xdotool type --delay 30 "leet.txt"
  shoot "Save As" "$OUT/save-dialog${suffix:-}.png"
  cancel "Save As"
  click_du 272 103 304 172  # Quit
  wait_exit "$APP_PID"
  rm -rf "$app_home"
done
