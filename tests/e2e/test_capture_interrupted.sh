#!/usr/bin/env bash
# A capture ended early keeps a playable video of what it rendered, under a
# name that says so, and leaves the complete demo.mp4 of an earlier capture
# as it was: Ctrl-C (SIGINT to the whole foreground process group, as a
# terminal sends it) and SIGTERM (to the program alone). ffmpeg, in a group
# of its own, is not hit by the Ctrl-C: it finishes the file when its input
# ends.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY
command -v ffprobe >/dev/null || fail "ffmpeg and ffprobe are needed (scripts/deps.sh test)"

# interrupt NAME SIGNAL WHOM: a whole capture, stopped once frames are flowing.
interrupt() {
  local name=$1 signal=$2 whom=$3 out=$ARTIFACTS/$1
  # An earlier complete capture (any bytes stand for it here).
  mkdir -p "$out"
  echo "the earlier capture of $name" >"$out/demo.mp4"
  # Job control on: the capture leads a process group of its own and takes
  # SIGINT as a terminal's job does (a script's background job ignores it).
  set -m
  "$DEMO" --capture "$out" >"$out.out" 2>"$out.err" &
  local pid=$!
  set +m
  pids+=("$pid")
  for _ in $(seq 600); do
    grep -q "capture: frame" "$out.err" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "$name: the capture ended by itself: $(cat "$out.err")"
    sleep 0.1
  done
  sleep 1
  if [[ $whom == group ]]; then kill "-$signal" -- "-$pid"; else kill "-$signal" "$pid"; fi
  set +e
  for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid"
  local code=$?
  set -e
  [[ $code -eq 1 ]] || fail "$name: exit $code after SIG$signal: $(tr '\r' '\n' <"$out.err" | tail -5)"
  grep -q "the capture was interrupted" "$out.err" || fail "$name: nothing said: $(cat "$out.err")"
  local seconds frames
  [[ $(cat "$out/demo.mp4") == "the earlier capture of $name" ]] ||
    fail "$name: the earlier demo.mp4 was replaced"
  local video=$out/demo.interrupted.mp4
  grep -qF "what was rendered is in $video" "$out.err" || fail "$name: the video's name not said: $(cat "$out.err")"
  [[ $(ls "$out") == "$(printf 'demo.interrupted.mp4\ndemo.mp4')" ]] || fail "$name: the folder holds $(ls "$out")"
  seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$video") ||
    fail "$name: ffprobe cannot read $video: $(cat "$out/ffmpeg.log" 2>/dev/null)"
  frames=$(ffprobe -v error -select_streams v -show_entries stream=nb_frames -of csv=p=0 "$video")
  less_than 0 "$seconds" || fail "$name: the video lasts $seconds s"
  [[ $frames -gt 0 ]] || fail "$name: the video has $frames frames"
  # The summary's count is the video's.
  grep -q "capture: $frames frames in" "$out.err" || fail "$name: $frames frames in the video: $(cat "$out.err")"
  note "$name: SIG$signal to the $whom left $frames frames, $seconds s"
}

interrupt ctrl-c INT group
interrupt term TERM program

note "capture interrupted: a playable demo.interrupted.mp4 of what was rendered, the earlier demo.mp4 kept, exit 1"
