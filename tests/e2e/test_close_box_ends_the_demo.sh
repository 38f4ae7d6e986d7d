#!/usr/bin/env bash
# Closing the window through the window manager ends the demo with 0.
source "$(dirname "$0")/lib.sh"
start_screen 1024x768
start_window_manager
start_demo --windowed
id=$(wait_window "Palovire Demo")
sleep 1
geometry=$(xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
[[ $geometry == 800x600 ]] || fail "client area $geometry, not 800x600"
wmctrl -c "Palovire Demo"
wait_exit 10
note "exit $DEMO_EXIT"
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT: $(cat "$DEMO_LOG")"
