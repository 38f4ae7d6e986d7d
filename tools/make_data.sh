#!/usr/bin/env bash
# Remakes every file of Data/ from the tools in tools/, byte for byte the same
# on every run: the three meshes, the nine pictures and the soundtrack.
# Usage: tools/make_data.sh [OUTDIR]   (OUTDIR from the folder you are in;
#        default: Data/ of this repository)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m -- "${1:-$root/Data}")
cd "$root"
mkdir -p "$out"

scripts/deps.sh content
build=build-tools
{ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPALOVIRE_TESTS=OFF -DPALOVIRE_BENCH=OFF &&
  cmake --build "$build" -j2 --target meshgen imagegen soundgen; } >/dev/null

tools="$build/tools"
"$tools/meshgen" sphere "$out/hisphere2.ebr"
"$tools/meshgen" torus "$out/torus2.ebr"
"$tools/meshgen" disc "$out/circle.ebr"
"$tools/imagegen" "$out"

# The soundtrack: rendered and checked as PCM, encoded with pinned settings
# (constant bit rate, no replay-gain analysis, fixed tags), checked again as
# the demo will decode it.
wav=$(mktemp --suffix=.wav)
trap 'rm -f "$wav"' EXIT
"$tools/soundgen" render "$wav"
lame --quiet -b 160 -m j --noreplaygain --tt "Palovire Demo" --ta "The Palovire Team" \
  "$wav" "$out/happyhc.mp3"
"$tools/soundgen" check "$out/happyhc.mp3"

(cd "$out" && ls -l hisphere2.ebr torus2.ebr circle.ebr green.jpg wierd.jpg twirl.jpg top.png \
  bottom.png Logo.png Logo2.png Greetz.png Creds.png happyhc.mp3 && du -ch . | tail -1)
