#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
mkdir -p build
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j"$(nproc)"; } \
    >build/build.log 2>&1; then
  cat build/build.log >&2
  exit 1
fi
# The Windows zip and test programs that the Wine tests run; made again only
# when missing or out of date.
scripts/build-windows.sh --quiet
cd build && ctest --output-on-failure -j2 "$@"
