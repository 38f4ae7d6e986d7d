#!/usr/bin/env bash
# The viewer's keys: Space holds the picture (two screenshots a second apart
# are the same) and Space again lets it move; Right twice from 14 s lands in
# the twirl; Home starts again with the logo; other keys do nothing; Escape
# ends with 0. The sphere runs until 23 s and the twirl until 32 s; the slow
# looks at screenshots are taken while the pause holds the time.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/scenes.sh"
start_screen 800x600
start_demo --from 14
id=$(wait_window "Palovire Demo")
sleep 1

press "$id" space
# A loaded machine may take a while to reach the pass that sees the key:
# the picture must stand still within 5 s, then stay for a second.
for _ in $(seq 5); do
  sleep 0.5
  screenshot "$ARTIFACTS/paused1.png"
  sleep 1
  screenshot "$ARTIFACTS/paused2.png"
  differing=$({ compare -metric AE "$ARTIFACTS/paused1.png" "$ARTIFACTS/paused2.png" null: 2>&1 || true; })
  [[ $differing == 0 ]] && break
done
[[ $differing == 0 ]] || fail "paused, $differing pixels changed in a second"
scene=$(scene_in "$ARTIFACTS/paused2.png")
[[ $scene == sphere ]] || fail "paused on: $scene"

# Keys the demo does not use change nothing: it neither ends nor resumes.
press "$id" w
press "$id" 2
sleep 0.5
kill -0 "$DEMO_PID" 2>/dev/null || fail "the demo ended on a key it does not use: $(cat "$DEMO_LOG")"
screenshot "$ARTIFACTS/others.png"
differing=$({ compare -metric AE "$ARTIFACTS/paused2.png" "$ARTIFACTS/others.png" null: 2>&1 || true; })
[[ $differing == 0 ]] || fail "keys the demo does not use changed $differing pixels of the paused picture"

# Resumed about 15 s in: two jumps of 5 s reach the twirl.
press "$id" space
sleep 0.5
screenshot "$ARTIFACTS/resumed.png"
press "$id" Right
press "$id" Right
differing=$({ compare -metric AE "$ARTIFACTS/paused2.png" "$ARTIFACTS/resumed.png" null: 2>&1 || true; })
[[ $differing -gt 1000 ]] || fail "resumed, only $differing pixels moved"
sleep 0.3
wait_scene torus 4 "$ARTIFACTS/right2.png"

press "$id" Home
sleep 0.5
wait_scene logo 4 "$ARTIFACTS/home.png"

press "$id" Escape
wait_exit 10
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT: $(cat "$DEMO_LOG")"
note "keys: pause holds the picture, Right twice reaches the torus, Home the logo"
