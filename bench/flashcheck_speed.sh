#!/usr/bin/env bash
# How long flashcheck takes over a 60 fps capture of the whole demo, beside
# its floor measured in the same run: ffmpeg decoding the same file to raw
# RGB alone (what flashcheck reads), and the capture that made the file.
# Each figure is the best of RUNS runs (default 2): wall time, and CPU time
# of the program with its ffmpeg.
# Usage: bench/flashcheck_speed.sh [BUILD_DIR [VIDEO]]   (default build/, a fresh capture)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
video=${2:-}
runs=${RUNS:-2}
work=$(mktemp -d /tmp/palovire-flashcheck-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# measure NAME COMMAND...: best wall and CPU seconds of RUNS runs, as "wall cpu".
measure() {
  local name=$1 best="" line
  shift
  for _ in $(seq "$runs"); do
    line=$( { TIMEFORMAT='%R %U %S'; time "$@" >/dev/null 2>&1; } 2>&1 | tail -1)
    line=$(awk '{ printf "%.2f %.2f", $1, $2 + $3 }' <<<"$line")
    if [[ -z $best ]] || awk -v a="$line" -v b="$best" 'BEGIN { split(a, x, " "); split(b, y, " "); exit !(x[1] < y[1]) }'; then
      best=$line
    fi
  done
  echo "$best"
}

if [[ -z $video ]]; then
  echo "capturing the whole demo at 60 fps ..." >&2
  start=$(date +%s.%N)
  SDL_AUDIODRIVER=dummy "$build/palovire" --capture "$work/capture" --fps 60 >"$work/capture.log" 2>&1
  capture=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
  video=$work/capture/demo.mp4
fi
frames=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets \
  -of csv=p=0 "$video")

decode=$(measure decode ffmpeg -nostdin -v error -i "$video" -f rawvideo -pix_fmt rgb24 -y /dev/null)
whole=$(measure whole "$build/flashcheck" --whole-frame "$video")
fields=$(measure fields "$build/flashcheck" "$video")

floor=${decode%% *}
echo "flashcheck over $video ($frames frames), best of $runs, $(nproc) cores:"
printf '  %-36s %8s %8s %8s\n' "" "wall s" "CPU s" "x floor"
row() { printf '  %-36s %8s %8s %8s\n' "$1" "${2%% *}" "${2##* }" \
          "$(awk -v a="${2%% *}" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')"; }
row "floor: ffmpeg's decode to RGB alone" "$decode"
row "flashcheck --whole-frame" "$whole"
row "flashcheck (10-degree fields)" "$fields"
[[ -n ${capture:-} ]] && printf '  %-36s %8s\n' "the capture that made the video" "$capture"
exit 0
