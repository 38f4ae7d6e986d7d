#!/usr/bin/env bash
# The Windows build under Wine with no Data/ folder: each file the demo cannot
# find brings up its message box, under the specified caption and in the
# specified order; Return dismisses each, and the demo still runs to its end
# with 0. The boxes' texts are checked where they can be read: a capture
# writes them to the console, and they must be the Linux build's.
source "$(dirname "$0")/lib.sh"
[[ -x $LINUX_DEMO ]] || fail "usage: $0 build-windows-dir linux-palovire"
start_screen 1024x768 # a desktop larger than the window, as people have
unpack
rm -r "$APP/Data"

# 1. Live, as a person sees it. --from 50: the end comes soon after the boxes.
start_demo --windowed --from 50
wait_window "Palovire Demo" 60 >/dev/null
# The soundtrack's boxes first: "BASS error" when there is no sound device (as
# on these machines), then the missing file's two.
sound_boxes=0
until [[ -n $(window_id 'Data\circle.ebr') ]]; do
  if [[ -n $(window_id BASS) ]]; then
    dismiss BASS
    sound_boxes=$((sound_boxes + 1))
  fi
  kill -0 "$DEMO_PID" 2>/dev/null || fail "the demo ended before the first model's box"
  sleep 0.1
done
[[ $sound_boxes -eq 2 || $sound_boxes -eq 3 ]] || fail "$sound_boxes boxes under \"BASS\", not 2 or 3"
for caption in 'Data\circle.ebr' 'Data\hisphere2.ebr' 'Data\hisphere2.ebr' \
               'Data\green.jpg' 'Data\wierd.jpg' 'Data\twirl.jpg' \
               'Data\torus2.ebr' 'Data\torus2.ebr'; do
  dismiss "$caption"
done
wait_exit 120 # --from 50 shortens the run where a live start time is honoured
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT after the boxes: $(cat "$DEMO_LOG")"

# 2. The texts, from a capture of each build with no Data/.
capture_boxes_of_both_builds
[[ $(wc -l <"$ARTIFACTS/linux-boxes.txt") -eq 10 ]] ||
  fail "the Linux build wrote $(wc -l <"$ARTIFACTS/linux-boxes.txt") boxes, not 10"
diff -u "$ARTIFACTS/linux-boxes.txt" "$ARTIFACTS/windows-boxes.txt" >&2 ||
  fail "the Windows build's boxes are not the Linux build's"
