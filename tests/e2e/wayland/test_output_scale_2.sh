#!/usr/bin/env bash
# A HiDPI output: 1920 x 1080 pixels at scale 2 (960 x 540 logical). As a
# Wayland client the demo draws full screen at the output's pixels (a
# 1920 x 1080 buffer of scale 2: before, a 960 x 540 one that weston doubled),
# and --windowed draws 800 x 600 pixels in a 400 x 300 window that fits the
# screen (before, 800 x 600 logical: 1600 x 1200 pixels, cut off). XWayland
# has no such drawable: weston doubles its 960 x 540 screen, and the picture
# still sits centred between the pillars.
source "$(dirname "$0")/lib.sh"
start_weston 1920x1080 2

# asked_since SINCE: the protocol lines after line SINCE, in $ARTIFACTS/asked.log.
asked_since() { tail -n +"$(($1 + 1))" "$PROTOCOL" >"$ARTIFACTS/asked.log"; }

# session, mode ("" is plain), the picture's box (X Y W H; "*" any place, "~"
# within 2 pixels), the buffer the demo draws into (empty: not looked at).
cases=(
  "native|          |240 0 1440 1080 |1920, 1080"
  "native|--fit     |240 0 1440 1080 |1920, 1080"
  "native|--windowed|* * 800 600     |800, 600"
  "xwayland|        |~240 0 1440 1080|"
)
for case in "${cases[@]}"; do
  read_case "$case"
  buffer=$extra
  what="scale 2, $what"
  since=$(wc -l <"$PROTOCOL")
  start_demo_in "$session" --from 12 $mode
  if [[ $session == native ]]; then
    wait_picture "$png"
  else # doubled, the inset's thin frame is too faint to be found
    wait_picture "$png" any
  fi
  measure "$png"
  if [[ $x == "~"* ]]; then
    x=${x#"~"}
    for pair in "$px $x" "$py $y" "$pw $w" "$ph $h"; do
      read -r got want <<<"$pair"
      [[ $((got - want)) -ge -2 && $((got - want)) -le 2 ]] ||
        fail "$what: the picture is $pw x $ph at $px, $py, not about $w x $h at $x, $y"
    done
  else
    [[ $pw == "$w" && $ph == "$h" ]] || fail "$what: the picture is $pw x $ph, not $w x $h"
    [[ $x == "*" || ($px == "$x" && $py == "$y" && $outside -le 8) ]] ||
      fail "$what: the picture is at $px, $py (beside it $outside), not at $x, $y between black pillars"
  fi
  if [[ -n $buffer ]]; then
    asked_since "$since"
    grep -qF "set_buffer_scale(2)" "$ARTIFACTS/asked.log" ||
      fail "$what: the demo did not draw at the output's scale"
    grep -F "create_buffer(new id wl_buffer@" "$ARTIFACTS/asked.log" >"$ARTIFACTS/buffers.log" ||
      fail "$what: no buffer seen in weston's protocol log"
    grep -qF ", 0, $buffer, " "$ARTIFACTS/buffers.log" ||
      fail "$what: the demo's buffers are not $buffer: $(head -3 "$ARTIFACTS/buffers.log")"
  fi
  end_demo
done
