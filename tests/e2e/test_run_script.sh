#!/usr/bin/env bash
# ./run.sh as a user types it from another folder: a folder given to
# --capture is taken from that folder, nothing lands in the repository, the
# build is told in one line, and a bad option with no display is reported
# once, as a usage error. With no display it records the demo only when
# given nothing that means playing; playing options get the demo's own line
# about the display; --help and --version only print; and a recording
# stopped early leaves the earlier complete video as it was.
source "$(dirname "$0")/lib.sh"
repo=$(pwd)
# run.sh builds into the repository's build/; from any other build it would
# build everything afresh, which is not what this test is about.
if [[ $(realpath "$DEMO") != "$repo/build/palovire" ]]; then
  note "skipped: run.sh builds build/palovire, and this suite runs $DEMO"
  exit 77
fi
unset DISPLAY WAYLAND_DISPLAY
user=$ARTIFACTS/user
mkdir -p "$user"

# run_script ARGS...: ./run.sh from the user's folder; RUN_EXIT, RUN_ERR.
run_script() {
  set +e
  (cd "$user" && timeout 200 "$repo/run.sh" "$@" >"$ARTIFACTS/run.out" 2>"$ARTIFACTS/run.err")
  RUN_EXIT=$?
  set -e
  RUN_ERR=$(cat "$ARTIFACTS/run.err")
}

for spelling in "--capture out-a" "--capture=out-b" "--cap out-c"; do
  folder=${spelling##*[ =]}
  # shellcheck disable=SC2086 # the spelling is words
  run_script $spelling --fps 5 --to 0.4
  [[ $RUN_EXIT -eq 0 ]] || fail "run.sh $spelling exited $RUN_EXIT: $RUN_ERR"
  [[ -s $user/$folder/demo.mp4 || -s $user/$folder/audio.wav ]] ||
    fail "run.sh $spelling wrote nothing into the user's folder $user/$folder: $RUN_ERR"
  [[ ! -e $repo/$folder ]] || { rm -rf "${repo:?}/$folder"; fail "run.sh $spelling wrote into the repository"; }
  [[ $(grep -c '^Building palovire in build/ (log: build/build.log)' <<<"$RUN_ERR") -eq 1 ]] ||
    fail "no one line about the build: $RUN_ERR"
done

run_script --foo
[[ $RUN_EXIT -eq 2 ]] || fail "run.sh --foo exited $RUN_EXIT: $RUN_ERR"
[[ $(grep -c "unknown option '--foo'" <<<"$RUN_ERR") -eq 1 ]] || fail "not told once: $RUN_ERR"
[[ $RUN_ERR != *"did not finish"* ]] || fail "a usage error told as a failed capture: $RUN_ERR"

# Options of playing with --capture, or of capturing without it where there
# is a display to play on (a display named, if unreachable: the options are
# judged first): one message naming them, the usage, exit 2, nothing written.
for case in "--capture mixed --loop --windowed|--loop and --windowed are for playing, not for --capture" \
  "--fps 30 --frames|--fps and --frames go with --capture"; do
  options=${case%%|*}
  # shellcheck disable=SC2086 # the options are words
  DISPLAY=:nonexistent run_script $options
  [[ $RUN_EXIT -eq 2 ]] || fail "run.sh $options exited $RUN_EXIT: $RUN_ERR"
  [[ $(grep -c "^palovire: ${case#*|}$" <<<"$RUN_ERR") -eq 1 ]] || fail "run.sh $options: not told once: $RUN_ERR"
  [[ $RUN_ERR != *"is captured"* ]] || fail "run.sh $options recorded: $RUN_ERR"
  [[ ! -e $user/mixed ]] || fail "run.sh $options made the capture folder"
done

# With no display. The fallback capture goes where PALOVIRE_CAPTURE_DIR says.
fallback=$ARTIFACTS/fallback
export PALOVIRE_CAPTURE_DIR=$fallback

# 1. Options that mean playing, spelled in full, shortened or beside others:
#    the demo's line about the display, exit 1, nothing recorded.
for options in "--loop" "--fit" "--windowed" "--mute --from 12" "--stats --win" "--from=3 --loo"; do
  # shellcheck disable=SC2086 # the options are words
  run_script $options
  [[ $RUN_EXIT -eq 1 ]] || fail "run.sh $options exited $RUN_EXIT: $RUN_ERR"
  grep -q "^palovire: no display could be opened (DISPLAY is not set" <<<"$RUN_ERR" ||
    fail "run.sh $options: not the demo's line about the display: $RUN_ERR"
  [[ $RUN_ERR != *"is captured"* && $RUN_ERR != *"for playing"* ]] ||
    fail "run.sh $options: spoke of a capture: $RUN_ERR"
  [[ ! -e $fallback ]] || fail "run.sh $options recorded into $fallback"
done

# 2. --help and --version print, and nothing more.
for option in --help --version -h --vers; do
  run_script "$option"
  [[ $RUN_EXIT -eq 0 ]] || fail "run.sh $option exited $RUN_EXIT: $RUN_ERR"
  out=$(cat "$ARTIFACTS/run.out")
  case $option in
    --vers*) [[ $out =~ ^palovire\ [0-9]+\.[0-9]+\.[0-9]+[^$'\n']*$ ]] || fail "run.sh $option printed: $out" ;;
    *) [[ $out == Usage:* ]] || fail "run.sh $option printed: $out" ;;
  esac
  [[ $out != *"The video"* && $RUN_ERR != *"is captured"* ]] || fail "run.sh $option spoke of a video: $out $RUN_ERR"
  [[ ! -e $fallback ]] || fail "run.sh $option recorded into $fallback"
