#!/usr/bin/env bash
# Installs what is missing, builds a release build and plays the demo from
# the repository root, so that the Data\ paths resolve. Arguments go to the demo.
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
  echo "palovire: no display to play on (DISPLAY is not set)" >&2
  exit 1
fi
exec build/palovire "$@"
