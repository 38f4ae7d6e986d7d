#!/usr/bin/env bash
# Escape, typed into the full-screen window, ends the demo at once with 0.
source "$(dirname "$0")/lib.sh"
start_screen 800x600
start_demo
id=$(wait_window "Palovire Demo")
sleep 1.5
screenshot "$ARTIFACTS/running.png"
pressed=$(date +%s.%N)
press "$id" Escape
wait_exit 10
took=$(seconds_since "$pressed")
note "exit $DEMO_EXIT, ${took}s after Escape"
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT: $(cat "$DEMO_LOG")"
less_than "$took" 3 || fail "took ${took}s to end after Escape"
