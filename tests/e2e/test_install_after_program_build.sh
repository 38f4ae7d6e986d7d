#!/usr/bin/env bash
# `cmake --install` after a build of the program alone, as ./run.sh makes it
# (scripts/build.sh build palovire): everything installed beside the program
# is made with it. Checked on a fresh build folder by what making the
# program would run, since building it all again takes minutes.
source "$(dirname "$0")/lib.sh"
fresh=$ARTIFACTS/fresh-build
cmake -S . -B "$fresh" -DCMAKE_BUILD_TYPE=Release >"$ARTIFACTS/configure.log" 2>&1 ||
  fail "configuring a fresh build failed: $(cat "$ARTIFACTS/configure.log")"
[[ -f $fresh/Makefile ]] || { note "not a Makefile build; skipped"; exit 77; }
# make -n lists every command; it stops at the link, which needs the library
# it did not make.
steps=$(cmake --build "$fresh" --target palovire -- -n 2>&1 || true)
grep -q -- "palovire\.6\.gz" <<<"$steps" || fail "making the program does not make its manual page"
# Each file the installation takes from the build folder is one of those.
grep -o '"[^"]*'"$fresh"'/[^"]*"' "$fresh/cmake_install.cmake" | tr -d '"' | sort -u |
  while read -r file; do
    name=${file#"$fresh"/}
    [[ $name == palovire || $name == *cmake_install.cmake || $name == *CMAKE_INSTALL_MANIFEST* ]] && continue
    grep -qF -- "$name" <<<"$steps" || fail "the installation takes $name, which making the program does not make"
  done
note "install after the program's build: the manual page is made with the program"