done

# 3. Nothing that means playing: recorded, --to included, and said where.
run_script --to 0.5 --stats
[[ $RUN_EXIT -eq 0 ]] || fail "run.sh --to 0.5 exited $RUN_EXIT: $RUN_ERR"
grep -qxF "The video is $fallback/demo.mp4" "$ARTIFACTS/run.out" || fail "no word of the video: $(cat "$ARTIFACTS/run.out")"
frames=$(ffprobe -v error -select_streams v -show_entries stream=nb_frames -of csv=p=0 "$fallback/demo.mp4")
[[ $frames -eq 30 ]] || fail "the recording of 0.5 s has $frames frames"

# 4. A recording stopped with Ctrl-C (the terminal's SIGINT to the whole job)
#    keeps the complete video of before, and says so without "The video is".
before=$(md5sum <"$fallback/demo.mp4")
set -m
(cd "$user" && exec "$repo/run.sh") >"$ARTIFACTS/run.out" 2>"$ARTIFACTS/run.err" &
job=$!
set +m
pids+=("$job")
for _ in $(seq 1200); do
  grep -q "capture: frame" "$ARTIFACTS/run.err" 2>/dev/null && break
  kill -0 "$job" 2>/dev/null || fail "the recording ended by itself: $(cat "$ARTIFACTS/run.err")"
  sleep 0.1
done
sleep 1
kill -INT -- "-$job"
set +e
wait "$job"
RUN_EXIT=$?
set -e
RUN_ERR=$(tr '\r' '\n' <"$ARTIFACTS/run.err")
[[ $RUN_EXIT -ne 0 ]] || fail "a recording stopped with Ctrl-C exited 0"
[[ $(md5sum <"$fallback/demo.mp4") == "$before" ]] || fail "the complete demo.mp4 was replaced"
[[ -s $fallback/demo.interrupted.mp4 ]] || fail "no demo.interrupted.mp4: $(ls "$fallback")"
[[ $RUN_ERR == *"what was rendered is in $fallback/demo.interrupted.mp4"* ]] ||
  fail "the stopped recording's name not said: $RUN_ERR"
! grep -q "The video is" "$ARTIFACTS/run.out" || fail "a stopped recording announced as the video"

note "run.sh: folders from the user's folder, the build in one line, a usage error once; with no display, playing options told, --help and --version printed, a recording only otherwise, an earlier video kept"
