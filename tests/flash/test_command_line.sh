#!/usr/bin/env bash
# flashcheck as a person runs it: clips made by ffmpeg's own sources (a
# whole-frame flash, a flashing corner, as a video and as PNG frames) get
# the verdicts and exit statuses its help promises; bad input is one line
# and exit 2.
source "$(dirname "$0")/lib.sh"
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed (scripts/deps.sh test)"; exit 77; }

# clip NAME HZ BOX: 3 s at 60 fps of 320 x 240 black, BOX (w:h at the top
# left, or "all") white in the first half of each of HZ cycles a second.
clip() {
  local box=$3
  [[ $box == all ]] && box=320:240
  ffmpeg -v error -f lavfi -i "color=black:s=320x240:r=60:d=3" -vf \
    "drawbox=x=0:y=0:w=${box%:*}:h=${box#*:}:color=white:t=fill:enable='lt(mod(t*$2,1),0.5)'" \
    -c:v libx264 -preset ultrafast -crf 0 -pix_fmt yuv444p "$WORK/$1.mp4"
}

clip whole1 1 all
clip whole4 4 all
# 60 x 45 is a third of a 10-degree field at this size (107 x 80) and 3.5 %
# of the frame.
clip corner4 4 60:45

check 0 whole1 "$WORK/whole1.mp4"
grep -q '^result: pass$' "$WORK/whole1.out" || fail "1 Hz: $(tail -1 "$WORK/whole1.out")"
check 1 whole4 "$WORK/whole4.mp4"
grep -q '^result: FAIL$' "$WORK/whole4.out" || fail "4 Hz: $(tail -1 "$WORK/whole4.out")"
grep -Eq '^ +[0-9.]+- +[0-9.]+ s +general +8 transitions +field at \(' "$WORK/whole4.out" ||
  fail "4 Hz: no failure line with 8 transitions: $(cat "$WORK/whole4.out")"
# Three seconds, three rows, each with its worst field.
[[ $(grep -cE '^ +[0-9]+ +\([0-9]+, [0-9]+\)' "$WORK/whole4.out") -eq 3 ]] ||
  fail "4 Hz: not one row a second: $(cat "$WORK/whole4.out")"

check 1 corner4 "$WORK/corner4.mp4"
grep -Eq 'field at \(0, 0\)' "$WORK/corner4.out" || fail "corner: not placed at the corner"
check 0 corner4-whole --whole-frame "$WORK/corner4.mp4"

# The same clip as PNG frames: the same counts.
mkdir "$WORK/frames"
ffmpeg -v error -i "$WORK/whole4.mp4" "$WORK/frames/frame%06d.png"
check 1 frames --fps 60 "$WORK/frames"
diff <(grep transitions "$WORK/whole4.out") <(grep transitions "$WORK/frames.out") ||
  fail "PNG frames and the video disagree"

# --csv: a line per frame after its heading.
check 1 csv --whole-frame --csv "$WORK/frames.csv" "$WORK/whole4.mp4"
[[ $(wc -l <"$WORK/frames.csv") -eq 181 ]] || fail "--csv: $(wc -l <"$WORK/frames.csv") lines"

# Bad input: exit 2 and one line that names it.
mkdir "$WORK/empty" "$WORK/mixed"
echo "not a video" >"$WORK/text.mp4"
cp "$WORK/frames/frame000001.png" "$WORK/mixed/a.png"
ffmpeg -v error -f lavfi -i "color=black:s=32x24:d=0.04" "$WORK/mixed/b.png"
for bad in missing:"$WORK/none.mp4" text:"$WORK/text.mp4" empty:"$WORK/empty" \
           mixed:"$WORK/mixed" option:--louder; do
  name=${bad%%:*}
  check 2 "$name" "${bad#*:}"
  [[ $name == option ]] && continue
  [[ $(wc -l <"$WORK/$name.err") -eq 1 && ! -s $WORK/$name.out ]] ||
    fail "$name: not one line: $(cat "$WORK/$name.err")"
done
grep -q 'no such file' "$WORK/missing.err" || fail "missing: $(cat "$WORK/missing.err")"
grep -q 'not the first frame' "$WORK/mixed.err" || fail "mixed: $(cat "$WORK/mixed.err")"
check 2 twovideos "$WORK/whole1.mp4" "$WORK/whole4.mp4"
check 0 help --help
grep -q -- '--whole-frame' "$WORK/help.out" || fail "--help does not name --whole-frame"
echo "flashcheck's command line: as its help says"
