#!/usr/bin/env bash
# Installs what is missing, builds a release build and plays the demo from
# the repository root, so that the Data\ paths resolve. Arguments go to the demo.
# With no display, it captures the whole demo to ../palovire-capture instead.
set -euo pipefail
cd "$(dirname "$0")"

capturing=false
[[ " $* " == *" --capture "* ]] && capturing=true
headless=false
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && $capturing == false && " $* " != *" --help "* ]]; then
  headless=true
fi

scripts/deps.sh run
# The video of a capture needs ffmpeg; playing does not.
if [[ $capturing == true || $headless == true ]]; then scripts/deps.sh capture; fi
mkdir -p build
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j"$(nproc)" --target palovire; } \
    >build/build.log 2>&1; then
  cat build/build.log >&2
  exit 1
fi
if [[ $headless == false ]]; then
  exec build/palovire "$@"
fi

# Nothing to play on: record the whole demo instead, beside the repository.
out=$(cd .. && pwd)/palovire-capture
echo "palovire: no display here (DISPLAY is not set), so the demo is captured to $out" >&2
status=0
build/palovire --capture "$out" "$@" || status=$?
if [[ $status -ne 0 ]]; then
  echo "palovire: the capture did not finish (exit $status); what was written is in $out" >&2
  exit "$status"
fi
if [[ -f $out/demo.mp4 ]]; then
  echo "The video is $out/demo.mp4"
else
  echo "The frames and audio.wav are in $out"
fi
