#!/usr/bin/env bash
# --stats's first_frame_ms counts the program's own time to its first
# picture, not the time a box waited for a person: here the "BASS error" box
# of a machine whose sound device cannot be opened stays up for 8 s, and the
# figure stays below that (it is under a second on an idle machine).
source "$(dirname "$0")/lib.sh"
start_screen 800x600
export SDL_AUDIODRIVER=nonexistent # no device to be had: the box
held=8
start_demo --windowed --stats
box=$(wait_window BASS 30)
sleep "$held"
press "$box" Return
win=$(wait_window "Palovire Demo" 30)
sleep 1
press "$win" Escape
wait_exit 20
[[ $DEMO_EXIT -eq 0 ]] || fail "exit $DEMO_EXIT: $(cat "$DEMO_LOG")"
ms=$(awk '/^first_frame_ms /{ print $2 }' "$DEMO_LOG")
[[ -n $ms ]] || fail "no first_frame_ms: $(cat "$DEMO_LOG")"
less_than "$ms" $((held * 1000)) || fail "first_frame_ms $ms holds the ${held} s the box was up"
note "first_frame_ms $ms with a box up for ${held} s"
