#!/usr/bin/env bash
# Runs one of the Windows build's GoogleTest programs under Wine on a virtual
# screen (the GL tests draw through X), with the checkout as its source folder.
# Usage: run_gtest.sh build-windows-dir tests/unit_tests.exe [gtest arguments]
program=${2:?usage: $0 build-windows-dir PROGRAM.exe [ARGS]}
arguments=("${@:3}")
source "$(dirname "$0")/lib.sh"
program=$WINDOWS_BUILD/$program
[[ -f $program ]] || skip "no $program: scripts/build-windows.sh builds it"
# Larger than the demo's 800 x 600 windows, so that they fit with their frames.
start_screen 1024x768
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# A picture's loader is chosen by what follows the first '.' of its path, and
# Wine cannot make the tests' own link around a checkout in a folder such as
# /tmp/ci.x1y2: the link is made here, on the Unix side, for the run.
if [[ $source_dir == *.* ]]; then
  source_link=$(mktemp -u /tmp/palovire-source-XXXXXX)
  ln -s "$source_dir" "$source_link"
  trap 'rm -f "$source_link"; cleanup' EXIT
  source_dir=$source_link
fi
PALOVIRE_SOURCE_DIR=$(winepath -w "$source_dir" 2>/dev/null) || fail "winepath failed"
export PALOVIRE_SOURCE_DIR
# From the program's folder, as ctest runs the Linux build's: no Data/ there.
cd "$(dirname "$program")"
timeout 900 wine "$(basename "$program")" "${arguments[@]}"
