#!/usr/bin/env bash
# The Windows build under Wine and the Linux build capture the same moments
# with the same Data/ and show the same picture: per frame, a mean absolute
# difference of at most 2 levels in each channel, and no 20 x 20 tile whose
# mean difference in a channel is large enough to be a shape that differs
# (an edge moved, a part missing) rather than rounding.
source "$(dirname "$0")/lib.sh"
[[ -x $LINUX_DEMO ]] || fail "usage: $0 build-windows-dir linux-palovire"
command -v convert >/dev/null || fail "ImageMagick's convert is needed (scripts/deps.sh windows)"

MEAN_LIMIT=2
TILE_LIMIT=24
# 4 frames a second: frame i is time i / 4. The logo at 3 s, the wave at 11,
# 11.25 and 15 s, the twirl at 25 and 27.5 s.
FRAMES=(12 44 45 60 100 110)

start_screen 800x600 # Wine draws GL through X, even when it shows no window
unpack
# Both with no ffmpeg, so both write the PNG frames, from the same Data/.
# A Unix path is one on Wine's drive Z:, the drive of the working folder.
run_demo --capture "$ARTIFACTS/windows" --fps 4 --to 28
[[ $RUN_EXIT -eq 0 ]] || fail "Windows capture exited $RUN_EXIT: $(tail -5 "$ARTIFACTS/run.log")"
set +e
(cd "$APP" && exec timeout 600 env PATH=/nonexistent "$LINUX_DEMO" \
  --capture "$ARTIFACTS/linux" --fps 4 --to 28) >"$ARTIFACTS/linux.log" 2>&1
code=$?
set -e
[[ $code -eq 0 ]] || fail "Linux capture exited $code: $(tail -5 "$ARTIFACTS/linux.log")"

frame() { printf '%s/frame%06d.png' "$ARTIFACTS/$1" "$2"; }

# difference A B: "R G B TILE": the mean absolute difference of each channel in
# levels (0-255), and the largest mean difference of one channel in a 20 x 20 tile.
difference() {
  local diff=$ARTIFACTS/diff.miff
  convert "$1" "$2" -compose difference -composite "$diff"
  convert "$diff" -format '%[fx:255*mean.r] %[fx:255*mean.g] %[fx:255*mean.b] ' info:
  convert "$diff" -filter box -resize '40x30!' -format '%[fx:255*maxima]\n' info:
}

# same A B: whether two pictures count as the same under the limits above.
same() {
  local figures
  figures=$(difference "$1" "$2")
  awk -v mean="$MEAN_LIMIT" -v tile="$TILE_LIMIT" -v f="$figures" \
    'BEGIN { split(f, v, " "); exit !(v[1] <= mean && v[2] <= mean && v[3] <= mean && v[4] <= tile) }'
}

# The check itself must tell different pictures apart: two frames of the wave
# a quarter second apart, and the same frame with the inset blanked out.
same "$(frame linux 44)" "$(frame linux 45)" && fail "the check cannot tell 11 s from 11.25 s"
convert "$(frame linux 44)" -fill black -draw 'rectangle 660,46 778,134' "$ARTIFACTS/no-inset.png"
same "$(frame linux 44)" "$ARTIFACTS/no-inset.png" && fail "the check misses a blanked inset"

for i in "${FRAMES[@]}"; do
  [[ -f $(frame windows "$i") ]] || fail "the Windows capture has no frame $i: $(tail -5 "$ARTIFACTS/run.log")"
  figures=$(difference "$(frame windows "$i")" "$(frame linux "$i")")
  note "frame $i: mean difference R G B, largest tile: $figures"
  same "$(frame windows "$i")" "$(frame linux "$i")" || {
    convert "$(frame windows "$i")" "$(frame linux "$i")" +append "$ARTIFACTS/frame$i-windows-linux.png"
    fail "frame $i differs ($figures; both side by side: $ARTIFACTS/frame$i-windows-linux.png, kept with E2E_ARTIFACTS)"
  }
done
cmp -s "$ARTIFACTS/windows/audio.wav" "$ARTIFACTS/linux/audio.wav" ||
  note "the two captures' audio.wav differ (decoders of different builds)"
