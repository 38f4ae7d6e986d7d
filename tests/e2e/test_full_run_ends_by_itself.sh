#!/usr/bin/env bash
# Left alone, the demo plays its 54.5 s and ends with 0, and its sync log,
# whose scene the timeline never renders, is left empty.
source "$(dirname "$0")/lib.sh"
start_screen 800x600
echo "syncData[0]: (86.1328hz) 0" >Data/foo.log # a stale log from an earlier run
start_demo --stats
wait_window "Palovire Demo" >/dev/null
wait_exit 120
note "exit $DEMO_EXIT after ${DEMO_SECONDS}s"; cat "$DEMO_LOG" >&2
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT"
less_than "$DEMO_SECONDS" 54.5 && fail "ended after ${DEMO_SECONDS}s"
grep -Eq '^slot 8 frames [0-9]+ median_ms [0-9.]+ p99_ms [0-9.]+ max_ms [0-9.]+ scene credits$' "$DEMO_LOG" \
  || fail "the credits slot was never reached, or its --stats line is not whole"
[[ -f Data/foo.log ]] || fail "no sync log"
[[ -s Data/foo.log ]] && fail "the sync log is not empty: $(head -3 Data/foo.log)"
true
