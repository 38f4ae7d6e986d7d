# Shared by the flash analyser's scripts: a folder of their own removed at
# the end, and a failure that says what went wrong.
set -euo pipefail
FLASHCHECK=${1:?usage: $0 path/to/flashcheck ...}
WORK=$(mktemp -d /tmp/palovire-flash.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# check EXPECTED_STATUS OUTPUT_NAME ARGS...: runs flashcheck, keeps its
# standard output and error in $WORK/OUTPUT_NAME.out and .err.
check() {
  local expected=$1 name=$2 status=0
  shift 2
  "$FLASHCHECK" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" || status=$?
  [[ $status -eq $expected ]] ||
    fail "$name: exit $status, not $expected: $(tail -n 3 "$WORK/$name.err" "$WORK/$name.out")"
}

# use_demo PALOVIRE: the demo whose captures the scripts measure, with no
# display and no sound device; skips (77) without ffmpeg.
use_demo() {
  DEMO=${1:?usage: $0 path/to/flashcheck path/to/palovire}
  command -v ffmpeg >/dev/null || { echo "ffmpeg is needed (scripts/deps.sh test)"; exit 77; }
  unset DISPLAY WAYLAND_DISPLAY
  export SDL_AUDIODRIVER=dummy
}

# measure_part EXPECTED_STATUS NAME FROM TO [OPTIONS...]: a 60 fps capture of
# FROM to TO s with the demo's OPTIONS, and flashcheck's table of it, with
# the demo's times, in $WORK/NAME.out; its findings are printed.
measure_part() {
  local expected=$1 name=$2 from=$3 to=$4 status=0
  shift 4
  timeout 900 "$DEMO" --capture "$WORK/$name" "$@" --fps 60 --from "$from" --to "$to" \
    >"$WORK/$name.log" 2>&1 || status=$?
  [[ $status -eq 0 && -s $WORK/$name/demo.mp4 ]] ||
    fail "capture $name: exit $status: $(tail -3 "$WORK/$name.log")"
  check "$expected" "$name" --start "$from" "$WORK/$name/demo.mp4"
  echo "--- $name ($from to $to s)"
  sed -n '/^failures/,$p' "$WORK/$name.out"
}
