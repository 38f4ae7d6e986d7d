#!/usr/bin/env bash
# The demo on a 1920 x 1080 Wayland output (weston), as a Wayland client and
# through XWayland. Plain and --fit: the 4:3 picture, 1440 x 1080, centred
# between black pillars of 240 pixels, with its inset; plain says in one line
# that the display cannot really switch (it used to stretch the picture over
# the output natively, and to become an 800 x 600 window under XWayland).
# --windowed: an 800 x 600 picture. Escape ends every run with 0.
source "$(dirname "$0")/lib.sh"
start_weston 1920x1080 1

notSwitched() { echo "palovire: the display cannot really switch to 800 x 600 ($1); playing full screen at its own size, as --fit does"; }

# session, mode ("" is plain), the picture's box (X Y W H; "*" any place),
# the name the line gives the display (empty: no such line).
cases=(
  "native|         |240 0 1440 1080|Wayland"
  "native|--fit    |240 0 1440 1080|"
  "native|--windowed|* * 800 600   |"
  "xwayland|       |240 0 1440 1080|XWayland"
  "xwayland|--fit  |240 0 1440 1080|"
  "xwayland|--windowed|* * 800 600 |"
)
for case in "${cases[@]}"; do
  read_case "$case"
  named=$extra
  # At 12 s: the rippling sphere, with the inset.
  start_demo_in "$session" --from 12 $mode
  wait_picture "$png"
  measure "$png"
  [[ $pw == "$w" && $ph == "$h" ]] || fail "$what: the picture is $pw x $ph, not $w x $h"
  [[ $x == "*" || ($px == "$x" && $py == "$y") ]] || fail "$what: the picture is at $px, $py, not $x, $y"
  [[ $x == "*" || $outside -le 8 ]] || fail "$what: the pillars are not black ($outside)"
  end_demo
  lines=$(grep -cF "cannot really switch" "$DEMO_LOG" || true)
  if [[ -n $named ]]; then
    [[ $lines -eq 1 ]] && grep -qxF "$(notSwitched "$named")" "$DEMO_LOG" ||
      fail "$what: not one line saying the display keeps its mode: $(cat "$DEMO_LOG")"
  else
    [[ $lines -eq 0 ]] || fail "$what: says the display cannot switch: $(cat "$DEMO_LOG")"
  fi
done
