#!/usr/bin/env bash
# The live demo's --stats under Xvfb, beside a bare window on the same
# virtual screen in the same run: an empty loop that only clears and presents
# an 800 x 600 window (the floor under each slot's frame times), and the
# first present of a bare window with a GL context (the floor under the
# demo's first_frame_ms), taking turns with the demo's own first picture, each
# in a fresh process, 7 of each and their medians; then the start-up's
# warm-up alone, 7 fresh processes and their median. The demo's lines are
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

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# The bare window and the demo take turns, so that both see the same machine.
echo "== first picture: bare window and demo in turn, a fresh process each =="
bareTimes=$(mktemp)
demoTimes=$(mktemp)
trap 'kill $xvfb 2>/dev/null || true; rm -f "$numberFile" "$bareTimes" "$demoTimes"' EXIT
for _ in $(seq 7); do
  "$build/bench/bench_live" --benchmark_filter=BM_FirstPresent --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_FirstPresent/ { printf "%.3f\n", $NF }' | tee -a "$bareTimes" |
    sed 's/^/bare_first_present_ms /'
  # Interrupted after its first pictures, as a viewer's Ctrl-C would end it.
  { timeout --foreground -s INT 1.5 "$build/palovire" --windowed --stats 2>/dev/null || true; } |
    awk '/^first_frame_ms/ { print $2 }' | tee -a "$demoTimes" | sed 's/^/demo_first_frame_ms /'
done
bare=$(median <"$bareTimes")
demo=$(median <"$demoTimes")
warmUpTimes=$(mktemp)
for _ in $(seq 7); do
  "$build/bench/bench_live" --benchmark_filter=BM_WarmUp --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_WarmUp/ { printf "%.3f\n", $NF }' >>"$warmUpTimes"
done
echo "median warm_up_ms $(median <"$warmUpTimes") (7 fresh processes)"
rm -f "$warmUpTimes"
echo "median bare_first_present_ms $bare demo_first_frame_ms $demo later_by_ms $(awk -v d="$demo" -v b="$bare" 'BEGIN { printf "%.3f", d - b }') ratio $(awk -v d="$demo" -v b="$bare" 'BEGIN { printf "%.2f", d / b }') (the bare window is the floor)"
echo "== empty loop: clear and present =="
"$build/bench/bench_live" --benchmark_filter=BM_ClearAndSwap --benchmark_format=console 2>&1 |
  grep -E 'BM_|Load Average'
for run in $(seq "$runs"); do
  echo "== the demo, --windowed --stats (run $run) =="
  "$build/palovire" --windowed --stats
  echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
done
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg) at the end"
