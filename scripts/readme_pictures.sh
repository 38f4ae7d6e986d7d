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

# 4 frames a second: frame i is time i / 4.
env -u DISPLAY PATH=/nonexistent "$build/palovire" --capture "$out" --fps 4 --to 49 2>/dev/null
mkdir -p docs
for shot in logo:12 wave:48 twirl:110 greetings:144 credits:192; do
  name=${shot%%:*}
  frame=$(printf '%s/frame%06d.png' "$out" "${shot#*:}")
  convert "$frame" -resize 400x300 -strip -define png:compression-level=9 "docs/$name.png"
done
ls -l docs/*.png
