#!/usr/bin/env bash
# What a viewer sees, read back from captured frames: the white flashes, the
# letterbox bars where and as red as they belong, the logo on black between
# the bars in the first slot, the inset's frame over the top bar in the 3D
# scenes, the cards between the bars. 16 frames a second, so that each
# 0.125-second flash is exactly frames 16 t and 16 t + 1.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY
command -v convert >/dev/null || fail "ImageMagick's convert is needed (scripts/deps.sh test)"

out=$ARTIFACTS/pictures
set +e
# No ffmpeg on the PATH: the pictures are what this test is about.
timeout 600 env PATH=/nonexistent "$DEMO" --capture "$out" --fps 16 --to 36.5 >"$ARTIFACTS/capture.log" 2>&1
code=$?
set -e
[[ $code -eq 0 ]] || fail "capture exited $code: $(tail -5 "$ARTIFACTS/capture.log")"

frame() { printf '%s/frame%06d.png' "$out" "$1"; }

# pixels FRAME WxH+X+Y: one "R G B" line per pixel of the area (rows from the top).
pixels() {
  convert "$(frame "$1")" -crop "$2" +repage -depth 8 txt:- |
    awk 'NR > 1 { gsub(/[()]/, "", $2); split($2, c, ","); print c[1], c[2], c[3] }'
}

# count FRAME AREA CONDITION: how many pixels of the area meet an awk condition on r, g, b.
count() {
  pixels "$1" "$2" | awk "{ r = \$1; g = \$2; b = \$3 } $3 { n++ } END { print n + 0 }"
}

# area_is FRAME AREA CONDITION WHAT: every pixel of the area meets the condition.
area_is() {
  local result
  result=$(pixels "$1" "$2" | awk "{ r = \$1; g = \$2; b = \$3 } !($3) { n++ } END { print n + 0, NR }")
  [[ ${result#* } -gt 0 && ${result%% *} -eq 0 ]] ||
    fail "frame $1, $2: ${result%% *} of ${result#* } pixels are not $4"
}

# The bars: the bar picture tinted (0.8, 0.2, 0.2): red four times green, green
# equal to blue, never above (204, 51, 51), and not black.
bar='g == b && r - 4 * g <= 4 && 4 * g - r <= 4 && r <= 204 && r >= 20'
white='r == 255 && g == 255 && b == 255'
black='r == 0 && g == 0 && b == 0'

# bars FRAME: top rows 0-89 and bottom rows 510-599 are bars, rows 90 and 509
# are not. The bars are partly transparent, so this holds where the picture
# behind them is black: the first slot and the cards.
bars() {
  area_is "$1" 800x90+0+0 "$bar" "top bar"
  area_is "$1" 800x90+0+510 "$bar" "bottom bar"
  [[ $(count "$1" 800x1+0+90 "$bar") -lt 400 ]] || fail "frame $1: the top bar reaches row 90"
  [[ $(count "$1" 800x1+0+509 "$bar") -lt 400 ]] || fail "frame $1: the bottom bar reaches row 509"
}

# mostly_bars FRAME: over a 3D scene, which shows through the bars, most of
# each bar still has the bar's colour; above the inset included.
mostly_bars() {
  [[ $(count "$1" 800x45+0+0 "$bar") -gt 18000 ]] || fail "frame $1: no top bar above the inset"
  [[ $(count "$1" 659x90+0+0 "$bar") -gt 29655 ]] || fail "frame $1: no top bar beside the inset"
  [[ $(count "$1" 800x90+0+510 "$bar") -gt 36000 ]] || fail "frame $1: no bottom bar"
}

# 1. The flashes: two frames each, all white; the frames around them are not.
# whole FRAME: the smallest and the mean value over every pixel and channel, 0 to 255.
whole() { convert "$(frame "$1")" -format '%[fx:int(255 * minima + 0.5)] %[fx:int(255 * mean + 0.5)]' info:; }
for start in 112 368 512; do
  for i in $start $((start + 1)); do
    [[ $(whole "$i") == "255 255" ]] || fail "frame $i is not all white in the flash: $(whole "$i")"
  done
  for i in $((start - 1)) $((start + 2)); do
    less_than "$(whole "$i" | cut -d' ' -f2)" 128 || fail "frame $i is white outside the flash"
  done
done

# 2. The first slot: the logo on black between the bars.
for i in 0 48 100 111; do
  bars "$i"
  band=$ARTIFACTS/band$i.png
  convert "$(frame "$i")" -crop 800x420+0+90 +repage "$band"
  best=9
  for logo in Logo Logo2; do
    convert Data/$logo.png -resize '800x420!' -background black -alpha remove "$ARTIFACTS/$logo.png"
    # compare exits 1 when the pictures differ at all; the figure is what counts.
    error=$({ compare -metric RMSE "$band" "$ARTIFACTS/$logo.png" null: 2>&1 || true; } |
      sed 's/.*(\(.*\))/\1/')
    best=$(awk -v a="$best" -v b="$error" 'BEGIN { print (b < a) ? b : a }')
  done
  less_than "$best" 0.05 || fail "frame $i: the band is not the logo (RMSE $best)"
  [[ $(count "$i" 800x420+0+90 "$black") -gt 84000 ]] || fail "frame $i: the logo is not on black"
done

# 3. The 3D scenes: the bars around the inset, whose white frame covers the top bar.
for i in 114 200 370 450; do
  mostly_bars "$i"
  area_is "$i" 1x89+659+46 "$white" "the inset's left edge"
  area_is "$i" 1x89+779+46 "$white" "the inset's right edge"
  area_is "$i" 119x1+660+45 "$white" "the inset's top edge"
  area_is "$i" 119x1+660+135 "$white" "the inset's bottom edge"
done

# 4. The greetings card: between the bars, no inset.
for i in 514 580; do
  bars "$i"
  [[ $(count "$i" 1x89+659+46 "$white") -lt 89 ]] || fail "frame $i: an inset frame on the card"
done

note "pictures: flashes white, bars red and in place, logo on black, inset framed"
