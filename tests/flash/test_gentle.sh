#!/usr/bin/env bash
# The gentle version (--gentle) as flashcheck measures it in 10-degree
# fields at 60 fps: no failure and no extended flashing where the demo
# flashes, the logo's flips against the first white flash (0-8 s) and the
# torus between the second and third (22.5-32.5 s). docs/flashes.md has
# the whole run's table.
source "$(dirname "$0")/lib.sh"
DEMO=${2:?usage: $0 path/to/flashcheck path/to/palovire}
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed (scripts/deps.sh test)"; exit 77; }
unset DISPLAY WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy

# part NAME FROM TO: a gentle 60 fps capture of FROM to TO s, which must pass
# with no warning.
part() {
  local status=0
  timeout 900 "$DEMO" --capture "$WORK/$1" --gentle --fps 60 --from "$2" --to "$3" \
    >"$WORK/$1.log" 2>&1 || status=$?
  [[ $status -eq 0 && -s $WORK/$1/demo.mp4 ]] || fail "capture $1: exit $status: $(tail -3 "$WORK/$1.log")"
  check 0 "$1" --start "$2" "$WORK/$1/demo.mp4"
  echo "--- gentle $1 ($2 to $3 s)"
  sed -n '/^failures/,$p' "$WORK/$1.out"
  ! grep -q '^warnings' "$WORK/$1.out" || fail "gentle $1: extended flashing: $(cat "$WORK/$1.out")"
}

part logo 0 8
part twirl 22.5 32.5
echo "the gentle version: no failure and no warning"
