#!/usr/bin/env bash
# The browser build's zlib: made as that build makes it (the release tree with
# third_party/patches/zlib applied), compiled here for this machine, and its
# CRC-32 combine functions called with negative lengths, which the release
# tree never returns from. Usage: test_zlib_combine.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cmake -DSOURCE="$source_dir/third_party/zlib" -DPATCHES="$source_dir/third_party/patches/zlib" \
      -DDEST="$work/zlib" -P "$source_dir/cmake/patched_source.cmake"
# Only crc32.c holds the functions; the 64-bit names need the large-file API.
cc -O1 -D_LARGEFILE64_SOURCE=1 -I"$work/zlib" -o "$work/zlib_combine" \
   "$source_dir/tests/third_party/zlib_combine.c" "$work/zlib/crc32.c"
# A negative length used to spin forever: a time limit turns that into a failure.
if ! timeout 20 "$work/zlib_combine"; then
  echo "zlib's combine functions failed or did not return" >&2
  exit 1
fi
echo ok
