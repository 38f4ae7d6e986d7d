# Shared by the end-to-end tests: a virtual screen of their own, the demo
# started from the repository root, and a person's hands (keys, the close box).
# Source it; the first argument of the test script is the built binary.
set -euo pipefail

DEMO=${1:?usage: $0 path/to/palovire}
# Everything a test makes goes into ARTIFACTS, removed when the test ends
# however it ends; E2E_ARTIFACTS names a folder of your own to keep instead.
# The folder's name carries the suite run's tag (see run_tag.sh), so that the
# suite can tell what its own run left behind.
if [[ -n ${E2E_ARTIFACTS:-} ]]; then
  ARTIFACTS=$E2E_ARTIFACTS
  mkdir -p "$ARTIFACTS"
  keepArtifacts=true
else
  runTag=$(cat "${PALOVIRE_E2E_RUN_FILE:-/nonexistent}" 2>/dev/null || echo by-hand)
  ARTIFACTS=$(mktemp -d "/tmp/palovire-e2e.$runTag.XXXXXX")
  keepArtifacts=false
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # What does not end within 5 s is ended without asking.
  for _ in $(seq 50); do
    [[ -z $(jobs -pr) ]] && break
    sleep 0.1
  done
  for pid in $(jobs -pr); do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ $keepArtifacts == true ]] || rm -rf "$ARTIFACTS"
}
trap cleanup EXIT
# Interrupted (Ctrl-C, ctest's timeout): end through the EXIT trap too.
trap 'exit 130' INT
trap 'exit 143' TERM

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "$*" >&2; }

# start_screen WIDTHxHEIGHT: an Xvfb of that size on a display it picks itself.
# -noreset: by default the server resets whenever its last client leaves, and
# refuses connections while it does; the readiness check below is such a
# client, so the demo started right after it could find no display at all.
start_screen() {
  local size=$1 numberFile
  numberFile=$(mktemp "$ARTIFACTS/display.XXXXXX")
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$numberFile" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    if [[ -s $numberFile ]]; then
      export DISPLAY=":$(head -1 "$numberFile")"
      rm -f "$numberFile"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    sleep 0.1
  done
  fail "Xvfb did not start"
}

# seconds_since START: the seconds from a date +%s.%N reading to now.
seconds_since() { awk -v start="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.3f", now - start }'; }

# less_than A B: whether the number A is below B.
less_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

start_window_manager() {
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
}

# start_demo ARGS...: runs the demo in the background; DEMO_PID, DEMO_LOG.
start_demo() {
  DEMO_LOG=$ARTIFACTS/demo.log
  "$DEMO" "$@" >"$DEMO_LOG" 2>&1 &
  DEMO_PID=$!
  pids+=("$DEMO_PID")
  DEMO_STARTED=$(date +%s.%N)
}

# window_id TITLE: the id of a window with exactly that title, or nothing.
window_id() {
  { xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | head -1 | awk '{print $1}'; } || true
}

# wait_window TITLE [SECONDS]: prints the window's id once it exists.
wait_window() {
  local title=$1 limit=${2:-20} id
  for _ in $(seq $((limit * 10))); do
    id=$(window_id "$title")
    [[ -n $id ]] && { echo "$id"; return 0; }
    kill -0 "$DEMO_PID" 2>/dev/null || fail "the demo ended before \"$title\" appeared: $(cat "$DEMO_LOG")"
    sleep 0.1
  done
  fail "no window \"$title\" after ${limit}s"
}

# press WINDOW KEY: types a key into the window as a person would.
press() {
  xdotool windowfocus "$1" 2>/dev/null || true
  xdotool key "$2"
}

# wait_exit SECONDS: waits for the demo to end; sets DEMO_EXIT and DEMO_SECONDS.
wait_exit() {
  local limit=$1
  for _ in $(seq $((limit * 20))); do
    if ! kill -0 "$DEMO_PID" 2>/dev/null; then
      set +e; wait "$DEMO_PID"; DEMO_EXIT=$?; set -e
      DEMO_SECONDS=$(seconds_since "$DEMO_STARTED")
      return 0
    fi
    sleep 0.05
  done
  fail "the demo still runs after ${limit}s"
}

# screenshot FILE: the whole virtual screen as a PNG.
screenshot() { import -window root "$1"; }

# bar_rows PNG X ROWS: how many of the top ROWS rows of column X have the
# letterbox bars' red (red about four times green, green equal to blue, not
# black).
bar_rows() {
  convert "$1" -crop "1x$3+$2+0" +repage -depth 8 txt:- |
    awk 'NR > 1 { gsub(/[()]/, "", $2); split($2, c, ","); r = c[1]; g = c[2]; b = c[3]
                  if (r >= 20 && r > 2 * g && (g - b) * (g - b) <= 25) n++ }
         END { print n + 0 }'
}

# all_black PNG AREA: every pixel of the AREA (WxH+X+Y) is black.
all_black() {
  [[ $(convert "$1" -crop "$2" +repage -format '%[fx:int(255 * maxima)]' info:) == 0 ]]
}
