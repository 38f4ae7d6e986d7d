#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests share, once (about 10 s), before any
# of them runs; later runs find it made.
source "$(dirname "$0")/lib.sh"
[[ -f $WINEPREFIX/user.reg ]] && grep -q ShowCrashDialog "$WINEPREFIX/user.reg" && exit 0
start_screen 800x600
note "making the Wine prefix $WINEPREFIX"
# Wine's first start on a new machine now and then fails to load its own
# kernel32.dll (seen once, while the other tests loaded both cores; the next
# start on the same machine made the prefix): a fresh prefix is tried again,
# and the third failure is the test's.
for try in 1 2 3; do
  timeout 300 wineboot --init >"$ARTIFACTS/wineboot.log" 2>&1 && break
  note "wineboot failed (try $try): $(tail -3 "$ARTIFACTS/wineboot.log" | tr '\n' ' ')"
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  [[ $try -lt 3 ]] || fail "wineboot failed three times: $(tail -5 "$ARTIFACTS/wineboot.log")"
done
# A program that crashes prints Wine's backtrace and ends, instead of waiting
# behind a crash dialog that nobody on the virtual screen will close.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
  >>"$ARTIFACTS/wineboot.log" 2>&1 || fail "could not turn the crash dialog off"
wineserver -w
grep -q ShowCrashDialog "$WINEPREFIX/user.reg" || fail "no prefix after wineboot"
