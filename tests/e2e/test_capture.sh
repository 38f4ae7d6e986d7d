#!/usr/bin/env bash
# Capture mode with no display at all: frame names and count, the WAV's
# length, byte-for-byte repeatability, ranges that agree with longer ones,
# message boxes on standard error, and the folder's failures.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY SDL_AUDIODRIVER
export SDL_VIDEODRIVER=x11 # capture picks its own driver whatever this says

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

# same_frames A B FIRST LAST: frames FIRST..LAST are byte for byte the same in A and B.
same_frames() {
  for i in $(seq "$3" "$4"); do
    local name; name=$(printf 'frame%06d.png' "$i")
    cmp -s "$1/$name" "$2/$name" || fail "$name differs between $(basename "$1") and $(basename "$2")"
  done
}

# 1. Ten frames from 2 s to 3 s at 10 fps, named by their number, and one second of sound.
capture a --fps 10 --from 2 --to 3
[[ $CAPTURE_EXIT -eq 0 ]] || fail "capture a exited $CAPTURE_EXIT: $CAPTURE_ERR"
expected=$(for i in $(seq 20 29); do printf 'frame%06d.png ' "$i"; done)
[[ $(frames_in "$ARTIFACTS/a") == "$expected" ]] || fail "frames: $(frames_in "$ARTIFACTS/a")"
[[ $(stat -c %s "$ARTIFACTS/a/audio.wav") -eq $((44 + 176400)) ]] || fail "audio.wav is not one second"
[[ $(head -c 4 "$ARTIFACTS/a/audio.wav") == RIFF ]] || fail "audio.wav is not a WAV file"
[[ $(file -b "$ARTIFACTS/a/frame000020.png") == "PNG image data, 800 x 600, 8-bit/color RGB, non-interlaced" ]] ||
  fail "frame000020.png: $(file -b "$ARTIFACTS/a/frame000020.png")"
[[ $CAPTURE_ERR != *BASS* ]] || fail "capture touched a sound device: $CAPTURE_ERR"
[[ $CAPTURE_ERR == *"10 frames in"* ]] || fail "no summary on standard error: $CAPTURE_ERR"
# streams FILE: "type,width,height,frames,seconds" per stream of a video.
streams() {
  ffprobe -v error -show_entries stream=codec_type,width,height,nb_frames,duration -of csv=p=0 "$1" | tr '\n' ' '
}
have_ffprobe=$(command -v ffprobe || true)
if [[ -n $have_ffprobe ]]; then
  [[ $(streams "$ARTIFACTS/a/demo.mp4") == "video,800,600,1.000000,10 audio,1.000000,"* ]] ||
    fail "demo.mp4 streams: $(streams "$ARTIFACTS/a/demo.mp4")"
fi

# 2. The same range again: the same bytes.
capture b --fps 10 --from 2 --to 3
[[ $CAPTURE_EXIT -eq 0 ]] || fail "capture b exited $CAPTURE_EXIT"
same_frames "$ARTIFACTS/a" "$ARTIFACTS/b" 20 29
cmp -s "$ARTIFACTS/a/audio.wav" "$ARTIFACTS/b/audio.wav" || fail "audio.wav differs between two captures"

# 3. A range that starts inside the first: its frames are the first's, logo beats and all.
capture c --fps 10 --from 2.5 --to 3
[[ $(frames_in "$ARTIFACTS/c") == "$(for i in $(seq 25 29); do printf 'frame%06d.png ' "$i"; done)" ]] ||
  fail "frames of c: $(frames_in "$ARTIFACTS/c")"
same_frames "$ARTIFACTS/a" "$ARTIFACTS/c" 25 29
[[ $(stat -c %s "$ARTIFACTS/c/audio.wav") -eq $((44 + 88200)) ]] || fail "audio.wav of c is not half a second"

# 4. Inside the twisting torus, whose shape depends on every pass before.
capture d --fps 10 --from 24.5 --to 25.2
capture e --fps 10 --from 25 --to 25.2
[[ $CAPTURE_EXIT -eq 0 ]] || fail "capture e exited $CAPTURE_EXIT"
same_frames "$ARTIFACTS/d" "$ARTIFACTS/e" 250 251

# 5. Into the same folder, a shorter capture: its video has only its own frames and
#    all its sound. A folder named with ffmpeg's special characters works too.
if [[ -n $have_ffprobe ]]; then
  for name in a 'odd%d:x'; do
    capture "$name" --fps 10 --from 2 --to 2.5
    [[ $CAPTURE_EXIT -eq 0 ]] || fail "capture $name exited $CAPTURE_EXIT: $CAPTURE_ERR"
    [[ $(streams "$ARTIFACTS/$name/demo.mp4") == "video,800,600,0.500000,5 audio,0.500000,"* ]] ||
      fail "demo.mp4 of $name: $(streams "$ARTIFACTS/$name/demo.mp4")"
  done
fi

# 6. Without ffmpeg there is no video, and that is no failure.
CAPTURE_PATH=/nonexistent capture f --fps 10 --from 0 --to 0.2
[[ $CAPTURE_EXIT -eq 0 ]] || fail "capture without ffmpeg exited $CAPTURE_EXIT: $CAPTURE_ERR"
[[ ! -e $ARTIFACTS/f/demo.mp4 ]] || fail "demo.mp4 made without ffmpeg"
[[ $CAPTURE_ERR == *"ffmpeg is not on the PATH"* ]] || fail "nothing said about ffmpeg: $CAPTURE_ERR"

# 7. Message boxes go to standard error and the capture goes on: no Data/ here.
repo=$(pwd)
mkdir -p "$ARTIFACTS/empty"

set +e
demo=$(realpath "$DEMO")
(cd "$ARTIFACTS/empty" && timeout 60 "$demo" --capture "$ARTIFACTS/g" --fps 10 --to 0.3 \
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

note "capture: frames, sound, repeatable, ranges agree, no display needed"
