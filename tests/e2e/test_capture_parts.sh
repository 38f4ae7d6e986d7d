#!/usr/bin/env bash
# A capture cut into parts (--part K/N) and joined (--join): the joined video
# has every frame at its exact time and the whole soundtrack, lossless it is
# a single capture's frames and sound exactly, lossy within 0.5 dB of a
# single capture's PSNR against the lossless frames, and ffmpeg reads it
# without a timestamp warning. A killed part leaves nothing that counts and
# running the job again makes only what is missing; a join refuses, naming
# the part, one that is missing, half-written or made with other settings;
# bad --part values are one line and exit 2, with nothing written.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY
command -v ffprobe >/dev/null || fail "ffmpeg and ffprobe are needed (scripts/deps.sh test)"

# The capture the cases cut up: 10 frames a second over the flash at 7 s
# and into the wave, 60 frames.
range=(--fps 10 --from 4 --to 10)

# run NAME ARGS...: the demo with ARGS, its exit code in CODE, its standard error in ERR.
run() {
  local name=$1; shift
  set +e
  timeout 300 "$DEMO" "$@" >"$ARTIFACTS/$name.out" 2>"$ARTIFACTS/$name.err"
  CODE=$?
  set -e
  ERR=$(cat "$ARTIFACTS/$name.err")
}
# job DIR N ARGS...: parts 1 to N into DIR, then the join; fails on any failure.
job() {
  local dir=$1 n=$2; shift 2
  for k in $(seq "$n"); do
    run "part$k" --capture "$dir" --part "$k/$n" "$@"
    [[ $CODE -eq 0 ]] || fail "part $k/$n exited $CODE: $ERR"
  done
  run join --capture "$dir" --join "$@"
  [[ $CODE -eq 0 ]] || fail "the join of $dir exited $CODE: $ERR"
}
frame_sums() {
  ffmpeg -hide_banner -nostdin -v error -i "$1" -map 0:v -pix_fmt rgb24 -f framemd5 - |
    grep -v '^#' | awk -F, '{ print $NF }'
}
sound_sum() { ffmpeg -hide_banner -nostdin -v error -i "$1" -map 0:a -f s16le -ac 2 - | md5sum; }
# warnings VIDEO: what ffmpeg says, warnings and worse, decoding it whole.
warnings() { ffmpeg -hide_banner -nostdin -v warning -i "$1" -f null - 2>&1; }
psnr() {
  ffmpeg -hide_banner -nostdin -i "$1" -framerate 10 -start_number 40 -i "$2/frame%06d.png" \
    -lavfi '[0:v][1:v]psnr' -f null - 2>&1 | grep -o 'average:[0-9.inf]*' | tail -1 | cut -d: -f2
}

# 1. Lossless: 4 parts joined are the single capture's frames and sound.
run single --capture "$ARTIFACTS/single" "${range[@]}" --lossless --frames
[[ $CODE -eq 0 ]] || fail "single lossless capture exited $CODE: $ERR"
job "$ARTIFACTS/lossless" 4 "${range[@]}" --lossless
joined=$ARTIFACTS/lossless/demo.mkv
[[ -f $joined ]] || fail "no demo.mkv: $(ls "$ARTIFACTS/lossless")"
[[ $(frame_sums "$joined") == "$(frame_sums "$ARTIFACTS/single/demo.mkv")" ]] ||
  fail "the joined lossless frames are not the single capture's"
[[ $(sound_sum "$joined") == "$(sound_sum "$ARTIFACTS/single/demo.mkv")" ]] ||
  fail "the joined lossless sound is not the single capture's"
[[ -z $(warnings "$joined") ]] || fail "ffmpeg warns on the lossless join: $(warnings "$joined")"

# 2. Lossy, 3 parts (20 frames each): every frame at k / 10 s, 6 s of sound, the
#    picture as good as a single capture's.
job "$ARTIFACTS/lossy" 3 "${range[@]}"
joined=$ARTIFACTS/lossy/demo.mp4
[[ $(ls "$ARTIFACTS/lossy" | tr '\n' ' ') == "demo.mp4 part-1-of-3.mp4 part-1-of-3.txt part-2-of-3.mp4 part-2-of-3.txt part-3-of-3.mp4 part-3-of-3.txt " ]] ||
  fail "the folder holds $(ls "$ARTIFACTS/lossy")"
streams=$(ffprobe -v warning -show_entries stream=codec_type,r_frame_rate,nb_frames,duration -of csv=p=0 "$joined" | tr '\n' ' ')
[[ $streams == "video,10/1,6.000000,60 audio,0/0,6.000000,"* ]] || fail "the joined streams: $streams"
off=$(ffprobe -v warning -select_streams v -show_entries packet=pts_time -of csv=p=0 "$joined" | grep . | sort -g |
  awk '{ d = $1 - (NR - 1) / 10; if (d < -1e-6 || d > 1e-6) n++ } END { print n + 0, NR }')
