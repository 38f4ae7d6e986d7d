#!/usr/bin/env bash
# The Windows build under Wine: an Escape pressed before the demo starts does
# not end it. Wine, like Windows, keeps GetAsyncKeyState's "pressed since the
# last call" bit for every program on the desktop, so an Escape that ended an
# earlier run, or one typed into another program, is still "pressed" when a
# new run first polls the key. Only the key down now, or a key message, ends
# the demo; Escape held down while another program has the focus still
# ends it.
source "$(dirname "$0")/lib.sh"
start_screen 1024x768
unpack

# end_with_escape: Escape typed into the running demo's window ends it with 0.
end_with_escape() {
  local id
  id=$(wait_window "Palovire Demo" 60)
  press "$id" Escape
  wait_exit 15
  [[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT after Escape: $(cat "$DEMO_LOG")"
}

# plays_on WHAT: a new run that must still be playing 10 s after its window
# came, then ends with Escape.
plays_on() {
  start_demo --windowed
  wait_window "Palovire Demo" 60 >/dev/null
  dismiss_sound_box
  sleep 10
  kill -0 "$DEMO_PID" 2>/dev/null ||
    fail "the run after $1 ended by itself within 10 s: $(cat "$DEMO_LOG")"
  note "the run after $1 plays on"
  end_with_escape
}

# The first run, ended by Escape as a viewer ends it.
start_demo --windowed
wait_window "Palovire Demo" 60 >/dev/null
dismiss_sound_box
sleep 2
end_with_escape
plays_on "a run ended by Escape"

# Escape typed into another program's window before the demo starts.
(cd "$ARTIFACTS" && exec wine notepad) >"$ARTIFACTS/notepad.log" 2>&1 &
pids+=($!)
DEMO_PID=$! DEMO_LOG=$ARTIFACTS/notepad.log # for wait_window's check that it runs
notepad=$(wait_window "Untitled - Notepad" 60)
press "$notepad" Escape
sleep 1
plays_on "an Escape typed into Notepad"

# Escape held down while another program has the focus still ends a run.
start_demo --windowed
wait_window "Palovire Demo" 60 >/dev/null
dismiss_sound_box
sleep 2
xdotool windowfocus "$notepad"
sleep 0.5
[[ $(xdotool getwindowfocus) -eq $((notepad)) ]] || fail "Notepad did not take the focus"
xdotool keydown Escape
sleep 0.5
xdotool keyup Escape
wait_exit 15
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT after Escape held in Notepad: $(cat "$DEMO_LOG")"
note "Escape held down in Notepad ended the run"
