#!/usr/bin/env bash
# Builds with the address and undefined-behaviour sanitizers into build-asan
# and runs the unit and GL tests there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPALOVIRE_SANITIZE=ON -DPALOVIRE_BENCH=OFF \
  -DPALOVIRE_TOOLS=OFF >/dev/null
cmake --build build-asan -j"$(nproc)" >/dev/null
cd build-asan && ctest --output-on-failure -LE e2e "$@"
