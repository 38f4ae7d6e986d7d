#!/usr/bin/env bash
# The sound device taken away while the Windows build plays: Wine plays
# through a PulseAudio server of the test's own into a null sink, whose
# monitor is recorded. From its first sound the recording is the
# soundtrack the Linux build's capture writes for the same moment; then the
# sink is unloaded mid-run, and the demo plays on silently to its end and
# exits 0, with no box.
source "$(dirname "$0")/lib.sh"
[[ -x $LINUX_DEMO ]] || fail "usage: $0 build-windows-dir linux-palovire"
command -v pulseaudio >/dev/null && command -v pactl >/dev/null ||
  fail "pulseaudio and pactl are needed (scripts/deps.sh windows)"

timeout 300 env PATH=/nonexistent "$LINUX_DEMO" --capture "$ARTIFACTS/capture" --fps 10 \
  --from 44 --to 45 >"$ARTIFACTS/capture.log" 2>&1 ||
  fail "Linux capture: $(tail -3 "$ARTIFACTS/capture.log")"

# A server nobody else talks to, with one sink of the demo's own format.
export XDG_RUNTIME_DIR=$ARTIFACTS/run HOME=$ARTIFACTS/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/native
cat >"$ARTIFACTS/default.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/native
load-module module-null-sink sink_name=demo rate=44100 channels=2 format=s16le
set-default-sink demo
PA
pulseaudio -n -F "$ARTIFACTS/default.pa" --daemonize=no --exit-idle-time=-1 \
  >"$ARTIFACTS/pulseaudio.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do pactl list short sinks 2>/dev/null | grep -q demo && break; sleep 0.1; done
pactl list short sinks | grep -q demo || fail "pulseaudio did not start: $(cat "$ARTIFACTS/pulseaudio.log")"
recorded=$ARTIFACTS/recorded.raw
# In fragments of 20 ms: with parec's default of about 2 s, this server lost
# most of a second of the monitor's frames just after the demo's sound began
# (a gap, not silence), whichever build played.
parec --latency-msec=20 -d demo.monitor --format=s16le --rate=44100 --channels=2 --raw >"$recorded" 2>/dev/null &
pids+=($!)

start_screen 800x600
unpack
start_demo --windowed --from 44
wait_window "Palovire Demo" 60 >/dev/null
sleep 3
pactl unload-module module-null-sink
note "the sink went away $(seconds_since "$DEMO_STARTED") s after the start"
[[ -z $(pactl list short sinks) ]] || fail "a sink is left: $(pactl list short sinks)"
wait_exit 120
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT: $(cat "$DEMO_LOG")"
less_than "$DEMO_SECONDS" 10.5 && fail "ended after ${DEMO_SECONDS}s, before the timeline's end"
[[ -z $(window_id BASS) ]] && ! grep -q BASS "$DEMO_LOG" || fail "a BASS box: $(cat "$DEMO_LOG")"

# What was heard before the sink went: the soundtrack at 44 s.
# frames FILE OFFSET: its 16-bit stereo frames from byte OFFSET on, one a
# line in hex, without the silent ones: a device that ran dry while the
# machine was busy played silence in between, which is not the program's.
frames() { od -A n -t x4 -v -w4 -j "$2" "$1" | tr -d ' ' | grep -v '^00000000$' || true; }
half=$((44100 / 2))
frames "$recorded" 0 | head -n $half >"$ARTIFACTS/heard.txt"
frames "$ARTIFACTS/capture/audio.wav" 44 >"$ARTIFACTS/soundtrack.txt"
[[ -s $ARTIFACTS/heard.txt ]] || fail "nothing but silence was recorded"
# The monitor may join a few milliseconds into the stream, and on a busy
# machine PulseAudio drops frames now and then and mangles a few around a
# gap (the ALSA test checks every sample): the recording's first half second
# must be the soundtrack from some frame of its first tenth of a second on,
# in order, frames missing (gaps of more than a tenth of a second seen); a
# heard frame not found further on counts as mangled, and at most 5 % may be
# (a wrong moment or a wrong format has nearly all of them so).
at=$(head -n 4410 "$ARTIFACTS/soundtrack.txt" | grep -n -m1 -x "$(head -1 "$ARTIFACTS/heard.txt")" | cut -d: -f1)
[[ -n $at ]] || fail "the recording does not begin within the soundtrack's first 0.1 s at 44 s"
tail -n +"$at" "$ARTIFACTS/soundtrack.txt" >"$ARTIFACTS/soundtrack-from.txt"
read -r matched heard mangled < <(awk 'NR == FNR { s[NR] = $0; m = NR; next }
  { n++; for (j = pos + 1; j <= m; j++) if (s[j] == $0) break
    if (j <= m) { pos = j; matched++ } else if (++mangled * 20 > 22050) exit }
  END { print matched + 0, n, mangled + 0 }' \
  "$ARTIFACTS/soundtrack-from.txt" "$ARTIFACTS/heard.txt")
[[ $((mangled * 20)) -le $heard ]] ||
  fail "the sink heard frames not in the soundtrack from 44 s: $mangled of the first $heard"
note "recorded $(($(stat -c %s "$recorded") / 4)) frames before the sink went, half a second of sound the soundtrack's from 44 s + $((at - 1)) frames in order, $matched of $heard found ($mangled mangled); the demo ended after ${DEMO_SECONDS}s with 0"
