#!/usr/bin/env bash
# The live demo's --stats under Xvfb, beside an empty loop that only clears
# and presents an 800 x 600 window, measured on the same virtual screen in
# the same run: how much of each slot's frame time is the demo's own.
# Usage: bench/live_stats.sh [BUILD_DIR]   (from anywhere; plays the whole demo)
#   BUILD_DIR from the folder you are in; default: build/ of this repository.
#   The demo and the benchmark are built there first when missing or stale.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m -- "${1:-$root/build}")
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

echo "== empty loop: clear and present =="
"$build/bench/bench_live" --benchmark_format=console 2>&1 | grep -E 'BM_|Load Average'
echo "== the demo, --windowed --stats =="
"$build/palovire" --windowed --stats
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg) at the end"
