# Shared by the end-to-end tests: a virtual screen of their own, the demo
# started from the repository root, and a person's hands (keys, the close box).
# Source it; the first argument of the test script is the built binary.
set -euo pipefail

DEMO=${1:?usage: $0 path/to/palovire}
# A folder of the caller's (E2E_ARTIFACTS) stays; one made here goes at the end.
ARTIFACTS=${E2E_ARTIFACTS:-$(mktemp -d /tmp/palovire-e2e.XXXXXX)}
own_artifacts=$([[ -z ${E2E_ARTIFACTS:-} ]] && echo true || echo false)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [[ $own_artifacts == true ]]; then rm -rf "$ARTIFACTS"; fi
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "$*" >&2; }

# start_screen WIDTHxHEIGHT: an Xvfb of that size on a display it picks itself.
start_screen() {
  local size=$1 numberFile
  numberFile=$ARTIFACTS/display-number
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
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
