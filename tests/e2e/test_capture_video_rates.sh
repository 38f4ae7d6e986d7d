#!/usr/bin/env bash
# --fps N/D, the rates video work uses: frame i at exactly i * D / N s, the
# video's rate tagged exactly, the sound from the first frame's time to the
# end's, to the sample. (The frame counts of whole captures at these rates,
# 3267 at 60000/1001, are in the unit tests of the options.)
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY
command -v ffprobe >/dev/null || fail "ffmpeg and ffprobe are needed (scripts/deps.sh test)"

# rate from to: first frame, frames, samples
cases=(
  "30000/1001 54 54.5 1619 15 22072"
  "24000/1001 10 10.5 240 12 22072"
)
for row in "${cases[@]}"; do
  read -r rate from to first frames samples <<<"$row"
  out=$ARTIFACTS/${rate%/*}
  timeout 300 "$DEMO" --capture "$out" --fps "$rate" --from "$from" --to "$to" --frames \
    >"$out.log" 2>&1 || fail "$rate: exit $?: $(tail -3 "$out.log")"
  [[ -f $out/$(printf 'frame%06d.png' "$first") && ! -e $out/$(printf 'frame%06d.png' $((first - 1))) ]] ||
    fail "$rate: the first frame is not $first: $(ls "$out" | head -3)"
  [[ $(ls "$out" | grep -c '^frame') -eq $frames ]] || fail "$rate: not $frames frames"
  video=$(ffprobe -v error -select_streams v -show_entries stream=r_frame_rate,nb_frames -of csv=p=0 "$out/demo.mp4")
  [[ $video == "$rate,$frames" ]] || fail "$rate: the video's rate and frames are $video"
  # The frames' times in the video: k * D / N from its start.
  times=$(ffprobe -v error -select_streams v -show_entries frame=pts_time -of csv=p=0 "$out/demo.mp4" |
    awk -F, -v r="$rate" 'BEGIN { split(r, q, "/") }
      NF { n++; d = $1 - (n - 1) * q[2] / q[1]; if (d < -1e-4 || d > 1e-4) bad++ } END { print bad + 0, n }')
  [[ $times == "0 $frames" ]] || fail "$rate: frames off their times (off, of): $times"
  [[ $(soxi -s "$out/audio.wav") -eq $samples ]] || fail "$rate: $(soxi -s "$out/audio.wav") samples, not $samples"
done
note "--fps N/D: the frames at i * D / N s, the rate tagged exactly, the sound to the sample"
