#!/usr/bin/env bash
# The programs users get carry their hardening, read back from the binaries:
# the Linux program of this build (./run.sh's and ./test.sh's), the package's
# (scripts/package.sh, build/package/palovire) when it has been made, and the
# Windows program (build-windows, or PALOVIRE_WINDOWS_BUILD) when it has been
# built. A row whose binary is missing is said and left out; this build's own
# row is always checked.
source "$(dirname "$0")/lib.sh"
demo=$(realpath "$DEMO")
package=$PWD/build/package/palovire
windows=${PALOVIRE_WINDOWS_BUILD:-$PWD/build-windows}/palovire.exe

# has BINARY WHAT PATTERN TEXT: TEXT (what a tool printed about BINARY)
# matches the extended regular expression PATTERN.
has() {
  grep -Eq -- "$3" <<<"$4" || fail "$1: no $2 (looked for /$3/)"
}

elf_row() {
  local binary=$1 header dynamic symbols switches landings
  header=$(readelf -h "$binary")
  dynamic=$(readelf -d "$binary")
  symbols=$(readelf --dyn-syms -W "$binary")
  switches=$(readelf -p .GCC.command.line "$binary" 2>/dev/null || true)
  landings=$(objdump -d --no-show-raw-insn "$binary" | grep -c endbr64 || true)
  has "$binary" "PIE" 'Type: +DYN' "$header"
  has "$binary" "PIE flag" 'FLAGS_1.*PIE' "$dynamic"
  has "$binary" "full RELRO (GNU_RELRO)" 'GNU_RELRO' "$(readelf -l "$binary")"
  has "$binary" "immediate binding (BIND_NOW)" 'BIND_NOW|FLAGS_1.* NOW' "$dynamic"
  has "$binary" "stack protector" '__stack_chk_fail' "$symbols"
  has "$binary" "fortified libc calls" '__[a-z]+_chk@' "$symbols"
  # What the objects of the program itself were compiled with (GCC keeps
  # them in .GCC.command.line; -D options are not kept, hence the _chk calls
  # above for _FORTIFY_SOURCE).
  has "$binary" "-fstack-clash-protection" '-fstack-clash-protection' "$switches"
  has "$binary" "-fcf-protection" '-fcf-protection' "$switches"
  # CET's branch targets in the code. The IBT/SHSTK property note itself
  # cannot be had on Debian 12: its C library's start files (Scrt1.o, crti.o)
  # carry none, so the linker leaves it out of every program.
  [[ $landings -gt 100 ]] || fail "$binary: $landings endbr64 branch targets, not CET-instrumented"
  note "$binary: PIE, full RELRO, BIND_NOW, stack protector, fortified, stack clash protection, $landings endbr64"
}

pe_row() {
  local binary=$1 headers
  headers=$(x86_64-w64-mingw32-objdump -p "$binary")
  # The DllCharacteristics lines, each flag on a line of its own.
  for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    has "$binary" "$flag" "^[[:space:]]+$flag\$" "$headers"
  done
  # Relocations kept, or ASLR could not move the image.
  has "$binary" "base relocations" '^Entry 5 [0-9a-f]+ [0-9a-f]*[1-9a-f][0-9a-f]* Base Relocation Directory' "$headers"
  note "$binary: ASLR (high entropy), NX"
}

elf_row "$demo"
if [[ -f $package ]]; then elf_row "$package"; else note "no $package (scripts/package.sh makes it): its row left out"; fi
if [[ -f $windows ]] && command -v x86_64-w64-mingw32-objdump >/dev/null; then
  pe_row "$windows"
else
  note "no $windows (scripts/build-windows.sh makes it): its row left out"
fi
