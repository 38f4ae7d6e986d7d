#!/usr/bin/env bash
# Where a capture's time goes, each step measured apart on the same frames:
# the demo's own side (drawing, reading back, converting to YUV, the pipe)
# by a capture whose ffmpeg only keeps the frames, then ffmpeg's side on
# those frames: reading them, the RGB-to-YUV conversion that ffmpeg made
# before the capture did it itself, and x264 at each preset. CPU seconds
# (user + system) and per frame; the reading alone is the floor under
# ffmpeg's figures, and each is given as a ratio to it.
# Usage: bench/capture_steps.sh [BUILD_DIR] [capture options...]
#   e.g. bench/capture_steps.sh build --size 1920x1080 --from 24 --to 26
#   (the frames are kept in /tmp while it runs: 3 MB a frame at 1920x1080)
set -euo pipefail
bench_name=capture-steps
# shellcheck source=bench/capture_preamble.sh
source "$(dirname "$0")/capture_preamble.sh"
real_ffmpeg=$(command -v ffmpeg)

# An ffmpeg that keeps the frames and the size and rate it was told.
mkdir -p "$work/bin"
cat >"$work/bin/ffmpeg" <<WRAPPER
#!/bin/sh
echo "\$@" >"$work/args"
cat >"$work/frames.yuv"
for a; do last=\$a; done; : >"\${last#file:}"
WRAPPER
chmod +x "$work/bin/ffmpeg"

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
/usr/bin/time -f '%e %U %S' -o "$work/demo.time" env -u DISPLAY -u WAYLAND_DISPLAY \
  PATH="$work/bin:$PATH" "$build/palovire" --capture "$work/out" --stats "$@" >"$work/stats" 2>"$work/err"
size=$(grep -o -- '-s [0-9]*x[0-9]*' "$work/args" | cut -d' ' -f2)
w=${size%x*} h=${size#*x}
frames=$(($(stat -c %s "$work/frames.yuv") / (w * h * 3 / 2)))
read -r wall user system <"$work/demo.time"
# Every pass before --from is drawn too: the demo's CPU is shared over all passes.
runUp=$(tr '\r' '\n' <"$work/err" | grep -o 'running up to frame [0-9]*' | tail -1 | awk '{ print $NF }')
passes=$((frames + ${runUp:-0}))
echo "$frames frames of $size, $passes passes drawn"
awk -v w="$wall" -v u="$user" -v s="$system" -v n="$passes" 'BEGIN {
  printf "the demo (draw, read back, convert, pipe): %.1f s wall, %.1f s CPU, %.1f ms CPU a pass\n",
    w, u + s, (u + s) * 1000 / n }'
echo "rendering and read-back by slot (ms, the pass's wall time):"
grep '^slot' "$work/stats" | awk '{ print "  " $NF ": median " $6 " ms" }'

# The same frames as RGB, as the capture sent them before: ffmpeg's input.
ff=("$real_ffmpeg" -hide_banner -nostdin -v error -y)
"${ff[@]}" -f rawvideo -pix_fmt yuv420p -s "$size" -i "$work/frames.yuv" -f rawvideo -pix_fmt rgb24 \
  "$work/frames.rgb"

# step NAME ffmpeg-arguments...: CPU seconds of one ffmpeg run; the first is the floor.
floor=
step() {
  local name=$1
  shift
  /usr/bin/time -f '%e %U %S' -o "$work/step.time" "${ff[@]}" "$@"
  read -r wall user system <"$work/step.time"
  local cpu
  cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
  [[ -n $floor ]] || floor=$cpu
  awk -v n="$name" -v c="$cpu" -v f="$floor" -v k="$frames" 'BEGIN {
    printf "%-44s %6.2f s CPU %6.2f ms a frame  %5.2f x the floor\n", n, c, c * 1000 / k, c / f }'
}
raw=(-f rawvideo -s "$size")
step "reading the YUV frames (floor)" "${raw[@]}" -pix_fmt yuv420p -i "$work/frames.yuv" -f null -
step "reading RGB frames" "${raw[@]}" -pix_fmt rgb24 -i "$work/frames.rgb" -f null -
step "RGB to yuv420p by ffmpeg, turned over" "${raw[@]}" -pix_fmt rgb24 -i "$work/frames.rgb" \
  -vf vflip -pix_fmt yuv420p -f null -
for preset in ultrafast superfast veryfast; do
  step "x264 $preset CRF 18 on YUV" "${raw[@]}" -pix_fmt yuv420p -i "$work/frames.yuv" \
    -c:v libx264 -preset $preset -crf 18 -f null -
done
step "x264 superfast on RGB turned over (before)" "${raw[@]}" -pix_fmt rgb24 -i "$work/frames.rgb" \
  -vf vflip -c:v libx264 -preset superfast -crf 18 -pix_fmt yuv420p -f null -
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
