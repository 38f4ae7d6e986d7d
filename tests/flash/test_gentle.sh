#!/usr/bin/env bash
# The gentle version (--gentle) as flashcheck measures it in 10-degree
# fields at 60 fps: no failure and no extended flashing where the demo
# flashes, the logo's flips against the first white flash (0-8 s) and the
# torus between the second and third (22.5-32.5 s). docs/flashes.md has
# the whole run's table.
source "$(dirname "$0")/lib.sh"
use_demo "$2"

# part NAME FROM TO: the gentle version of FROM to TO s must pass with no
# warning.
part() {
  measure_part 0 "gentle-$1" "$2" "$3" --gentle
  ! grep -q '^warnings' "$WORK/gentle-$1.out" || fail "gentle $1: extended flashing: $(cat "$WORK/gentle-$1.out")"
}

part logo 0 8
part twirl 22.5 32.5
echo "the gentle version: no failure and no warning"
