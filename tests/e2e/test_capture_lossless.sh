#!/usr/bin/env bash
# --lossless: demo.mkv decodes to exactly the frames --frames writes beside
# it, and its sound to exactly audio.wav's samples; at a size of its own too.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY
command -v ffprobe >/dev/null || fail "ffmpeg and ffprobe are needed (scripts/deps.sh test)"

# frame_sums INPUT...: one MD5 of RGB pixels a line, one line a frame.
frame_sums() {
  ffmpeg -hide_banner -nostdin -v error "$@" -map 0:v -pix_fmt rgb24 -f framemd5 - |
    grep -v '^#' | awk -F, '{ print $NF }'
}
# sound_sum INPUT: the MD5 of its samples as 16-bit stereo PCM.
sound_sum() {
  ffmpeg -hide_banner -nostdin -v error -i "$1" -map 0:a -f s16le -ac 2 - | md5sum | cut -d' ' -f1
}

for size in 800x600 640x480; do
  out=$ARTIFACTS/$size
  code=0
  timeout 600 "$DEMO" --capture "$out" --fps 5 --from 11 --to 13 --size "$size" --lossless \
    --frames >"$ARTIFACTS/$size.log" 2>&1 || code=$?
  [[ $code -eq 0 ]] || fail "$size: exit $code: $(tail -3 "$ARTIFACTS/$size.log")"
  [[ -f $out/demo.mkv && ! -e $out/demo.mp4 && ! -e $out/demo.partial.mkv ]] ||
    fail "$size: the folder holds $(find "$out" -maxdepth 1 -name 'demo*' -printf '%f ')"
  streams=$(ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 "$out/demo.mkv")
  [[ $streams == *"h264,${size%x*},${size#*x}"* && $streams == *flac* ]] ||
    fail "$size: the streams are $streams"
  want=$(frame_sums -framerate 5 -start_number 55 -i "$out/frame%06d.png")
  got=$(frame_sums -i "$out/demo.mkv")
  [[ $(wc -l <<<"$want") -eq 10 ]] || fail "$size: $(wc -l <<<"$want") frames written, not 10"
  [[ $got == "$want" ]] || fail "$size: the video's frames are not the PNG frames"
  [[ $(sound_sum "$out/demo.mkv") == $(sound_sum "$out/audio.wav") ]] ||
    fail "$size: the video's sound is not audio.wav"
done
note "--lossless: demo.mkv has exactly the frames and samples of --frames, at 800x600 and 640x480"
