# Shared by the Wayland tests: weston nested in an Xvfb of its own (its x11
# backend gives it a seat, which SDL needs), with XWayland, and the demo
# started in it natively or as an X client. Source it; the first argument
# of the test script is the built binary.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
here=$(dirname "${BASH_SOURCE[0]}")

command -v weston >/dev/null && command -v Xwayland >/dev/null ||
  { echo "SKIP: weston and Xwayland are not installed (scripts/deps.sh test)" >&2; exit 77; }

# weston goes first, while its Xvfb is still there: without it, weston dies
# at once and leaves XWayland's socket behind in /tmp/.X11-unix.
stop_weston() {
  [[ -n ${WESTON_PID:-} ]] || return 0
  kill "$WESTON_PID" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$WESTON_PID" 2>/dev/null || break
    sleep 0.1
  done
}
trap 'stop_weston; cleanup' EXIT

# start_weston WIDTHxHEIGHT SCALE: weston's output of that many pixels at that
# scale, filling an Xvfb of the same size (so that a screenshot of the Xvfb is
# the output). Sets SCREEN (the Xvfb), XWAYLAND (the X display inside weston)
# and the session's WAYLAND_DISPLAY and XDG_RUNTIME_DIR; PROTOCOL records
# what the clients ask of weston.
start_weston() {
  local size=$1 scale=$2 width height socket=palovire-$$ line
  width=$(cut -dx -f1 <<<"$size")
  height=$(cut -dx -f2 <<<"$size")
  start_screen "$size"
  SCREEN=$DISPLAY
  unset DISPLAY
  export XDG_RUNTIME_DIR=$ARTIFACTS/runtime
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  DISPLAY=$SCREEN weston --backend=x11-backend.so --socket="$socket" --no-config --idle-time=0 \
    --width=$((width / scale)) --height=$((height / scale)) --scale="$scale" --use-pixman \
    --xwayland --debug >"$ARTIFACTS/weston.log" 2>&1 &
  WESTON_PID=$!
  pids+=("$WESTON_PID")
  for _ in $(seq 200); do
    line=$(grep -so 'xserver listening on display :[0-9]*' "$ARTIFACTS/weston.log" || true)
    [[ -S $XDG_RUNTIME_DIR/$socket && -n $line ]] && break
    sleep 0.1
  done
  [[ -n $line ]] || fail "weston did not start: $(cat "$ARTIFACTS/weston.log")"
  export WAYLAND_DISPLAY=$socket
  XWAYLAND=${line##* }
  PROTOCOL=$ARTIFACTS/protocol.log
  weston-debug proto >>"$PROTOCOL" 2>&1 &
  pids+=($!)
}

# start_demo_in native|xwayland ARGS...: the demo as a Wayland client, or as
# an X client under XWayland with WAYLAND_DISPLAY set too, as in a desktop
# session (where SDL picks X11 first).
start_demo_in() {
  local session=$1
  shift
  if [[ $session == native ]]; then
    SDL_VIDEODRIVER=wayland start_demo "$@"
  else
    DISPLAY=$XWAYLAND start_demo "$@"
  fi
}

# key KEY: typed into weston, which hands it to the window that has the focus.
key() { DISPLAY=$SCREEN xdotool key "$1"; }

# shot FILE: weston's output as a PNG.
shot() { DISPLAY=$SCREEN import -window root "$1"; }

# picture FILE: where the demo's picture is on the screenshot (see picture.py).
picture() { /usr/bin/python3 "$here/picture.py" "$1"; }

# read_case ROW: one row of a test's table, "session|mode|box|extra" (mode
# "" is plain; box "X Y W H"): sets session, mode and extra (blanks
# trimmed), x y w h, what (for messages) and png (the screenshot's file).
read_case() {
  local box
  IFS='|' read -r session mode box extra <<<"$1"
  mode=$(xargs <<<"$mode")
  extra=$(xargs <<<"$extra")
  read -r x y w h <<<"$box"
  what="$session ${mode:-plain}"
  png=$ARTIFACTS/$session${mode:-plain}.png
}

# measure FILE: the picture in the screenshot FILE: its place (px py pw ph),
# whether it has its inset (inset) and the brightest pixel beside it
# (outside); noted under $what.
measure() {
  read -r _ px py pw ph _ inset _ outside <<<"$(picture "$1")"
  note "$what: picture $pw x $ph at $px, $py; inset $inset; brightest beside it $outside"
}

# wait_picture FILE [any]: takes screenshots until the picture with its inset
# (with "any", the picture with or without it) shows in the same place twice
# running (up to 20 s on a loaded machine), so that a window weston is still
# placing or fading in is not measured; leaves the last one in FILE.
wait_picture() {
  local seen="" now wanted="* inset yes" missing="no picture with its inset"
  [[ ${2:-} == any ]] && wanted="box [0-9]*" missing="no picture"
  for _ in $(seq 40); do
    kill -0 "$DEMO_PID" 2>/dev/null || fail "the demo ended early: $(cat "$DEMO_LOG")"
    shot "$1"
    now=$(picture "$1" | cut -d' ' -f1-7)
    # shellcheck disable=SC2053 # $wanted is a pattern
    [[ $now == $wanted && $now == "$seen" ]] && return 0
    seen=$now
    sleep 0.5
  done
  fail "$missing after 20 s: $(picture "$1")"
}

# end_demo: Escape, and the demo ends with 0 within 10 s; then waits (up to
# 10 s) for weston to take the last picture off the screen: it fades a closed
# window out, and on a loaded machine the next case's first screenshots
# would otherwise find the old picture, under weston's panel.
end_demo() {
  key Escape
  wait_exit 10
  [[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT after Escape: $(cat "$DEMO_LOG")"
  for _ in $(seq 20); do
    shot "$ARTIFACTS/after-end.png"
    [[ $(picture "$ARTIFACTS/after-end.png") == "box none" ]] && return 0
    sleep 0.5
  done
  fail "the demo's picture was still on the screen 10 s after it ended"
}
