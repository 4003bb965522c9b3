#!/bin/sh
# The window at the screen's resolution as other X programs read it (the
# Xft.dpi resource, 96 when it is absent): at 96, 144 and 192 dots per inch
# the main window's size and the About box's grow in proportion, since the
# dialog font's size follows the resolution and the layout follows the font
# through dialog units.
# Usage: resolution.sh ZORKEL
. "$(dirname "$0")/lib.sh"
ZORKEL=$1
TITLE="Zorkel DeziVere0d v1.0 by Murkwin / Tolvag"
trap 'xprop -root -remove RESOURCE_MANAGER 2>/dev/null || true' EXIT

# size_at DPI: the main window's width and height at that resolution.
size_at() {
  if [ "$1" = none ]; then
    xprop -root -remove RESOURCE_MANAGER 2>/dev/null || true
  else
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$1
"
  fi
  start_app "$ZORKEL" "$TITLE"
  size="$WIN_W $WIN_H"
  click_du 272 124 304 172  # About...
  box=$(wait_window "About...") || fail "no About box at $1"
  eval "$(xdotool getwindowgeometry --shell "$box" | sed 's/^/BOX_/')"
  size="$size $BOX_WIDTH $BOX_HEIGHT"
  kill "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
  echo "$size"
}

set -- $(size_at none)
base_w=$1 base_h=$2 base_bw=$3 base_bh=$4
echo "# at 96 dpi (no resource): main $base_w x $base_h, About $base_bw x $base_bh"
for dpi in 96 144 192; do
  set -- $(size_at $dpi)
  echo "# at $dpi dpi: main $1 x $2, About $3 x $4"
  # In proportion, within what rounding the font's pixel size allows.
  for pair in "$1 $base_w" "$2 $base_h" "$3 $base_bw" "$4 $base_bh"; do
    set -- $pair
    ratio=$(( 100 * $1 / $2 ))
    expected=$(( 100 * dpi / 96 ))
    [ $ratio -ge $((expected * 85 / 100)) ] && [ $ratio -le $((expected * 115 / 100)) ] ||
      fail "at $dpi dpi a size is $ratio% of the 96 dpi one, expected about $expected%"
  done
  echo "ok - at $dpi dpi the windows are about $expected% of their 96 dpi size"
done
