#!/usr/bin/env bash
# Cross-builds the demo for web browsers into build-web/ with Debian's
# Emscripten and writes build-web/palovire-web/ (index.html, the script, the
# wasm, Data/) and build-web/palovire-web.zip. Installs what is missing first
# (scripts/deps.sh web); quick when nothing changed.
# Usage: scripts/build-web.sh [--quiet] [TARGET ...]
# (no TARGET: everything; scripts/release.sh builds the page alone).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web

quiet=0
[[ ${1:-} == --quiet ]] && { quiet=1; shift; }
targets=()
for target in "$@"; do targets+=(--target "$target"); done

build=build-web
# Debian's node does not look in Debian's module folder, where emcc's
# JavaScript optimiser finds acorn.
export NODE_PATH=/usr/share/nodejs

mkdir -p "$build"
log=$build/build.log
{
  [[ -f $build/CMakeCache.txt ]] || emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build" -j"$(nproc)" "${targets[@]}"
} >"$log" 2>&1 || { cat "$log" >&2; echo "Browser build failed (log: $log)" >&2; exit 1; }

[[ $quiet -eq 1 ]] || echo "$build/palovire-web.zip"
