#!/usr/bin/env bash
# Configures and builds a release build of the repository, saying in one line
# what it builds and where the log is; on a terminal, CMake's progress follows
# on a line redrawn in place. On failure the log is shown.
# Usage: scripts/build.sh BUILD_DIR [TARGET ...]   (BUILD_DIR from the repository
#        root; no TARGET: everything)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/build.sh BUILD_DIR [TARGET ...]}
shift
targets=("$@")
mkdir -p "$build"
log=$build/build.log
what=${targets[*]:-everything}
echo "Building $what in $build/ (log: $build/build.log)" >&2

targetArgs=()
for target in "${targets[@]}"; do targetArgs+=(--target "$target"); done
build_all() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$build" -j"$(nproc)" "${targetArgs[@]}"
}

status=0
if [[ -t 2 ]]; then
  # Each "[ 42%] ..." line of CMake's replaces the one before, cut to the terminal's width.
  width=$(($(tput cols 2>/dev/null || echo 80) - 1))
  { build_all 2>&1 || echo "build failed: $?"; } | tee "$log" |
    awk -v width="$width" '/^\[ *[0-9]+%\]/ { printf "\r\033[K%s", substr($0, 1, width); fflush() }
                           END { printf "\r\033[K" }' >&2
  grep -q '^build failed: ' "$log" && status=1
else
  build_all >"$log" 2>&1 || status=1
fi
if [[ $status -ne 0 ]]; then
  cat "$log" >&2
  echo "The build failed; the log above is $build/build.log" >&2
  exit 1
fi
