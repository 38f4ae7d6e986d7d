#!/usr/bin/env bash
# Remakes the README's pictures of the demo from a capture: a frame at a
# telling moment of each part, at 400 x 300, in docs/.
# Usage: scripts/readme_pictures.sh [BUILD_DIR]   (from the folder you are in;
#        default: build/ of this repository; the demo is built there first
#        when missing or stale)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m -- "${1:-$root/build}")
cd "$root"
scripts/deps.sh test # ImageMagick's convert
scripts/build.sh "$build" palovire
out=$(mktemp -d /tmp/palovire-pictures.XXXXXX)
trap 'rm -rf "$out"' EXIT

# At 60 frames a second, the rate a live run draws at on a 60 Hz screen: the
# logo's beat and the twisting torus move on once a pass, so their pictures
# at a moment depend on the rate. One frame each, at that moment.
mkdir -p docs
for shot in logo:3 wave:12 twirl:27.5 greetings:36 credits:48; do
  name=${shot%%:*}
  at=${shot#*:}
  frame=$(awk -v t="$at" 'BEGIN { printf "%d", t * 60 + 0.5 }')
  env -u DISPLAY PATH=/nonexistent "$build/palovire" --capture "$out/$name" --fps 60 \
    --from "$at" --to "$(awk -v t="$at" 'BEGIN { print t + 0.01 }')" 2>/dev/null
  convert "$(printf '%s/%s/frame%06d.png' "$out" "$name" "$frame")" -resize 400x300 -strip \
    -define png:compression-level=9 "docs/$name.png"
done
ls -l docs/*.png
