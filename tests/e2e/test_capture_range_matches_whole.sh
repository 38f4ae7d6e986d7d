#!/usr/bin/env bash
# A capture of a range costs only its own frames (the passes before it run
# without drawing, as a seek runs them) and its frames are byte for byte the
# same frames of a whole capture: PNG frames, and the decoded frames of
# --lossless. One case a row: the range's first frame, at 4 frames a second
# (frame 4 t is time t), two frames each. The row at 16 fps is the logo's
# beat held over from the pass before the range: a beat at 0.1875 s still
# shows at 0.25 s, which no rate of 10 or fewer passes a second carries.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY
command -v ffprobe >/dev/null || fail "ffmpeg and ffprobe are needed (scripts/deps.sh test)"

# first frame, frames a second, what it shows
cases=(
  "0 4 the first frame"
  "10 4 inside slot 1, the logo on black"
  "28 4 the flash at 7 s, slot 2's first frame"
  "29 4 slot 3's first frame, the wave"
  "60 4 inside the wave, with the inset"
  "92 4 the flash at 23 s, slot 4's first frame"
  "93 4 slot 5's first frame, the twirl"
  "110 4 inside the twirl, its twist carried from every pass before"
  "128 4 the flash at 32 s, slot 6's first frame"
  "129 4 slot 7's first frame, the greetings"
  "150 4 inside the greetings"
  "169 4 slot 8's first frame, the credits"
  "190 4 inside the credits"
  "216 4 the last two frames"
  "4 16 the logo's beat held from the pass before"
)
# The frames of --lossless are checked on these first frames too.
lossless=(93 216)

# seconds FRAME FPS: the frame's time as --from takes it.
seconds() { awk -v f="$1" -v r="$2" 'BEGIN { printf "%.6f", f / r }'; }
# frame_sums VIDEO: one MD5 of RGB pixels a line, one line a frame.
frame_sums() {
  ffmpeg -hide_banner -nostdin -v error -i "$1" -map 0:v -pix_fmt rgb24 -f framemd5 - |
    grep -v '^#' | awk -F, '{ print $NF }'
}
# capture NAME ARGS...: a capture into $ARTIFACTS/NAME, failing the test if it
# fails; CAPTURE_PATH, when set, is the demo's PATH.
capture() {
  local name=$1; shift
  timeout 300 env ${CAPTURE_PATH:+PATH=$CAPTURE_PATH} "$DEMO" --capture "$ARTIFACTS/$name" "$@" >"$ARTIFACTS/$name.log" 2>&1 ||
    fail "$name: exit $?: $(tail -3 "$ARTIFACTS/$name.log")"
}

# The whole demo, and the logo's first second at 16 fps, as references.
capture whole4 --fps 4 --frames --lossless
capture whole16 --fps 16 --to 1 --frames
whole4=$(frame_sums "$ARTIFACTS/whole4/demo.mkv")

for row in "${cases[@]}"; do
  read -r first fps what <<<"$row"
  name=part$fps-$first
  # PNG frames alone: ffmpeg is not what this row is about.
  CAPTURE_PATH=/nonexistent capture "$name" --fps "$fps" --from "$(seconds "$first" "$fps")" \
    --to "$(seconds $((first + 2)) "$fps")"
  for i in $first $((first + 1)); do
    png=$(printf 'frame%06d.png' "$i")
    [[ -f $ARTIFACTS/$name/$png ]] || fail "$what: no $png in $(ls "$ARTIFACTS/$name")"
    cmp -s "$ARTIFACTS/$name/$png" "$ARTIFACTS/whole$fps/$png" ||
      fail "$what: $png differs from the whole capture's"
  done
done

for first in "${lossless[@]}"; do
  capture lossless-$first --fps 4 --from "$(seconds "$first" 4)" --to "$(seconds $((first + 2)) 4)" --lossless
  want=$(sed -n "$((first + 1)),$((first + 2))p" <<<"$whole4")
  [[ $(frame_sums "$ARTIFACTS/lossless-$first/demo.mkv") == "$want" ]] ||
    fail "--lossless from frame $first: the decoded frames are not the whole capture's"
done

note "a range's frames are the whole capture's, byte for byte, on ${#cases[@]} first frames and lossless"
