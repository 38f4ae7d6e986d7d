#!/usr/bin/env bash
# ./run.sh as a user types it from another folder: a folder given to
# --capture is taken from that folder, nothing lands in the repository, the
# build is told in one line, and a bad option with no display is reported
# once, as a usage error.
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
note "run.sh: folders from the user's folder, the build in one line, a usage error once"
