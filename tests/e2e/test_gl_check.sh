#!/usr/bin/env bash
# --gl-check on the driver the tests run on: a capture and a live run through
# slots with every scene, the inset and the overlays, with not one GL error;
# both say which way the errors are found and end with exit 0.
source "$(dirname "$0")/lib.sh"

timeout 300 env PATH=/nonexistent "$DEMO" --gl-check --capture "$ARTIFACTS/capture" --fps 4 \
  >"$ARTIFACTS/capture.log" 2>&1 || fail "capture: exit $?: $(cat "$ARTIFACTS/capture.log")"
grep -q '^palovire: --gl-check: ' "$ARTIFACTS/capture.log" ||
  fail "the capture did not say how it checks: $(cat "$ARTIFACTS/capture.log")"
! grep -q 'GL error' "$ARTIFACTS/capture.log" || fail "capture: $(grep 'GL error' "$ARTIFACTS/capture.log" | head)"

start_screen 800x600
# The last seconds: the credits, the logo overlay and the letterbox.
start_demo --windowed --gl-check --from 50
wait_window "Palovire Demo" >/dev/null
wait_exit 60
[[ $DEMO_EXIT -eq 0 ]] || fail "live: exit $DEMO_EXIT: $(cat "$DEMO_LOG")"
grep -q '^palovire: --gl-check: ' "$DEMO_LOG" || fail "the live run did not say how it checks"
! grep -q 'GL error' "$DEMO_LOG" || fail "live: $(grep 'GL error' "$DEMO_LOG" | head)"
