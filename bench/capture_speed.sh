#!/usr/bin/env bash
# Capture speed: frames per second of wall time for a capture with no display,
# the rendering time per frame of each slot (--stats), and the MP4's encoding.
# Usage: bench/capture_speed.sh [BUILD_DIR] [capture options...]
#   e.g. bench/capture_speed.sh build --fps 60 --from 7 --to 23
#   (BUILD_DIR from the folder you are in; default: build/ of this repository;
#   the demo is built there first when missing or stale)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m -- "${1:-$root/build}")
shift || true
cd "$root"
scripts/deps.sh capture
scripts/build.sh "$build" palovire
out=$(mktemp -d /tmp/palovire-capture-speed.XXXXXX)
trap 'rm -rf "$out" "$out.stats" "$out.err"' EXIT

start=$(date +%s.%N)
env -u DISPLAY -u WAYLAND_DISPLAY "$build/palovire" --capture "$out" --stats "$@" \
  >"$out.stats" 2>"$out.err"
end=$(date +%s.%N)
summary=$(tr '\r' '\n' <"$out.err" | grep -E '^capture: [0-9]+ frames in' || true)
echo "$summary"
awk -v s="$start" -v e="$end" 'BEGIN { printf "wall, ffmpeg included: %.1f s\n", e - s }'
echo "frames on disk: $(ls "$out" | grep -c '^frame') ($(du -sh "$out" | cut -f1) with audio and video)"
echo "rendering time per frame, by slot (ms):"
cat "$out.stats"
nproc_now=$(nproc); load=$(cut -d' ' -f1 /proc/loadavg)
echo "machine: $nproc_now cores, load average $load at the end"
rm -f "$out.stats" "$out.err"