[[ $off == "0 60" ]] || fail "frames off their times (off, of): $off"
[[ -z $(warnings "$joined") ]] || fail "ffmpeg warns on the lossy join: $(warnings "$joined")"
run single-lossy --capture "$ARTIFACTS/single-lossy" "${range[@]}"
mine=$(psnr "$joined" "$ARTIFACTS/single")
theirs=$(psnr "$ARTIFACTS/single-lossy/demo.mp4" "$ARTIFACTS/single")
awk -v a="$mine" -v b="$theirs" 'BEGIN { exit !(a - b <= 0.5 && b - a <= 0.5) }' ||
  fail "the joined video is $mine dB from the frames, a single capture $theirs dB"

# 3. Resume: a part killed while it renders leaves no part that counts; the
#    join names it; the job run again makes that part alone.
dir=$ARTIFACTS/resume
job "$dir" 4 "${range[@]}"
whole=$(frame_sums "$dir/demo.mp4")
before=$(stat -c '%n %i %Y' "$dir"/part-[134]-of-4.*)
set -m
"$DEMO" --capture "$dir" --part 2/4 "${range[@]}" --size 1920x1080 >"$ARTIFACTS/killed.err" 2>&1 &
killed=$!
set +m
pids+=("$killed")
for _ in $(seq 600); do
  [[ -e $dir/part-2-of-4.partial.mp4 ]] && grep -q "capture: frame" "$ARTIFACTS/killed.err" && break
  sleep 0.05
done
kill -KILL -- "-$killed"
wait "$killed" 2>/dev/null || true
run refused --capture "$dir" --join "${range[@]}"
[[ $CODE -eq 2 && $ERR == *"part 2 of 4 "* ]] || fail "the join of a killed part exited $CODE: $ERR"
[[ $ERR != *$'\n'* ]] || fail "more than one line: $ERR"
rm -f "$dir/demo.mp4"
job "$dir" 4 "${range[@]}"
[[ $(stat -c '%n %i %Y' "$dir"/part-[134]-of-4.*) == "$before" ]] || fail "the finished parts were made again"
grep -q "part 1 of 4 is complete" "$ARTIFACTS/part1.err" || fail "nothing said of the part left as it was"
[[ $(frame_sums "$dir/demo.mp4") == "$whole" ]] || fail "the resumed job's video differs"

# 4. A join refuses, naming the part, with nothing written: each row edits
#    a copy of the complete job, then joins it.
# what is done to the copy | what the message says
cases=(
  "rm part-3-of-4.mp4 part-3-of-4.txt|part 3 of 4 is missing"
  "rm part-4-of-4.txt|part 4 of 4 is half-written"
  "mv part-1-of-4.mp4 part-1-of-4.partial.mp4|part 1 of 4 is half-written"
  "sed -i 's/^fps.*/fps 20/' part-2-of-4.txt|part 2 of 4"
  "sed -i 's/^version.*/version 0.9/' part-2-of-4.txt|version 0.9"
  "sed -i 's/^size.*/size 1920x1080/' part-3-of-4.txt|size 1920x1080"
  "sed -i 's/^lossless.*/lossless yes/' part-4-of-4.txt|lossless yes"
  "sed -i 's/^options.*/options --gentle/' part-1-of-4.txt|options --gentle"
)
for row in "${cases[@]}"; do
  edit=${row%%|*} said=${row#*|}
  copy=$ARTIFACTS/copy
  rm -rf "$copy"; cp -r "$dir" "$copy"; rm "$copy/demo.mp4"
  (cd "$copy" && eval "$edit")
  listing=$(ls "$copy")
  run refused --capture "$copy" --join "${range[@]}"
  [[ $CODE -eq 2 && $ERR == *"$said"* ]] || fail "$edit: exit $CODE: $ERR"
  [[ $ERR != *$'\n'* ]] || fail "$edit: more than one line: $ERR"
  [[ $(ls "$copy") == "$listing" ]] || fail "$edit: the join wrote $(ls "$copy")"
done
# Parts of another rate are named too.
run other-rate --capture "$dir" --join --fps 5 --from 4 --to 10
[[ $CODE -eq 2 && $ERR == *"part 1 of 4"*"fps 10, here 5"* ]] || fail "a join at another rate: $CODE: $ERR"

# 5. Bad --part values: one line, exit 2, nothing written.
for bad in "--part 0/4" "--part 5/4" "--part 1/0" "--part 2" "--part 1/4 --join"; do
  run bad --capture "$ARTIFACTS/bad" $bad
  [[ $CODE -eq 2 && $ERR == "palovire: "* && $ERR != *$'\n'* ]] || fail "$bad: exit $CODE: $ERR"
  [[ ! -e $ARTIFACTS/bad ]] || fail "$bad made the folder"
done
run bad --part 1/4
[[ $CODE -eq 2 && $ERR == "palovire: --part goes with --capture"* ]] || fail "--part alone: exit $CODE: $ERR"
run bad --capture "$ARTIFACTS/nothing" --join
[[ $CODE -eq 2 && $ERR == *"no folder"* && ! -e $ARTIFACTS/nothing ]] || fail "a join of nothing: $CODE: $ERR"

note "parts: joined lossless = a single capture, lossy within 0.5 dB ($mine against $theirs), exact times, resume, refusals named"
