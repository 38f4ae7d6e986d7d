#!/usr/bin/env bash
# Capture speed: wall time of a capture with no display, the CPU time of our
# process and of ffmpeg apart, the rendering time per frame of each slot
# (--stats), and what the capture leaves on disk.
# Usage: bench/capture_speed.sh [BUILD_DIR] [capture options...]
#   e.g. bench/capture_speed.sh build --fps 60 --from 7 --to 23
#   (BUILD_DIR from the folder you are in; default: build/ of this repository;
#   the demo is built there first when missing or stale)
# CAPTURE_SPEED_ENCODER=none: ffmpeg is replaced by a reader that throws the
# frames away, to show what rendering and piping cost alone.
set -euo pipefail
bench_name=capture-speed
# shellcheck source=bench/capture_preamble.sh
source "$(dirname "$0")/capture_preamble.sh"
out=$work/out
real_ffmpeg=$(command -v ffmpeg || true)
[[ -n $real_ffmpeg ]] || { echo "ffmpeg is not on the PATH (scripts/deps.sh capture)" >&2; exit 1; }

# ffmpeg behind a wrapper that times it: the capture's own CPU is the rest.
mkdir -p "$work/bin"
if [[ ${CAPTURE_SPEED_ENCODER:-x264} == none ]]; then
  # The video's file is made, empty, as the capture names it when complete.
  # shellcheck disable=SC2016 # expanded by the wrapper's sh
  run_ffmpeg='cat >/dev/null; for a; do last=$a; done; : >"${last#file:}"'
else
  run_ffmpeg="\"$real_ffmpeg\" \"\$@\""
fi
cat >"$work/bin/ffmpeg" <<WRAPPER
#!/bin/sh
exec /usr/bin/time -f '%e %U %S' -o "$work/ffmpeg.time" sh -c '$run_ffmpeg' ffmpeg "\$@"
WRAPPER
chmod +x "$work/bin/ffmpeg"

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
/usr/bin/time -f '%e %U %S' -o "$work/total.time" \
  env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" \
  "$build/palovire" --capture "$out" --stats "$@" >"$work/stats" 2>"$work/err"
read -r wall user system <"$work/total.time"
read -r ffwall ffuser ffsystem <"$work/ffmpeg.time"
tr '\r' '\n' <"$work/err" | grep -E '^capture: [0-9]+ frames in' || true
awk -v w="$wall" -v u="$user" -v s="$system" -v fu="$ffuser" -v fs="$ffsystem" -v fw="$ffwall" 'BEGIN {
  printf "wall: %.1f s\n", w
  printf "CPU: %.1f s in all: palovire %.1f s (user %.1f, system %.1f), ffmpeg %.1f s (user %.1f, system %.1f; %.1f s wall)\n",
    u + s, u + s - fu - fs, u - fu, s - fs, fu + fs, fu, fs, fw }'
echo "left in the folder: $(ls "$out" | grep -vc '^frame') files besides $(ls "$out" | grep -c '^frame') frames, $(du -sh "$out" | cut -f1)"
[[ -f $out/demo.mp4 ]] && echo "demo.mp4: $(stat -c %s "$out/demo.mp4") bytes"
echo "rendering and read-back per frame, by slot (ms):"
cat "$work/stats"
echo "machine: $(nproc) cores, load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
