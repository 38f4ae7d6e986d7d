#!/usr/bin/env bash
# --from 12: a second after the start the rippling sphere is on screen, and
# the first sound the device is given is the soundtrack's own sample at 12 s
# exactly, as the capture's audio.wav of that moment has it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/scenes.sh"

# The soundtrack from 12 s, as the program decodes it.
timeout 300 env PATH=/nonexistent "$DEMO" --capture "$ARTIFACTS/capture" --fps 10 --from 12 --to 12.5 \
  >"$ARTIFACTS/capture.log" 2>&1 || fail "capture: $(tail -3 "$ARTIFACTS/capture.log")"

start_screen 800x600
# SDL's disk driver writes what the device plays to a file.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$ARTIFACTS/played.raw
start_demo --from 12
id=$(wait_window "Palovire Demo")
sleep 1
# The sphere runs until 23 s, so a slow machine's late first picture cannot
# pass for it by being later.
wait_scene sphere 5 "$ARTIFACTS/after1s.png"
press "$id" Escape
wait_exit 10
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT: $(cat "$DEMO_LOG")"

# The device plays silence from when it opens until the music starts; from
# the first sound on, half a second sample for sample (the WAV's header is 44
# bytes). The soundtrack is not silent at 12 s.
start=$(od -A d -t x4 -v -w4 "$ARTIFACTS/played.raw" | awk '$2 != "00000000" && !found { print $1 + 0; found = 1 }')
[[ -n $start ]] || fail "nothing but silence was played"
bytes=$((44100 / 2 * 4))
[[ $(($(stat -c %s "$ARTIFACTS/played.raw") - start)) -ge $bytes ]] || fail "less than half a second was played"
cmp -n "$bytes" -i "$start:44" "$ARTIFACTS/played.raw" "$ARTIFACTS/capture/audio.wav" ||
  fail "the sound played from byte $start is not the soundtrack from 12 s"
note "--from 12: the sphere after 1 s; the sound starts at sample 529200"
