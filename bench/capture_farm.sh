#!/usr/bin/env bash
# The capture farm's figures, as ratios from one run on this machine:
#  - a part against the whole capture: the last 4.5 s (--from 50) and part
#    N of N, each beside its goal, 1.1 x its share of the demo's length of
#    the whole capture's time, plus 1 s;
#  - the farm's overhead: the processor time of the N parts added up
#    (ffmpeg's included) against a single capture's, at each size;
#  - the join's time against the capture's;
#  - on paper, from one measured part of 32 at 2160p and 4320p: the wall
#    time of those captures on 8 and 32 machines like this one.
# Usage: bench/capture_farm.sh [BUILD_DIR]
#   FARM_PARTS (default 8), FARM_SIZES (default "800x600 1920x1080"),
#   FARM_PAPER_SIZES (default "3840x2160 7680x4320"; empty: none).
# Timings are taken one after the other: on a busy machine, run it twice.
set -euo pipefail
bench_name=capture-farm
# shellcheck source=bench/capture_preamble.sh
source "$(dirname "$0")/capture_preamble.sh"
parts=${FARM_PARTS:-8}
sizes=${FARM_SIZES:-800x600 1920x1080}
paper=${FARM_PAPER_SIZES-3840x2160 7680x4320}
demo=54.5

# timed NAME ARGS...: palovire with ARGS into $work/NAME; sets WALL and CPU
# (user and system, ffmpeg's included: the capture waits for it).
timed() {
  local name=$1; shift
  /usr/bin/time -f '%e %U %S' -o "$work/$name.time" \
    env -u DISPLAY -u WAYLAND_DISPLAY "$build/palovire" --capture "$work/$name" "$@" \
    >/dev/null 2>"$work/$name.err" || { echo "$name failed: $(tail -3 "$work/$name.err")" >&2; exit 1; }
  read -r WALL user system <"$work/$name.time"
  CPU=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for size in $sizes; do
  timed "whole-$size" --size "$size"
  whole=$WALL wholeCpu=$CPU
  echo "== $size, whole capture: $whole s wall, $wholeCpu s of processor time"
  if [[ $size == 800x600 ]]; then
    timed last --size "$size" --from 50
    goal=$(awk -v w="$whole" 'BEGIN { print 1.1 * 4.5 / 54.5 * w + 1 }')
    echo "part [50, 54.5): $WALL s = $(ratio "$WALL" "$whole") of the whole; goal <= $(printf %.2f "$goal") s ($(ratio "$goal" "$whole")): $(ratio "$WALL" "$goal") of the goal"
  fi
  sum=0 last=0
  for k in $(seq "$parts"); do
    timed "farm-$size" --size "$size" --part "$k/$parts"
    sum=$(awk -v a="$sum" -v b="$CPU" 'BEGIN { print a + b }')
    last=$WALL
  done
  goal=$(awk -v w="$whole" -v n="$parts" 'BEGIN { print 1.1 / n * w + 1 }')
  echo "part $parts/$parts: $last s = $(ratio "$last" "$whole") of the whole; goal <= $(printf %.2f "$goal") s: $(ratio "$last" "$goal") of the goal"
  echo "$parts parts' processor time: $sum s = $(ratio "$sum" "$wholeCpu") x the single capture's (goal <= 1.05)"
  timed "farm-$size" --size "$size" --join
  echo "join: $WALL s wall, $CPU s of processor time = $(ratio "$WALL" "$whole") of the capture's wall time (goal < 0.02)"
done

# On paper: one part of 32 measured at each size; a part of 8 is about four
# of them, less three starts (the start is measured as a one-frame capture).
for size in $paper; do
  timed "start-$size" --size "$size" --from 20 --to 20.01
  start=$WALL
  timed "paper-$size" --size "$size" --part 16/32
  awk -v p="$WALL" -v s="$start" -v size="$size" -v demo="$demo" 'BEGIN {
    printf "== %s: part 16 of 32 %.1f s (a start alone %.1f s); on paper: 32 machines %.0f s (%.1f x the demo), 8 machines %.0f s (%.1f x), 1 machine %.0f s (%.1f x)\n",
      size, p, s, p, p / demo, 4 * p - 3 * s, (4 * p - 3 * s) / demo, 32 * p - 31 * s, (32 * p - 31 * s) / demo }'
done
echo "machine: load average $(cut -d' ' -f1-3 /proc/loadavg) after"
