#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests share, once (about 10 s), before any
# of them runs; later runs find it made.
source "$(dirname "$0")/lib.sh"
[[ -f $WINEPREFIX/system.reg ]] && exit 0
start_screen 800x600
note "making the Wine prefix $WINEPREFIX"
timeout 300 wineboot --init >"$ARTIFACTS/wineboot.log" 2>&1 ||
  { rm -rf "$WINEPREFIX"; fail "wineboot failed: $(tail -5 "$ARTIFACTS/wineboot.log")"; }
wineserver -w
[[ -f $WINEPREFIX/system.reg ]] || fail "no prefix after wineboot"
