#!/usr/bin/env bash
# A display that cannot give 800 x 600: the user is told, the display stays
# as it was, and the demo ends with 1 once the box is dismissed; then one
# line on standard error says what plays without a mode switch.
source "$(dirname "$0")/lib.sh"
start_screen 1024x768
start_demo
box=$(wait_window "GLWindow::GLWindow")
sleep 0.5
screenshot "$ARTIFACTS/box.png"
! grep -q -- "--fit" "$DEMO_LOG" || fail "the hint came before the box was dismissed: $(cat "$DEMO_LOG")"
press "$box" Return
wait_exit 10
note "exit $DEMO_EXIT"
[[ $DEMO_EXIT -eq 1 ]] || fail "exit code $DEMO_EXIT: $(cat "$DEMO_LOG")"
size=$(xdpyinfo | awk '/dimensions:/{print $2}')
[[ $size == 1024x768 ]] || fail "the display is now $size"
[[ -z $(window_id "Palovire Demo") ]] || fail "the demo window is still there"
hint="palovire: the display cannot switch to 800 x 600; --fit (full screen at the display's own size) or --windowed play without switching"
[[ $(grep -cxF "$hint" "$DEMO_LOG") -eq 1 ]] || fail "no hint about --fit and --windowed: $(cat "$DEMO_LOG")"
