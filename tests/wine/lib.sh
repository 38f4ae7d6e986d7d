# Shared by the tests of the Windows build: the zip that scripts/build-windows.sh
# made, unpacked as a user would, run by Wine on a virtual screen of its own
# (Xvfb, Mesa), and driven with the same hands as the Linux tests (../e2e/lib.sh).
# Source it; the arguments of the test script are the Windows build folder and
# the Linux build's palovire (for the tests that compare both).
# Every test removes its files and its Wine processes when it ends, also on failure.
WINDOWS_BUILD=$(realpath -m "${1:?usage: $0 build-windows-dir [linux-palovire]}")
LINUX_DEMO=${2:+$(realpath -m "$2")}
# lib.sh of the Linux tests wants the program as its first argument; ours is
# started through Wine by start_demo below.
set -- "$WINDOWS_BUILD/package/palovire/palovire.exe"
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

skip() { echo "SKIP: $*" >&2; exit 77; }

ZIP=$WINDOWS_BUILD/palovire-win64.zip
command -v wine >/dev/null || skip "no wine: scripts/deps.sh windows installs it"

# One prefix for all the tests, made by prepare_prefix.sh (a ctest fixture);
# the tests hold a lock on it, so one Wine server at a time serves them.
export WINEPREFIX=${PALOVIRE_WINEPREFIX:-$WINDOWS_BUILD/wine-prefix}
export WINEDEBUG=-all
# No prompts to install Mono or Gecko: the demo uses neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Files of this test go below one folder that the test removes when it ends,
# unless E2E_ARTIFACTS named a folder of the caller's own.
[[ -n ${E2E_ARTIFACTS:-} ]] || REMOVE_ARTIFACTS=$ARTIFACTS
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # Ends every Windows process of this prefix, the demo's included, and waits.
  wineserver -k 2>/dev/null || true
  wait 2>/dev/null || true
  [[ -z ${REMOVE_ARTIFACTS:-} ]] || rm -rf "$REMOVE_ARTIFACTS"
}
trap cleanup EXIT

# unpack [FOLDER]: the zip unpacked into FOLDER (default $ARTIFACTS/zip); sets APP
# to its palovire/ folder, the one a user starts the program from.
unpack() {
  local into=${1:-$ARTIFACTS/zip}
  [[ -f $ZIP ]] || skip "no $ZIP: make it with scripts/build-windows.sh (./test.sh does)"
  mkdir -p "$into"
  (cd "$into" && cmake -E tar xf "$ZIP")
  APP=$into/palovire
  [[ -f $APP/palovire.exe ]] || fail "no palovire/palovire.exe in the zip"
}

# start_demo ARGS...: the Windows demo under Wine, started in $APP as a user
# would start it from its folder; DEMO_PID, DEMO_LOG as in ../e2e/lib.sh.
start_demo() {
  DEMO_LOG=$ARTIFACTS/demo.log
  (cd "$APP" && exec wine palovire.exe "$@") >"$DEMO_LOG" 2>&1 &
  DEMO_PID=$!
  DEMO_STARTED=$(date +%s.%N)
}

# run_demo ARGS...: the Windows demo in the foreground; its standard output and
# error in $ARTIFACTS/run.log, its exit code in RUN_EXIT.
run_demo() {
  set +e
  (cd "$APP" && exec timeout 600 wine palovire.exe "$@") >"$ARTIFACTS/run.log" 2>&1
  RUN_EXIT=$?
  set -e
}

# box_lines FILE: the message boxes written as lines ("caption: text") by a capture.
box_lines() { grep -E '^(BASS|Data\\[^:]*|GLWindow::GLWindow|Error): ' "$1" || true; }

# capture_boxes_of_both_builds: a one-second capture of each build from $APP
# (the Linux one with no ffmpeg on its PATH); the boxes each showed, as
# lines with Unix line ends, in $ARTIFACTS/linux-boxes.txt and
# $ARTIFACTS/windows-boxes.txt. Fails when the Windows capture does.
capture_boxes_of_both_builds() {
  run_demo --capture "$ARTIFACTS/windows" --fps 1 --to 1
  [[ $RUN_EXIT -eq 0 ]] || fail "Windows capture exited $RUN_EXIT: $(tail -5 "$ARTIFACTS/run.log")"
  set +e
  (cd "$APP" && exec env PATH=/nonexistent "$LINUX_DEMO" --capture "$ARTIFACTS/linux" \
    --fps 1 --to 1) >"$ARTIFACTS/linux.log" 2>&1
  set -e
  box_lines "$ARTIFACTS/linux.log" >"$ARTIFACTS/linux-boxes.txt"
  box_lines "$ARTIFACTS/run.log" | tr -d '\r' >"$ARTIFACTS/windows-boxes.txt"
}

# dismiss CAPTION: waits for a message box with that caption, checks that the
# demo waits for it, and presses Return in it as a person would.
dismiss() {
  local id
  id=$(wait_window "$1" 60)
  sleep 0.5
  [[ -n $(window_id "$1") ]] || fail "the box \"$1\" went away by itself"
  press "$id" Return
  for _ in $(seq 100); do
    xwininfo -id "$id" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the box \"$1\" is still there after Return"
}

# dismiss_sound_box: this machine has no sound device, so the demo says
# "BASS error" once, as the Linux build does without one, and then runs
# silently against the clock. Dismisses that box if it comes within 10 s.
dismiss_sound_box() {
  for _ in $(seq 100); do
    [[ -n $(window_id BASS) ]] && { dismiss BASS; return 0; }
    kill -0 "$DEMO_PID" 2>/dev/null || return 0
    sleep 0.1
  done
}
