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
    fail "$name: exit $status, not $expected: $(tail -3 "$WORK/$name.err" "$WORK/$name.out")"
}
