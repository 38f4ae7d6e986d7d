#!/usr/bin/env bash
# The demo's own flashes, as flashcheck measures them in 10-degree fields
# at 60 fps: the logo's flips before the first white flash are extended
# flashing and, with that flash, a failure at about 7.1 s; the torus
# pulsing with the bass fails from about 23.5 s. Two parts are captured
# (0-8 s and 22.5-27 s: about 750 frames, the passes before a part run
# without pictures); docs/flashes.md has the whole demo's table.
source "$(dirname "$0")/lib.sh"
use_demo "$2"

# part NAME FROM TO: the demo as it is must fail somewhere in FROM to TO s.
part() { measure_part 1 "$@"; }

# intervals NAME KIND: "first last" of each interval under the heading KIND.
intervals() {
  sed -n "/^$2/,/^[a-z]/p" "$WORK/$1.out" | grep -E '^ +[0-9.]+-' | sed -E 's/^ +([0-9.]+)- *([0-9.]+) s.*/\1 \2/'
}
# within NAME KIND FROM TO: some interval of KIND lies across FROM to TO.
within() {
  intervals "$1" "$2" | awk -v a="$3" -v b="$4" '$1 <= b && $2 >= a { found = 1 } END { exit !found }' ||
    fail "$1: no $2 between $3 and $4 s: $(cat "$WORK/$1.out")"
}

part logo 0 8
within logo failures 7.1 7.2
within logo warnings 5 7
# Nothing fails before the flips pile up against the white flash.
intervals logo failures | awk '$1 < 7 { exit 1 }' || fail "logo: a failure before 7 s"

part twirl 22.5 27
within twirl failures 23.6 26
echo "the demo's flashes: as docs/flashes.md records them"
