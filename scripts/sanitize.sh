#!/usr/bin/env bash
# The program under the sanitizers; CI runs this after ./test.sh.
#   asan: an address + undefined-behaviour build (build-asan) runs the unit
#         and GL tests, a whole live run under Xvfb ended by Escape, and a
#         whole capture at 10 frames per second.
#   tsan: a thread-sanitizer build (build-tsan) runs the unit and GL tests
#         that drive a thread of ours: the picture preload, the sound decoder
#         and the audio callback, the capture's writer, child processes, the
#         start-up's helpers at their priority.
#   drivers: the release build (build/) on llvmpipe, softpipe and zink with
#         --gl-check, and their pictures compared (ctest label drivers).
# Any report fails the run. Leaks inside Mesa's drivers and the X libraries
# are theirs: scripts/lsan.supp names exactly those, as scripts/tsan.supp
# names what Mesa's own threads are reported for. So that they can be
# named, Mesa's libraries are preloaded into the live run and the capture:
# otherwise they are unloaded before the leak check and their leaks come out
# as unknown modules.
# Usage: scripts/sanitize.sh [asan] [tsan] [drivers]   (all when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh test

stages=("$@")
[[ ${#stages[@]} -gt 0 ]] || stages=(asan tsan drivers)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
                                          -DCMAKE_C_COMPILER_LAUNCHER=ccache)
scratch=$(mktemp -d /tmp/palovire-sanitize.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "sanitize: FAIL: $*" >&2; exit 1; }
step() { echo "== $* ($(date +%T), load $(cut -d' ' -f1 /proc/loadavg))"; }

# build DIR OPTION: configures and builds the demo and its tests with a sanitizer.
build() {
  step "building $1"
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Debug "-D$2=ON" -DPALOVIRE_BENCH=OFF \
    -DPALOVIRE_TOOLS=OFF "${launcher[@]}" >/dev/null
  cmake --build "$1" -j"$(nproc)" >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log" >&2; exit 1; }
}

# clean LOG WHAT: fails when a sanitizer wrote a report into LOG.
clean() {
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: ThreadSanitizer' "$1"; then
    cat "$1" >&2
    fail "$2: a sanitizer report"
  fi
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp"

# The sanitizer's runtime first, as it must be, then Mesa's libraries.
mesa_preload="$(gcc -print-file-name=libasan.so)"
for lib in dri/swrast_dri.so libGLX_mesa.so.0 libEGL_mesa.so.0; do
  for dir in /usr/lib/x86_64-linux-gnu /usr/lib64 /usr/lib; do
    [[ -e $dir/$lib ]] && { mesa_preload+=" $dir/$lib"; break; }
  done
done

# A virtual 800 x 600 screen for the live run.
start_screen() {
  local numberFile=$scratch/display
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [[ -s $numberFile ]] && break; sleep 0.1; done
  [[ -s $numberFile ]] || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$numberFile")"
}

# The whole demo, full screen as a person starts it, ended by Escape near its end.
live_run() {
  step "asan: a whole live run, ended by Escape"
  start_screen
  local log=$scratch/live.log id="" code
  LD_PRELOAD="$mesa_preload" SDL_AUDIODRIVER=dummy build-asan/palovire --stats >"$log" 2>&1 &
  local demo=$!
  for _ in $(seq 300); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F '"Palovire Demo"' | awk '{print $1; exit}' || true)
    [[ -n $id ]] && break
    kill -0 "$demo" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n $id ]] || { cat "$log" >&2; fail "the live run showed no window"; }
  sleep 50 # past the last scene's start (42.25 s) with room for a slow start
  kill -0 "$demo" 2>/dev/null || { cat "$log" >&2; fail "the live run ended before Escape"; }
  xdotool windowfocus "$id" 2>/dev/null || true
  xdotool key Escape
  set +e; wait "$demo"; code=$?; set -e
  clean "$log" "the live run"
  [[ $code -eq 0 ]] || { cat "$log" >&2; fail "the live run exited with $code"; }
  grep -E '^(first_frame_ms|slot)' "$log"
}

capture_run() {
  step "asan: a whole capture at 10 fps"
  local log=$scratch/capture.log code
  set +e
  env -u DISPLAY LD_PRELOAD="$mesa_preload" build-asan/palovire --capture "$scratch/capture" \
    --fps 10 >"$log" 2>&1
  code=$?
  set -e
  clean "$log" "the capture"
  [[ $code -eq 0 ]] || { cat "$log" >&2; fail "the capture exited with $code"; }
  tail -2 "$log"
}

# tests DIR: the unit and GL tests of a sanitizer build (not the Wine and
# browser tests, which run the Windows and browser builds and only use ours
# to compare pictures, nor the drivers' stage, which runs the release build,
# nor the release built again, which builds nothing of this tree).
tests() {
  step "$1: unit and GL tests"
  (cd "$1" && ctest --output-on-failure -LE 'e2e|wine|web|drivers|wayland|release') >"$scratch/tests.log" 2>&1 ||
    { cat "$scratch/tests.log" >&2; fail "$1: the tests failed"; }
  clean "$scratch/tests.log" "$1 tests"
  tail -3 "$scratch/tests.log"
}

# The tests with threads of ours, under the thread sanitizer. Left out: the
# SDL "disk" driver's test, which rereads a file the driver fills at full
# speed and, slowed down by the sanitizer, never catches up with it (the
# dummy driver's tests drive the same audio callback); and the GL tests
# without a thread of ours. scripts/tsan.supp names what Mesa's own threads
# are reported for.
thread_tests() {
  step "tsan: the tests with threads"
  local unit='Worker*:ImagePreload*:MusicTest*:SoundStream*:DecodedTrack*:FrameWriter*:Demo*'
  # Over the Linux port: SDL's audio, processes, priorities.
  local port='MusicOnSdl*:Process*:ThreadPriority*'
  port+=':-MusicOnSdl.TheDeviceIsGivenExactlyTheDecodedSamples'
  (cd build-tsan/tests && PALOVIRE_SOURCE_DIR=$root ./unit_tests --gtest_filter="$unit" &&
     PALOVIRE_SOURCE_DIR=$root ./port_tests --gtest_filter="$port" &&
     PALOVIRE_SOURCE_DIR=$root SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
       ./gl_tests --gtest_filter='TexturePreload*') >"$scratch/tests.log" 2>&1 ||
    { cat "$scratch/tests.log" >&2; fail "tsan: the tests failed"; }
  clean "$scratch/tests.log" "tsan tests"
  grep -E '^\[  PASSED' "$scratch/tests.log"
}

# The release build on three of Mesa's drivers (tests/drivers/).
drivers() {
  step "drivers: llvmpipe, softpipe and zink"
  scripts/build.sh build
  (cd build && ctest --output-on-failure -L drivers) >"$scratch/drivers.log" 2>&1 ||
    { cat "$scratch/drivers.log" >&2; fail "drivers: the tests failed"; }
  tail -3 "$scratch/drivers.log"
}

for stage in "${stages[@]}"; do
  case $stage in
  asan) build build-asan PALOVIRE_SANITIZE; tests build-asan; live_run; capture_run ;;
  tsan) build build-tsan PALOVIRE_TSAN; thread_tests ;;
  drivers) drivers ;;
  *) echo "usage: $0 [asan] [tsan] [drivers]" >&2; exit 2 ;;
  esac
done
step "sanitizers and drivers: no report"
