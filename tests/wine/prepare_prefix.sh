#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests share, once (about 10 s), before any
# of them runs; later runs find it made.
source "$(dirname "$0")/lib.sh"
[[ -f $WINEPREFIX/user.reg ]] && grep -q ShowCrashDialog "$WINEPREFIX/user.reg" && exit 0
start_screen 800x600
note "making the Wine prefix $WINEPREFIX"
timeout 300 wineboot --init >"$ARTIFACTS/wineboot.log" 2>&1 ||
  { rm -rf "$WINEPREFIX"; fail "wineboot failed: $(tail -5 "$ARTIFACTS/wineboot.log")"; }
# A program that crashes prints Wine's backtrace and ends, instead of waiting
# behind a crash dialog that nobody on the virtual screen will close.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
  >>"$ARTIFACTS/wineboot.log" 2>&1 || fail "could not turn the crash dialog off"
wineserver -w
grep -q ShowCrashDialog "$WINEPREFIX/user.reg" || fail "no prefix after wineboot"
