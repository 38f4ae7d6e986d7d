#!/usr/bin/env bash
# The live demo's --stats under Xvfb, beside a bare window on the same
# virtual screen in the same run: an empty loop that only clears and presents
# an 800 x 600 window (the floor under each slot's frame times), and the
# first present of a bare window with a GL context, each in a fresh process
# (the floor under the demo's first_frame_ms). The demo's lines are
# "slot S frames F median_ms M p99_ms P max_ms X scene NAME".
# Usage: bench/live_stats.sh [BUILD_DIR [RUNS]]   (from anywhere; plays the
# whole demo RUNS times, 1 by default)
#   BUILD_DIR from the folder you are in; default: build/ of this repository.
#   The demo and the benchmark are built there first when missing or stale.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m -- "${1:-$root/build}")
runs=${2:-1}
cd "$root"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

scripts/deps.sh test
scripts/build.sh "$build" palovire bench_live

numberFile=$(mktemp)
# -noreset: a server left without clients resets and refuses connections meanwhile.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$numberFile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$numberFile"' EXIT
for _ in $(seq 100); do [[ -s $numberFile ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$numberFile")"

echo "== bare window: first present, a fresh process each =="
for _ in 1 2 3 4 5; do
  "$build/bench/bench_live" --benchmark_filter=BM_FirstPresent --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_FirstPresent/ { printf "bare_first_present_ms %.3f\n", $NF }'
done
echo "== empty loop: clear and present =="
"$build/bench/bench_live" --benchmark_filter=BM_ClearAndSwap --benchmark_format=console 2>&1 |
  grep -E 'BM_|Load Average'
for run in $(seq "$runs"); do
  echo "== the demo, --windowed --stats (run $run) =="
  "$build/palovire" --windowed --stats
  echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
done
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg) at the end"
