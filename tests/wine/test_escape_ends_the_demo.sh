#!/usr/bin/env bash
# The Windows build under Wine: --windowed opens the window "Palovire Demo",
# and Escape, typed into it, ends the demo at once with 0.
source "$(dirname "$0")/lib.sh"
start_screen 1024x768 # a desktop larger than the window, as people have
unpack
start_demo --windowed
id=$(wait_window "Palovire Demo" 60)
dismiss_sound_box
sleep 2
screenshot "$ARTIFACTS/running.png"
lit=$(convert "$ARTIFACTS/running.png" -format '%[fx:int(255 * mean + 0.5)]' info:)
[[ $lit -gt 0 ]] || fail "the window shows nothing but black"
pressed=$(date +%s.%N)
press "$id" Escape
wait_exit 15
took=$(seconds_since "$pressed")
note "exit $DEMO_EXIT, ${took}s after Escape"
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT: $(cat "$DEMO_LOG")"
less_than "$took" 5 || fail "took ${took}s to end after Escape"
