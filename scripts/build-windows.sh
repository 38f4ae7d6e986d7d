#!/usr/bin/env bash
# Cross-builds the demo for 64-bit Windows into build-windows/ and writes
# build-windows/palovire-win64.zip (palovire/palovire.exe, palovire/Data/,
# palovire/licences/), with the Windows unit and GL tests beside it.
# Installs what is missing first (scripts/deps.sh windows); quick when
# nothing changed. Usage: scripts/build-windows.sh [--quiet] [TARGET ...]
# (no TARGET: everything; scripts/release.sh builds the zip alone).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh windows

quiet=0
[[ ${1:-} == --quiet ]] && { quiet=1; shift; }
targets=()
for target in "$@"; do targets+=(--target "$target"); done

build=build-windows
args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release)
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

mkdir -p "$build"
log=$build/build.log
{
  # Configure once; later builds let CMake notice what changed by itself.
  [[ -f $build/CMakeCache.txt ]] || cmake -S . -B "$build" "${args[@]}"
  cmake --build "$build" -j"$(nproc)" "${targets[@]}"
} >"$log" 2>&1 || { cat "$log" >&2; echo "Windows build failed (log: $log)" >&2; exit 1; }

[[ $quiet -eq 1 ]] || echo "$build/palovire-win64.zip"
