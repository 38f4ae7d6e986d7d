#!/usr/bin/env bash
# No Data folder with the soundtrack anywhere the program looks: before the
# boxes of the missing files, one line on standard error names every folder
# it looked in and how the demo finds its Data. The boxes are those the demo
# always showed, and a run that finds its Data says nothing of the kind.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/install_lib.sh"
unset DISPLAY WAYLAND_DISPLAY
repo=$(pwd)
[[ ! -e /usr/local/share/palovire/Data/happyhc.mp3 ]] ||
  { note "a demo is installed under /usr/local, where the program looks; skipped"; exit 77; }

# The program alone in a folder of its own, run from an empty folder.
app=$WORK/app
empty=$WORK/empty
mkdir -p "$app" "$empty"
cp "$(realpath "$DEMO")" "$app/palovire"
looked="palovire: no Data folder with the soundtrack (happyhc.mp3) in $empty/Data, $app/Data, $WORK/share/palovire/Data, /usr/local/share/palovire/Data; run the demo from the folder that holds Data/, through ./run.sh, or installed (cmake --install)"

# 1. A capture, where the boxes are lines too: the line first, then the
#    boxes, unchanged.
capture_15s "$empty" "$app/palovire" "$WORK/out"
first=$(head -1 <<<"$CAPTURE_ERR")
[[ $first == "$looked" ]] || fail "the first line is not where it looked: $CAPTURE_ERR"
[[ $(grep -cF "no Data folder" <<<"$CAPTURE_ERR") -eq 1 ]] || fail "said more than once: $CAPTURE_ERR"
boxes=$(grep -E '^(BASS|Data\\[^:]*): ' <<<"$CAPTURE_ERR" | sort -u)
for box in "BASS: BASS error, file not found?" 'Data\circle.ebr: Error: .ebr file not found' \
  'Data\green.jpg: Unable to load JPG File!'; do
  grep -qxF -- "$box" <<<"$boxes" || fail "the box \"$box\" is not among: $boxes"
done

# 2. Playing: the line is there while the first box is still up.
start_screen 800x600
(cd "$empty" && exec "$app/palovire" --windowed --mute) >"$ARTIFACTS/live.log" 2>&1 &
DEMO_PID=$!
pids+=("$DEMO_PID")
DEMO_LOG=$ARTIFACTS/live.log
wait_window BASS 30 >/dev/null
grep -qxF "$looked" "$DEMO_LOG" || fail "no line about the folders while the box is up: $(cat "$DEMO_LOG")"

# 3. From the repository, nothing of the kind.
capture_15s "$repo" "$app/palovire" "$WORK/found"
[[ $CAPTURE_EXIT -eq 0 ]] || fail "from the repository: exit $CAPTURE_EXIT: $CAPTURE_ERR"
[[ $CAPTURE_ERR != *"no Data folder"* ]] || fail "the line came with Data/ found: $CAPTURE_ERR"
note "no Data/: one line naming the folders looked in, before the boxes"
