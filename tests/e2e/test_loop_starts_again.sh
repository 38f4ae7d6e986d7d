#!/usr/bin/env bash
# --loop --from 53: the end does not end the demo; it starts again from 0,
# so four seconds later the logo is on screen, and Escape ends it with 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/scenes.sh"
start_screen 800x600
start_demo --loop --from 53
id=$(wait_window "Palovire Demo")
sleep 4
kill -0 "$DEMO_PID" 2>/dev/null || fail "the demo ended at the end of the timeline: $(cat "$DEMO_LOG")"
# The logo lasts 7 s from the start again; a slow machine gets 2 s more.
wait_scene logo 2 "$ARTIFACTS/looped.png"
press "$id" Escape
wait_exit 10
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT: $(cat "$DEMO_LOG")"
note "--loop: started again with the logo; exit 0 on Escape"
