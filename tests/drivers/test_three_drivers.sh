#!/usr/bin/env bash
# The demo on three of Mesa's OpenGL drivers: llvmpipe, softpipe and zink
# (OpenGL over Vulkan, on lavapipe). On each, with --gl-check: a whole
# capture at 1 frame a second and a --fit run through the last seconds on a
# 16:9 screen (the scaling step included), with not one GL error. Then the
# captures' pictures are compared pair by pair at the same moments: per
# frame the mean absolute difference of each channel in levels, and the
# largest mean difference of one channel in a 20 x 20 tile; the figures go
# to standard error, and each must stay within the tolerance below.
source "$(dirname "$0")/../e2e/lib.sh"
command -v convert >/dev/null || fail "ImageMagick's convert is needed (scripts/deps.sh test)"
compgen -G '/usr/share/vulkan/icd.d/lvp_icd.*.json' >/dev/null ||
  fail "no lavapipe for zink: mesa-vulkan-drivers is needed (scripts/deps.sh test)"

# Measured on Mesa 22.3.6, the worst frame of each pair: llvmpipe and zink
# (which rasterises with llvmpipe under lavapipe) 0.001 levels on average,
# 1.2 in a tile; softpipe, which samples textures and interpolates with its
# own arithmetic, 0.33 on average and 9.7 in a tile against either. The
# limits are the Wine comparison's: rounding stays far below them, a shape
# that moved or is missing goes far above.
MEAN_LIMIT=${MEAN_LIMIT:-2}
TILE_LIMIT=${TILE_LIMIT:-24}
DRIVERS=(llvmpipe softpipe zink)

# driver_env DRIVER: the environment that picks it.
driver_env() {
  case $1 in
  llvmpipe) echo "LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe" ;;
  softpipe) echo "LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=softpipe" ;;
  zink) echo "LIBGL_ALWAYS_SOFTWARE=1 MESA_LOADER_DRIVER_OVERRIDE=zink XDG_RUNTIME_DIR=$ARTIFACTS" ;;
  esac
}

# checked LOG DRIVER WHAT: the run said which renderer it checked and found no error.
checked() {
  grep -q "^palovire: --gl-check: .*; $2" "$1" || fail "$3 on $2: not that renderer: $(grep -- --gl-check "$1")"
  ! grep -q 'GL error' "$1" || fail "$3 on $2: $(grep 'GL error' "$1" | head -5)"
  note "$3 on $2: $(sed -n 's/^palovire: --gl-check: //p' "$1"), no GL error"
}

for driver in "${DRIVERS[@]}"; do
  log=$ARTIFACTS/$driver-capture.log
  # shellcheck disable=SC2046 # the words of driver_env are meant to split
  timeout 600 env $(driver_env "$driver") PATH=/nonexistent "$DEMO" --gl-check \
    --capture "$ARTIFACTS/$driver" --fps 1 >"$log" 2>&1 ||
    fail "capture on $driver exited $?: $(tail -5 "$log")"
  checked "$log" "$driver" "a whole capture"
done

start_screen 1280x720
for driver in "${DRIVERS[@]}"; do
  # shellcheck disable=SC2046
  DEMO_LOG=$ARTIFACTS/$driver-live.log
  env $(driver_env "$driver") "$DEMO" --fit --gl-check --from 51 >"$DEMO_LOG" 2>&1 &
  DEMO_PID=$!
  pids+=("$DEMO_PID")
  DEMO_STARTED=$(date +%s.%N)
  wait_exit 120
  [[ $DEMO_EXIT -eq 0 ]] || fail "--fit on $driver exited $DEMO_EXIT: $(tail -5 "$DEMO_LOG")"
  checked "$DEMO_LOG" "$driver" "--fit"
done

# difference A B: "R G B TILE" as in the Wine comparison.
difference() {
  local diff=$ARTIFACTS/diff.miff
  convert "$1" "$2" -compose difference -composite "$diff"
  convert "$diff" -format '%[fx:255*mean.r] %[fx:255*mean.g] %[fx:255*mean.b] ' info:
  convert "$diff" -filter box -resize '40x30!' -format '%[fx:255*maxima]\n' info:
}

frames=$(ls "$ARTIFACTS/llvmpipe" | grep -c '^frame.*\.png$')
[[ $frames -eq 55 ]] || fail "llvmpipe's capture has $frames frames, not 55"
failed=0
for pair in llvmpipe:softpipe llvmpipe:zink softpipe:zink; do
  a=${pair%%:*} b=${pair#*:}
  worst=$(for frame in "$ARTIFACTS/$a"/frame*.png; do
    name=$(basename "$frame")
    [[ -f $ARTIFACTS/$b/$name ]] || { echo "missing $name"; continue; }
    echo "$name $(difference "$frame" "$ARTIFACTS/$b/$name")"
  done | awk '
    /^missing/ { print; next }
    { m = $2; if ($3 > m) m = $3; if ($4 > m) m = $4
      if (m > mean) { mean = m; meanAt = $1 } if ($5 > tile) { tile = $5; tileAt = $1 } }
    END { printf "mean %.3f (%s) tile %.1f (%s)\n", mean, meanAt, tile, tileAt }')
  note "$a vs $b, the worst of 55 frames: $worst"
  grep -q '^missing' <<<"$worst" && { failed=1; continue; }
  awk -v mean="$MEAN_LIMIT" -v tile="$TILE_LIMIT" -v w="$worst" \
    'BEGIN { split(w, v, " "); exit !(v[2] <= mean && v[5] <= tile) }' || failed=1
done
[[ $failed -eq 0 ]] || fail "pictures differ beyond a mean of $MEAN_LIMIT levels or a tile of $TILE_LIMIT"
