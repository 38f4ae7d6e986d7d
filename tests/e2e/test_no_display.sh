#!/usr/bin/env bash
# A display that cannot be reached: a live run does not play invisibly on an
# offscreen driver; it says in one line which display it tried and that
# --capture needs none, and ends with 1 at once. A capture still works.
source "$(dirname "$0")/lib.sh"

# A display number with no server behind it.
for number in $(seq 77 99); do
  [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] || break
done
export DISPLAY=:$number
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
xdpyinfo >/dev/null 2>&1 && fail "display $DISPLAY has a server"

# Each case: the environment's DISPLAY (or "unset"), the options, what the line names.
cases=(
  ":$number|--windowed|DISPLAY=:$number"
  ":$number||DISPLAY=:$number"
  "unset|--windowed --stats|DISPLAY is not set"
)
for case in "${cases[@]}"; do
  IFS='|' read -r display options named <<<"$case"
  started=$(date +%s.%N)
  set +e
  if [[ $display == unset ]]; then
    # shellcheck disable=SC2086 # the options are words
    timeout 20 env -u DISPLAY "$DEMO" $options >"$ARTIFACTS/out" 2>"$ARTIFACTS/err"
  else
    # shellcheck disable=SC2086
    timeout 20 env DISPLAY="$display" "$DEMO" $options >"$ARTIFACTS/out" 2>"$ARTIFACTS/err"
  fi
  code=$?
  set -e
  took=$(seconds_since "$started")
  note "DISPLAY $display, options '$options': exit $code after ${took}s: $(cat "$ARTIFACTS/err")"
  [[ $code -eq 1 ]] || fail "exit code $code with DISPLAY $display"
  [[ $(wc -l <"$ARTIFACTS/err") -eq 1 ]] || fail "not one line on standard error: $(cat "$ARTIFACTS/err")"
  grep -qF "$named" "$ARTIFACTS/err" || fail "the line does not name $named"
  grep -qF -- "--capture" "$ARTIFACTS/err" || fail "the line does not point to --capture"
  [[ ! -s $ARTIFACTS/out ]] || fail "something on standard output: $(cat "$ARTIFACTS/out")"
done

# The capture needs no display, whatever DISPLAY names.
set +e
timeout 120 env PATH=/nonexistent "$DEMO" --capture "$ARTIFACTS/capture" --fps 10 --to 0.3 \
  >"$ARTIFACTS/capture.log" 2>&1
code=$?
set -e
[[ $code -eq 0 ]] || fail "capture with DISPLAY=$DISPLAY exited $code: $(cat "$ARTIFACTS/capture.log")"
[[ -s $ARTIFACTS/capture/audio.wav ]] || fail "the capture wrote no sound: $(ls "$ARTIFACTS/capture")"
note "no display: one line and exit 1; the capture works"
