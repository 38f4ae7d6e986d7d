#!/usr/bin/env bash
# --fit: full screen at the display's own size, no mode switch. On 1280 x 720
# the picture is 960 x 720 with black pillars of 160 pixels either side; on
# 1024 x 768, a 4:3 screen, it fills the screen.
source "$(dirname "$0")/lib.sh"

# column_bars PNG X: how many of the top 80 rows of column X are the bars'.
column_bars() { bar_rows "$1" "$2" 80; }

# screen SIZE: the demo with --fit on a screen of SIZE; leaves $ARTIFACTS/SIZE.png.
screen() {
  start_screen "$1"
  start_demo --fit
  id=$(wait_window "Palovire Demo")
  # The first pictures come late on a loaded machine: wait up to 10 s for
  # the bars in the middle column, then look at that screenshot.
  local middle=$(($(cut -dx -f1 <<<"$1") / 2))
  for _ in $(seq 20); do
    sleep 0.5
    screenshot "$ARTIFACTS/$1.png"
    [[ $(column_bars "$ARTIFACTS/$1.png" $middle) -ge 70 ]] && break
  done
  [[ $(xdpyinfo | awk '/dimensions:/{print $2}') == "$1" ]] || fail "the display's mode changed"
  press "$id" Escape
  wait_exit 10
  [[ $DEMO_EXIT -eq 0 ]] || fail "$1: exit code $DEMO_EXIT: $(cat "$DEMO_LOG")"
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  pids=()
}

screen 1280x720
shot=$ARTIFACTS/1280x720.png
all_black "$shot" 160x720+0+0 || fail "1280x720: the left pillar is not black"
all_black "$shot" 160x720+1120+0 || fail "1280x720: the right pillar is not black"
for x in 160 640 1119; do
  [[ $(column_bars "$shot" $x) -ge 70 ]] || fail "1280x720: no bar at the top of column $x"
done
# The top bar is 1.5 / 10 of the height: 108 rows of 720.
[[ $(column_bars "$shot" 400) -ge 78 ]] || fail "1280x720: the bar is not scaled to 108 rows"

screen 1024x768
shot=$ARTIFACTS/1024x768.png
for x in 0 512 1023; do
  [[ $(column_bars "$shot" $x) -ge 70 ]] || fail "1024x768: no bar at the top of column $x"
done
note "--fit: 960 x 720 between 160-pixel black pillars on 1280 x 720; the whole of 1024 x 768"
