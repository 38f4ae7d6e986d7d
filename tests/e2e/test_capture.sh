#!/usr/bin/env bash
# Capture mode with no display at all: the video streamed to ffmpeg (frame
# count, size, rate, sound, a tidy folder), the PNG frames of --frames and of
# a capture without ffmpeg (names, byte-for-byte repeatability, ranges that
# agree with longer ones), message boxes on standard error, and the folder's
# and ffmpeg's failures.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY SDL_AUDIODRIVER
export SDL_VIDEODRIVER=x11 # capture picks its own driver whatever this says
command -v ffprobe >/dev/null || fail "ffmpeg and ffprobe are needed (scripts/deps.sh test)"

# capture NAME ARGS...: runs a capture into $ARTIFACTS/NAME; CAPTURE_EXIT, CAPTURE_ERR.
# CAPTURE_PATH, when set, is the demo's PATH.
capture() {
  local name=$1 log=$ARTIFACTS/${1//\//_}; shift
  set +e
  timeout 300 env ${CAPTURE_PATH:+PATH=$CAPTURE_PATH} "$DEMO" --capture "$ARTIFACTS/$name" "$@" \
    >"$log.out" 2>"$log.err"
  CAPTURE_EXIT=$?
  set -e
  CAPTURE_ERR=$(cat "$log.err")
}

frames_in() { (cd "$1" && ls frame*.png 2>/dev/null | tr '\n' ' '); }
files_in() { (cd "$1" && ls | tr '\n' ' '); }
numbered() { for i in $(seq "$1" "$2"); do printf 'frame%06d.png ' "$i"; done; }

# same_frames A B FIRST LAST: frames FIRST..LAST are byte for byte the same in A and B.
same_frames() {
  for i in $(seq "$3" "$4"); do
    local name; name=$(printf 'frame%06d.png' "$i")
    cmp -s "$1/$name" "$2/$name" || fail "$name differs between $(basename "$1") and $(basename "$2")"
  done
}

# streams FILE: "codec,type,width,height,pix_fmt,rate,seconds,frames" per stream of a video.
streams() {
  ffprobe -v error -show_entries stream=codec_name,codec_type,width,height,pix_fmt,r_frame_rate,duration,nb_frames \
    -of csv=p=0 "$1" | tr '\n' ' '
}

# psnr VIDEO FOLDER FIRST FPS: the video's mean PSNR (dB) against the PNG frames from FIRST.
psnr() {
  ffmpeg -hide_banner -nostdin -i "$1" -framerate "$4" -start_number "$3" -i "$2/frame%06d.png" \
    -lavfi '[0:v][1:v]psnr' -f null - 2>&1 | grep -o 'average:[0-9.inf]*' | tail -1 | cut -d: -f2
}

# at_least VALUE FLOOR: a PSNR of "inf" (identical) or at least FLOOR.
at_least() { [[ $1 == inf ]] || awk -v v="$1" -v f="$2" 'BEGIN { exit !(v >= f) }'; }

# 1. Ten frames from 2 s to 3 s at 10 fps: demo.mp4 alone, H.264 and one second of AAC.
capture a --fps 10 --from 2 --to 3
[[ $CAPTURE_EXIT -eq 0 ]] || fail "capture a exited $CAPTURE_EXIT: $CAPTURE_ERR"
[[ $(files_in "$ARTIFACTS/a") == "demo.mp4 " ]] || fail "the folder holds more than the video: $(files_in "$ARTIFACTS/a")"
[[ $(streams "$ARTIFACTS/a/demo.mp4") == "h264,video,800,600,yuv420p,10/1,1.000000,10 aac,audio,0/0,1.000000,"* ]] ||
  fail "demo.mp4 streams: $(streams "$ARTIFACTS/a/demo.mp4")"
[[ $CAPTURE_ERR != *BASS* ]] || fail "capture touched a sound device: $CAPTURE_ERR"
[[ $CAPTURE_ERR == *"10 frames in"* && $CAPTURE_ERR == *"the video is $ARTIFACTS/a/demo.mp4"* ]] ||
  fail "no summary on standard error: $CAPTURE_ERR"
# The index is at the front (+faststart): "moov" before "mdat".
head -c 4096 "$ARTIFACTS/a/demo.mp4" | grep -q moov || fail "demo.mp4 does not start with its index"

# 2. --frames: the PNG frames and audio.wav beside the video, the same bytes as a
#    capture without ffmpeg, and the same again on a second run.
capture b --fps 10 --from 2 --to 3 --frames
[[ $CAPTURE_EXIT -eq 0 ]] || fail "capture b exited $CAPTURE_EXIT: $CAPTURE_ERR"
[[ $(files_in "$ARTIFACTS/b") == "audio.wav demo.mp4 $(numbered 20 29)" ]] || fail "files of b: $(files_in "$ARTIFACTS/b")"
[[ $(streams "$ARTIFACTS/b/demo.mp4") == "h264,video,800,600,yuv420p,10/1,1.000000,10 "* ]] ||
  fail "demo.mp4 of b: $(streams "$ARTIFACTS/b/demo.mp4")"
[[ $(stat -c %s "$ARTIFACTS/b/audio.wav") -eq $((44 + 176400)) ]] || fail "audio.wav is not one second"
[[ $(head -c 4 "$ARTIFACTS/b/audio.wav") == RIFF ]] || fail "audio.wav is not a WAV file"
[[ $(file -b "$ARTIFACTS/b/frame000020.png") == "PNG image data, 800 x 600, 8-bit/color RGB, non-interlaced" ]] ||
  fail "frame000020.png: $(file -b "$ARTIFACTS/b/frame000020.png")"
CAPTURE_PATH=/nonexistent capture b-plain --fps 10 --from 2 --to 3
[[ $CAPTURE_EXIT -eq 0 ]] || fail "capture b-plain exited $CAPTURE_EXIT"
same_frames "$ARTIFACTS/b" "$ARTIFACTS/b-plain" 20 29
cmp -s "$ARTIFACTS/b/audio.wav" "$ARTIFACTS/b-plain/audio.wav" || fail "audio.wav differs with and without video"
capture b-again --fps 10 --from 2 --to 3 --frames
same_frames "$ARTIFACTS/b" "$ARTIFACTS/b-again" 20 29
cmp -s "$ARTIFACTS/b/demo.mp4" "$ARTIFACTS/b-again/demo.mp4" || fail "two captures made different videos"
# The video shows the frames: upright, the colours in their planes, 40 dB or better.
quality=$(psnr "$ARTIFACTS/b/demo.mp4" "$ARTIFACTS/b" 20 10)
at_least "$quality" 40 || fail "demo.mp4 of b is $quality dB from its frames"
# So does a large frame's, which x264 encodes with other settings.
capture big --fps 10 --from 7.2 --to 7.5 --size 1920x1080 --frames
[[ $CAPTURE_EXIT -eq 0 ]] || fail "capture big exited $CAPTURE_EXIT: $CAPTURE_ERR"
quality=$(psnr "$ARTIFACTS/big/demo.mp4" "$ARTIFACTS/big" 72 10)
at_least "$quality" 40 || fail "demo.mp4 at 1920x1080 is $quality dB from its frames"

# 3. A range that starts inside the first: its frames are the first's, logo beats and all.
capture c --fps 10 --from 2.5 --to 3 --frames
[[ $(frames_in "$ARTIFACTS/c") == "$(numbered 25 29)" ]] || fail "frames of c: $(frames_in "$ARTIFACTS/c")"
same_frames "$ARTIFACTS/b" "$ARTIFACTS/c" 25 29
[[ $(stat -c %s "$ARTIFACTS/c/audio.wav") -eq $((44 + 88200)) ]] || fail "audio.wav of c is not half a second"
[[ $(streams "$ARTIFACTS/c/demo.mp4") == *"video,800,600,yuv420p,10/1,0.500000,5 aac,audio,0/0,0.500000,"* ]] ||
  fail "demo.mp4 of c: $(streams "$ARTIFACTS/c/demo.mp4")"

# 4. Inside the twisting torus, whose shape depends on every pass before.
capture d --fps 10 --from 24.5 --to 25.2 --frames
capture e --fps 10 --from 25 --to 25.2 --frames
[[ $CAPTURE_EXIT -eq 0 ]] || fail "capture e exited $CAPTURE_EXIT"
same_frames "$ARTIFACTS/d" "$ARTIFACTS/e" 250 251

# 5. A folder named with ffmpeg's special characters, and an earlier, longer video in it.
for run in 1 2; do
  [[ $run -eq 1 ]] && to=3 || to=2.5
  capture 'odd%d:x' --fps 10 --from 2 --to $to
  [[ $CAPTURE_EXIT -eq 0 ]] || fail "capture odd%d:x exited $CAPTURE_EXIT: $CAPTURE_ERR"
done
[[ $(streams "$ARTIFACTS/odd%d:x/demo.mp4") == *"video,800,600,yuv420p,10/1,0.500000,5 aac,audio,0/0,0.500000,"* ]] ||
  fail "demo.mp4 of odd%d:x: $(streams "$ARTIFACTS/odd%d:x/demo.mp4")"

# 6. Without ffmpeg: the frames and audio.wav, a line saying a video needs ffmpeg, and no failure.
CAPTURE_PATH=/nonexistent capture f --fps 10 --from 0 --to 0.2
[[ $CAPTURE_EXIT -eq 0 ]] || fail "capture without ffmpeg exited $CAPTURE_EXIT: $CAPTURE_ERR"
[[ $(files_in "$ARTIFACTS/f") == "audio.wav frame000000.png frame000001.png " ]] || fail "files of f: $(files_in "$ARTIFACTS/f")"
[[ $CAPTURE_ERR == *"ffmpeg is not on the PATH, and a video needs it"* ]] || fail "nothing said about ffmpeg: $CAPTURE_ERR"

# 6b. An ffmpeg that fails while frames still come: said so, its log kept, exit 1,
#     not ended by SIGPIPE.
fake=$ARTIFACTS/fake-bin
mkdir -p "$fake"
printf '#!/bin/sh\nhead -c 1000 >/dev/null\necho "fake ffmpeg gives up" >&2\nexit 7\n' >"$fake/ffmpeg"
chmod +x "$fake/ffmpeg"
CAPTURE_PATH=$fake:$PATH capture broken --fps 10 --from 0 --to 2
[[ $CAPTURE_EXIT -eq 1 ]] || fail "a failing ffmpeg gave exit $CAPTURE_EXIT: $CAPTURE_ERR"
[[ $CAPTURE_ERR == *"ffmpeg stopped taking frames; see $ARTIFACTS/broken/ffmpeg.log"* ]] || fail "message: $CAPTURE_ERR"
[[ $CAPTURE_ERR == *"exit 7"* ]] || fail "ffmpeg's exit code not reported: $CAPTURE_ERR"
grep -q "fake ffmpeg gives up" "$ARTIFACTS/broken/ffmpeg.log" || fail "ffmpeg.log not kept"

# 7. Message boxes go to standard error and the capture goes on: no Data/ here.
repo=$(pwd)
mkdir -p "$ARTIFACTS/empty"

set +e
demo=$(realpath "$DEMO")
(cd "$ARTIFACTS/empty" && timeout 60 env PATH=/nonexistent "$demo" --capture "$ARTIFACTS/g" --fps 10 --to 0.3 \
  >"$ARTIFACTS/g.out" 2>"$ARTIFACTS/g.err")
code=$?
set -e
cd "$repo"
[[ $code -eq 0 ]] || fail "capture without Data/ exited $code: $(cat "$ARTIFACTS/g.err")"
grep -q "BASS: BASS error, file not found?" "$ARTIFACTS/g.err" || fail "no box text on standard error: $(cat "$ARTIFACTS/g.err")"
[[ $(frames_in "$ARTIFACTS/g") == "frame000000.png frame000001.png frame000002.png " ]] || fail "frames of g: $(frames_in "$ARTIFACTS/g")"
[[ $(stat -c %s "$ARTIFACTS/g/audio.wav") -eq $((44 + 52920)) ]] || fail "silent audio.wav of g has the wrong length"

# 8. A folder that cannot be made: a clear message and exit 1; a bad range: usage, exit 2.
touch "$ARTIFACTS/a-file"
capture a-file/sub --to 1
[[ $CAPTURE_EXIT -eq 1 ]] || fail "unusable folder exited $CAPTURE_EXIT"
[[ $CAPTURE_ERR == *"cannot make the capture folder"*"a-file/sub"* ]] || fail "message: $CAPTURE_ERR"
capture h --from 3 --to 2
[[ $CAPTURE_EXIT -eq 2 && $CAPTURE_ERR == *Usage:* ]] || fail "bad range exited $CAPTURE_EXIT: $CAPTURE_ERR"
[[ ! -e $ARTIFACTS/h ]] || fail "a refused command line made its folder"

note "capture: video, frames, sound, repeatable, ranges agree, failures said, no display needed"
