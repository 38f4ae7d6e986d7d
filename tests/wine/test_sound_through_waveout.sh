#!/usr/bin/env bash
# The Windows build's sound, heard: Wine is given a sound device, an ALSA
# one whose "file" plugin writes every sample played into a file (and
# discards it, as the null plugin does). The demo plays from 50 s through
# waveOut; from the first sound it plays on, half a second is sample for
# sample the soundtrack the Linux build's capture writes into audio.wav for
# the same moment, and no "BASS error" box comes up.
source "$(dirname "$0")/lib.sh"
[[ -x $LINUX_DEMO ]] || fail "usage: $0 build-windows-dir linux-palovire"

timeout 300 env PATH=/nonexistent "$LINUX_DEMO" --capture "$ARTIFACTS/capture" --fps 10 \
  --from 50 --to 50.5 >"$ARTIFACTS/capture.log" 2>&1 ||
  fail "Linux capture: $(tail -3 "$ARTIFACTS/capture.log")"

# ALSA reads ~/.asoundrc; Wine's prefix is named on its own, so only the
# sound device changes with HOME.
export HOME=$ARTIFACTS/home
mkdir -p "$HOME"
played=$ARTIFACTS/played.raw
cat >"$HOME/.asoundrc" <<ALSA
pcm.!default {
  type file
  slave.pcm "null"
  file "$played"
  format "raw"
}
ALSA

start_screen 800x600
unpack
start_demo --windowed --from 50
wait_window "Palovire Demo" 60 >/dev/null
wait_exit 120
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT: $(cat "$DEMO_LOG")"
! grep -q BASS "$DEMO_LOG" || fail "a BASS box with a sound device: $(cat "$DEMO_LOG")"
[[ -s $played ]] || fail "nothing reached the sound device"

# waveOut gives the device 44.1 kHz stereo 16-bit samples, which the plugin
# writes as they come; the WAV's header is 44 bytes.
# frames FILE OFFSET: its 16-bit stereo frames from byte OFFSET on, one a
# line in hex, without the silent ones: a device that ran dry while the
# machine was busy played silence in between, which is not the program's.
frames() { od -A n -t x4 -v -w4 -j "$2" "$1" | tr -d ' ' | grep -v '^00000000$' || true; }
half=$((44100 / 2))
frames "$played" 0 | head -n $half >"$ARTIFACTS/heard.txt"
frames "$ARTIFACTS/capture/audio.wav" 44 | head -n $half >"$ARTIFACTS/soundtrack.txt"
[[ -s $ARTIFACTS/heard.txt ]] || fail "nothing but silence was played"
cmp "$ARTIFACTS/heard.txt" "$ARTIFACTS/soundtrack.txt" >/dev/null ||
  fail "what waveOut played, silence left out, is not the soundtrack at 50 s"
note "waveOut played $(($(stat -c %s "$played") / 4)) frames; its first half second of sound equals the capture's audio.wav at 50 s"
