#!/usr/bin/env bash
# --size: a capture of any size draws the scenes at that size, not a
# stretched 800 x 600 picture. At 1600 x 1200, scaled down to 800 x 600, the
# frames are the 800 x 600 capture's within a measured tolerance, and
# sharper than the 800 x 600 frames scaled up. At 1920 x 1080 the 4:3
# picture is 1440 x 1080 between black pillars of 240 pixels, the inset in
# the picture's top right. Bad sizes: a clear message, exit 2, no frame.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY
command -v convert >/dev/null || fail "ImageMagick's convert is needed (scripts/deps.sh test)"

# capture SIZE FROM TO: PNG frames at 1 fps (no ffmpeg on the PATH) into $ARTIFACTS/SIZE.
capture() {
  local code=0
  timeout 600 env PATH=/nonexistent "$DEMO" --capture "$ARTIFACTS/$1" --fps 1 --from "$2" \
    --to "$3" --size "$1" >"$ARTIFACTS/$1.log" 2>&1 || code=$?
  [[ $code -eq 0 ]] || fail "--size $1: exit $code: $(tail -3 "$ARTIFACTS/$1.log")"
}
frame() { printf '%s/%s/frame%06d.png' "$ARTIFACTS" "$1" "$2"; }

# gradient PNG: the mean absolute difference of neighbouring pixels along the
# rows, in grey, over the band between the bars (rows 15 % to 85 %): the
# energy of the picture's edges, which a stretched picture loses.
gradient() {
  convert "$1" -colorspace gray -gravity center -crop 100%x70%+0+0 +repage \
    \( +clone -roll +1+0 \) -compose difference -composite \
    -gravity east -crop "$(($(identify -format %w "$1") - 1))x+0+0" +repage -format '%[fx:mean]' info:
}

capture 800x600 3 41
capture 1600x1200 3 41
# The measured difference of the two (RMSE of 0 to 1) is 0.009 to 0.025 at
# these moments; the same picture 2 pixels off is 0.07 and the next second
# 0.2. Sharper: the 3D scenes' edges have 1.4 times the energy of the
# 800 x 600 frame scaled up, the logo and cards (pictures of Data/, sampled
# as they are) a little more.
for t in 3 12 28 40; do
  small=$(frame 800x600 "$t")
  large=$(frame 1600x1200 "$t")
  [[ $(identify -format %wx%h "$large") == 1600x1200 ]] || fail "$t s: the frame is not 1600 x 1200"
  convert "$large" -filter box -resize 800x600 "$ARTIFACTS/down.png"
  # compare exits 1 when the pictures differ at all.
  rmse=$({ compare -metric RMSE "$ARTIFACTS/down.png" "$small" null: 2>&1 || true; } |
    sed 's/.*(\(.*\))/\1/')
  convert "$small" -filter triangle -resize 1600x1200 "$ARTIFACTS/up.png"
  sharp=$(gradient "$large")
  soft=$(gradient "$ARTIFACTS/up.png")
  note "$t s: 1600x1200 scaled down against 800x600: RMSE $rmse; edge energy $sharp against $soft scaled up"
  less_than "$rmse" 0.04 || fail "$t s: the 1600 x 1200 frame scaled down is not the 800 x 600 one (RMSE $rmse)"
  less_than "$soft" "$sharp" || fail "$t s: 1600 x 1200 is no sharper than 800 x 600 scaled up"
  if [[ $t == 12 || $t == 28 ]]; then
    less_than "$(awk -v a="$soft" 'BEGIN { print a * 1.25 }')" "$sharp" ||
      fail "$t s: the 3D scene at 1600 x 1200 is hardly sharper than 800 x 600 scaled up: a stretched picture?"
  fi
done

# white_rows PNG X: how many of the inset frame's rows (81 to 243 of 1080)
# are white in column X.
white_rows() {
  convert "$1" -crop "1x163+$2+81" +repage -depth 8 txt:- |
    awk 'NR > 1 { gsub(/[()]/, "", $2); split($2, c, ","); if (c[1] > 200 && c[2] > 200 && c[3] > 200) n++ }
         END { print n + 0 }'
}
# red_rows PNG X: how many of the top bar's rows (the top 15 % of 1080: 162)
# are the bars' red in column X.
red_rows() { bar_rows "$1" "$2" 150; }

capture 1920x1080 12 29
for t in 12 28; do
  shot=$(frame 1920x1080 "$t")
  [[ $(identify -format %wx%h "$shot") == 1920x1080 ]] || fail "$t s: the frame is not 1920 x 1080"
  all_black "$shot" 240x1080+0+0 || fail "$t s: the left pillar is not black"
  all_black "$shot" 240x1080+1680+0 || fail "$t s: the right pillar is not black"
  for x in 240 960 1679; do
    [[ $(red_rows "$shot" "$x") -ge 140 ]] || fail "$t s: no bar at the top of column $x"
  done
  # The inset's frame: from 8.25 to 9.75 tenths of the picture's width
  # (columns 1428 and 1644 of the frame), two pixels wide at 1080 rows.
  for x in 1427 1428 1643 1644; do
    [[ $(white_rows "$shot" "$x") -ge 160 ]] || fail "$t s: no inset frame in column $x"
  done
done
note "1920x1080: 1440 x 1080 between black 240-pixel pillars, the inset at the picture's top right"

# Bad sizes: told, exit 2, and nothing rendered. The GL's limit is looked at
# when it starts (16384 on Mesa; no GL draws 65536).
while IFS='|' read -r size message; do
  out=$ARTIFACTS/bad
  rm -rf "$out"
  code=0
  "$DEMO" --capture "$out" --size "$size" >"$ARTIFACTS/bad.log" 2>&1 || code=$?
  [[ $code -eq 2 ]] || fail "--size '$size': exit $code, not 2"
  grep -qF -e "$message" "$ARTIFACTS/bad.log" || fail "--size '$size': $(head -1 "$ARTIFACTS/bad.log")"
  [[ -z $(find "$out" -name '*.png' -o -name 'demo.*' 2>/dev/null) ]] || fail "--size '$size' rendered"
done <<'CASES'
0x0|--size needs WIDTHxHEIGHT, even whole numbers from 16 to 65536, not '0x0'
x600|not 'x600'
800x|not '800x'
801x600|not '801x600'
100000x100000|not '100000x100000'
65536x600|--size 65536x600 is larger than this OpenGL draws
800x65536|--size 800x65536 is larger than this OpenGL draws
CASES
note "bad sizes: told, exit 2, nothing rendered"
