#!/usr/bin/env bash
# What --fit costs a frame: the wave scene (from 12 s, 6 s of it) played
# live with --stats under Xvfb, full screen at 800 x 600 as by default, then
# with --fit on an 800 x 600 screen (the off-screen picture, copied 1:1) and
# on a 1920 x 1080 screen (scaled to 1440 x 1080). Each is run ROUNDS times,
# in turn, so that a busy machine weighs on all of them alike. Then the same
# for an empty loop that only clears and presents, with and without --fit.
# Usage: bench/fit_stats.sh [BUILD_DIR] [ROUNDS]   (from anywhere)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-2}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
xvfb=
numberFile=$(mktemp)
trap '[[ -n $xvfb ]] && kill $xvfb 2>/dev/null; rm -f "$numberFile"' EXIT

# screen SIZE: an Xvfb of that size; DISPLAY set, xvfb its process.
screen() {
  : >"$numberFile"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [[ -s $numberFile ]] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$numberFile")"
}
end_screen() {
  kill $xvfb 2>/dev/null || true
  wait $xvfb 2>/dev/null || true
  xvfb=
}

# play SIZE ARGS...: prints the wave slot's frames, median and p99 (ms).
play() {
  screen "$1"
  shift
  local out
  out=$(mktemp)
  "$build/palovire" --from 12 --stats "$@" >"$out" 2>&1 &
  local demo=$!
  sleep 7
  local id
  id=$(xwininfo -root -tree | grep -F '"Palovire Demo"' | head -1 | awk '{print $1}')
  [[ -n $id ]] && { xdotool windowfocus "$id" 2>/dev/null || true; xdotool key Escape; }
  wait $demo || true
  end_screen
  awk '/^slot 3 /{ print $4, $6, $8 }' "$out"
  rm -f "$out"
}

printf '%-34s %7s %10s %7s\n' "run (wave scene, 6 s)" frames median_ms p99_ms
for round in $(seq "$rounds"); do
  for config in "800x600 full screen, mode switch|800x600|" "800x600 --fit (1:1)|800x600|--fit" \
                "1920x1080 --fit (to 1440x1080)|1920x1080|--fit"; do
    IFS='|' read -r name size option <<<"$config"
    read -r frames median p99 <<<"$(play "$size" $option)"
    printf '%-34s %7s %10s %7s\n' "$name" "$frames" "$median" "$p99"
  done
done
echo "== presentation alone: an empty loop that clears and presents (bench_live) =="
for size in 800x600 1920x1080; do
  screen $size
  echo "screen $size:"
  "$build/bench/bench_live" --benchmark_format=console 2>&1 | grep -E '^BM_'
  end_screen
done
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
