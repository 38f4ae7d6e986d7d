#!/usr/bin/env bash
# Under Wine even a capture needs an X display: Wine makes the hidden window
# the capture draws in through X. With none, the program says so in a line of
# its own (Wine's own messages are off here, as for a user with WINEDEBUG=-all)
# and ends with 1, instead of ending silently.
source "$(dirname "$0")/lib.sh"
unpack
unset DISPLAY WAYLAND_DISPLAY
run_demo --capture "Z:${ARTIFACTS//\//\\}\\out" --fps 1 --to 1
said=$(tr -d '\r' <"$ARTIFACTS/run.log")
[[ $RUN_EXIT -eq 1 ]] || fail "exit $RUN_EXIT: $said"
grep -qxF "palovire: no window could be made to draw in (under Wine, an X display is needed, also for --capture)" \
  <<<"$said" || fail "no line about the X display: $said"
note "Wine without an X display: the capture says it needs one, exit 1"
