#!/usr/bin/env bash
# Runs one of the Windows build's GoogleTest programs under Wine on a virtual
# screen (the GL tests draw through X), with the checkout as its source folder.
# Usage: run_gtest.sh build-windows-dir tests/unit_tests.exe [gtest arguments]
arguments=("${@:3}")
source "$(dirname "$0")/lib.sh"
program=$WINDOWS_BUILD/${LINUX_DEMO:?usage: $0 build-windows-dir PROGRAM.exe [ARGS]}
[[ -f $program ]] || skip "no $program: scripts/build-windows.sh builds it"
start_screen 800x600
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
PALOVIRE_SOURCE_DIR=$(winepath -w "$source_dir" 2>/dev/null) || fail "winepath failed"
export PALOVIRE_SOURCE_DIR
# Scratch files of the tests go to Wine's %TEMP%, inside the prefix; point it
# at this test's own folder, which cleanup removes.
mkdir -p "$ARTIFACTS/temp"
# From the program's folder, as ctest runs the Linux build's: no Data/ there.
cd "$(dirname "$program")"
TEMP=$(winepath -w "$ARTIFACTS/temp") TMP=$(winepath -w "$ARTIFACTS/temp") \
  timeout 900 wine "$(basename "$program")" "${arguments[@]}"
