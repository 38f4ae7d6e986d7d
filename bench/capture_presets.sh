#!/usr/bin/env bash
# Chooses the capture's x264 settings: encodes the same frames with each
# preset and CRF, and prints the encoding's wall and CPU time, the file's
# size and its PSNR against the frames: ffmpeg's psnr filter, its "average"
# (from the mean squared error of Y, U and V over every frame) and its "min"
# (the worst frame). Then the lossless candidates (x264's RGB encoder at CRF
# 0, FFV1), each with whether it decodes to exactly the frames.
# Usage: bench/capture_presets.sh FRAMES_DIR [FPS] [PRESETS] [CRFS]
#   FRAMES_DIR: frame%06d.png from frame 0, e.g. from
#     env PATH=/usr/bin/false-only build/palovire --capture DIR   (no ffmpeg: PNGs)
#     build/palovire --capture DIR --frames                       (PNGs beside the video)
#   e.g. bench/capture_presets.sh /tmp/frames 60 "veryfast medium" "18 23"
set -euo pipefail
frames=${1:?usage: $0 FRAMES_DIR [FPS] [PRESETS] [CRFS]}
fps=${2:-60}
presets=${3:-"ultrafast superfast veryfast faster medium"}
crfs=${4:-"18 21 24"}
work=$(mktemp -d /tmp/palovire-presets.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The frames once as raw RGB, the way the capture hands them to ffmpeg.
raw=$work/frames.rgb
ffmpeg -hide_banner -nostdin -v error -framerate "$fps" -i "$frames/frame%06d.png" \
  -f rawvideo -pix_fmt rgb24 "$raw"
size=$(ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=s=x:p=0 \
  "$frames/frame000000.png")
count=$(($(stat -c %s "$raw") / (${size%x*} * ${size#*x} * 3)))
echo "$count frames of $size at $fps fps; machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %4s %8s %8s %8s %9s %9s\n' preset crf wall_s cpu_s MB psnr_avg psnr_min
for preset in $presets; do
  for crf in $crfs; do
    video=$work/$preset-$crf.mp4
    times=$work/time
    /usr/bin/time -f '%e %U %S' -o "$times" ffmpeg -hide_banner -nostdin -v error -y \
      -f rawvideo -pix_fmt rgb24 -s "$size" -framerate "$fps" -i "$raw" \
      -c:v libx264 -preset "$preset" -crf "$crf" -pix_fmt yuv420p -movflags +faststart "$video"
    psnr=$(ffmpeg -hide_banner -nostdin -i "$video" \
      -f rawvideo -pix_fmt rgb24 -s "$size" -framerate "$fps" -i "$raw" \
      -lavfi "[0:v][1:v]psnr" -f null - 2>&1 | grep -o 'average:[0-9.inf]* min:[0-9.inf]*' | tail -1)
    read -r wall user system <"$times"
    avg=${psnr#average:}; avg=${avg%% *}; min=${psnr##*min:}
    printf '%-10s %4s %8.1f %8.1f %8.1f %9s %9s\n' "$preset" "$crf" "$wall" \
      "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" \
      "$(awk -v b="$(stat -c %s "$video")" 'BEGIN { print b / 1e6 }')" "$avg" "$min"
  done
done

# Lossless: the same frames, decoded again and compared frame by frame.
printf '\n%-32s %8s %8s %8s %s\n' lossless wall_s cpu_s MB exact
want=$work/want.md5
ffmpeg -hide_banner -nostdin -v error -f rawvideo -pix_fmt rgb24 -s "$size" -framerate "$fps" \
  -i "$raw" -f framemd5 - | grep -v '^#' | awk -F, '{ print $NF }' >"$want"
for codec in "libx264rgb -preset ultrafast -crf 0 -pix_fmt rgb24" \
  "libx264rgb -preset superfast -crf 0 -pix_fmt rgb24" "ffv1 -level 3 -pix_fmt bgr0"; do
  video=$work/lossless.mkv
  times=$work/time
  # shellcheck disable=SC2086 # the codec's words are separate options
  /usr/bin/time -f '%e %U %S' -o "$times" ffmpeg -hide_banner -nostdin -v error -y \
    -f rawvideo -pix_fmt rgb24 -s "$size" -framerate "$fps" -i "$raw" -c:v $codec "$video"
  exact=no
  cmp -s "$want" <(ffmpeg -hide_banner -nostdin -v error -i "$video" -pix_fmt rgb24 \
    -f framemd5 - | grep -v '^#' | awk -F, '{ print $NF }') && exact=yes
  read -r wall user system <"$times"
  name=${codec%% -pix_fmt*}
  printf '%-32s %8.1f %8.1f %8.1f %s\n' "${name/ -preset /:}" "$wall" \
    "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" \
    "$(awk -v b="$(stat -c %s "$video")" 'BEGIN { print b / 1e6 }')" "$exact"
done
