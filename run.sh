#!/usr/bin/env bash
# Installs what is missing, builds a release build and plays the demo from
# the repository root, so that the Data\ paths resolve. Arguments go to the demo.
# With no display, it captures the whole demo to ../palovire-capture instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh run
mkdir -p build
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j"$(nproc)" --target palovire; } \
    >build/build.log 2>&1; then
  cat build/build.log >&2
  exit 1
fi
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && " $* " != *" --capture "* && " $* " != *" --help "* ]]; then
  # Nothing to play on: record the whole demo instead, beside the repository.
  out=$(cd .. && pwd)/palovire-capture
  echo "palovire: no display here (DISPLAY is not set), so the demo is captured to $out" >&2
  build/palovire --capture "$out" "$@"
  if [[ -f $out/demo.mp4 ]]; then
    echo "The video is $out/demo.mp4"
  else
    echo "The frames and audio.wav are in $out"
  fi
  exit 0
fi
exec build/palovire "$@"
