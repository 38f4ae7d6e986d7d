# Which scene a screenshot shows, for the end-to-end tests: source it after
# lib.sh. The picture is read from its 4:3 area: the whole of an 800 x 600
# screen, or the rectangle --fit scaled it into.

# scene_in PNG [AREA]: prints logo, sphere, torus, flash or other for the
# picture in AREA (WxH+X+Y, default the whole PNG).
#   logo:   the band between the bars is Logo.png or Logo2.png, on black
#   sphere: the inset's frame, and the middle mostly the wave scene's green
#   torus:  the inset's frame, and the band much of the twirl's purple with
#           hardly any green
#   flash:  all white
scene_in() {
  local png=$1 area=${2:-} picture=$ARTIFACTS/scene-picture.png
  if [[ -n $area ]]; then
    convert "$png" -crop "$area" +repage -resize '800x600!' "$picture"
  else
    convert "$png" -resize '800x600!' "$picture"
  fi
  if [[ $(convert "$picture" -format '%[fx:int(255 * minima)]' info:) == 255 ]]; then
    echo flash
    return
  fi
  local band=$ARTIFACTS/scene-band.png best=1 error logo
  convert "$picture" -crop 800x420+0+90 +repage "$band"
  for logo in Logo Logo2; do
    [[ -f $ARTIFACTS/scene-$logo.png ]] ||
      convert "Data/$logo.png" -resize '800x420!' -background black -alpha remove "$ARTIFACTS/scene-$logo.png"
    # compare exits 1 when the pictures differ at all; the figure is what counts.
    error=$({ compare -metric RMSE "$band" "$ARTIFACTS/scene-$logo.png" null: 2>&1 || true; } |
      sed 's/.*(\(.*\))/\1/')
    best=$(awk -v a="$best" -v b="$error" 'BEGIN { print (b < a) ? b : a }')
  done
  if less_than "$best" 0.06; then
    echo logo
    return
  fi
  # Shares of green and of purple pixels: the band without the inset's
  # corner, and the middle where the sphere is, each scaled down to 100 x 50.
  local shares
  shares=$(convert "$picture" \( -clone 0 -crop 640x420+0+90 +repage -scale '100x50!' \) \
      \( -clone 0 -crop 300x300+250+150 +repage -scale '100x50!' \) -delete 0 -depth 8 txt:- |
    awk 'NR > 1 && /^#/ { next }
         /^[0-9]/ { gsub(/[()]/, "", $2); split($2, c, ","); r = c[1]; g = c[2]; b = c[3]
                    n++; part = n <= 5000 ? "band" : "middle"
                    if (g > r + 40 && g > b + 40) green[part]++
                    if (r > g + 40 && b > g + 20) purple[part]++ }
         END { printf "%d %d %d\n", green["middle"] / 50, green["band"] / 50, purple["band"] / 50 }')
  local greenMiddle greenBand purpleBand inset
  read -r greenMiddle greenBand purpleBand <<<"$shares"
  # The 3D scenes have the inset, whose white frame's left edge is column 659.
  inset=$(convert "$picture" -crop 1x89+659+46 +repage -depth 8 txt:- |
    awk 'NR > 1 { gsub(/[()]/, "", $2); split($2, c, ","); if (c[1] > 200 && c[2] > 200 && c[3] > 200) n++ }
         END { print n + 0 }')
  if ((inset >= 80 && greenMiddle >= 40)); then
    echo sphere
  elif ((inset >= 80 && purpleBand >= 15 && greenBand <= 2)); then
    echo torus
  else
    echo "other (green ${greenMiddle}% middle, ${greenBand}% band, purple ${purpleBand}% band, inset $inset, logo RMSE $best)"
  fi
}

# wait_scene NAME SECONDS PNG: screenshots into PNG until the screen shows
# the scene NAME, for at most SECONDS (a loaded machine may be slow to
# draw); fails with what it shows then. Callers pick moments where no other
# scene's picture can pass for NAME in that time.
wait_scene() {
  local name=$1 limit=$2 png=$3 started scene
  started=$(date +%s.%N)
  while :; do
    screenshot "$png"
    scene=$(scene_in "$png")
    [[ $scene == "$name" ]] && return 0
    less_than "$(seconds_since "$started")" "$limit" || fail "expected the $name, the screen shows: $scene"
    sleep 0.2
  done
}
