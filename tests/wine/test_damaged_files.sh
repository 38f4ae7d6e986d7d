#!/usr/bin/env bash
# The Windows build under Wine with a damaged mesh (torus2.ebr cut short) and a
# damaged JPEG (green.jpg without its start marker) in its Data/: each brings
# up its box (the mesh twice: the twirl scene loads it twice), Return
# dismisses them, and the run goes on to its end with 0. The texts, read from
# a capture on the console, are those the Linux build shows for the same files.
source "$(dirname "$0")/lib.sh"
[[ -x $LINUX_DEMO ]] || fail "usage: $0 build-windows-dir linux-palovire"
start_screen 1024x768 # a desktop larger than the window, as people have
unpack
head -c 50000 "$APP/Data/torus2.ebr" >"$ARTIFACTS/torus2.ebr"
mv "$ARTIFACTS/torus2.ebr" "$APP/Data/torus2.ebr"
printf '\0\0\0\0' | dd of="$APP/Data/green.jpg" bs=1 conv=notrunc status=none

start_demo --windowed --from 50
wait_window "Palovire Demo" 60 >/dev/null
dismiss_sound_box
for caption in 'Data\green.jpg' 'Data\torus2.ebr' 'Data\torus2.ebr'; do
  dismiss "$caption"
done
sleep 1
[[ -n $(window_id "Palovire Demo") ]] || fail "the demo's window is gone after the boxes"
wait_exit 120 # --from 50 shortens the run where a live start time is honoured
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT after the boxes: $(cat "$DEMO_LOG")"

capture_boxes_of_both_builds
printf '%s\n' 'Data\green.jpg: Unable to load JPG File!' 'Data\torus2.ebr: Error: .ebr file is damaged' \
  'Data\torus2.ebr: Error: .ebr file is damaged' | diff -u - "$ARTIFACTS/linux-boxes.txt" >&2 ||
  fail "the Linux build's boxes for these files are not the expected ones"
diff -u "$ARTIFACTS/linux-boxes.txt" "$ARTIFACTS/windows-boxes.txt" >&2 ||
  fail "the Windows build's boxes are not the Linux build's"
