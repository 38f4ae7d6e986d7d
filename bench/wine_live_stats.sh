#!/usr/bin/env bash
# The Windows build under Wine beside the Linux build: each plays the whole
# demo with --windowed --stats on the same virtual screen, one after the
# other, and their per-slot frame times are printed side by side.
# The machine has no sound device: the Windows build's "BASS error" box is
# dismissed at once (its wait shows in first_frame_ms), the Linux build uses
# SDL's dummy audio driver. Usage: bench/wine_live_stats.sh [LINUX_BUILD [WINDOWS_BUILD]]
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=$(realpath "${1:-build}")
windows_build=$(realpath "${2:-build-windows}")
out=$(mktemp -d /tmp/palovire-wine-stats.XXXXXX)
# The Wine tests' helpers: virtual screen, Wine prefix, the zip unpacked, a
# person's hands; everything ends and is removed on exit.
set -- "$windows_build" "$linux_build/palovire"
E2E_ARTIFACTS=$out source tests/wine/lib.sh
trap 'cleanup; rm -rf "$out"' EXIT
export SDL_AUDIODRIVER=dummy

start_screen 1024x768
bash tests/wine/prepare_prefix.sh "$windows_build" >/dev/null
unpack

start_demo --windowed --stats
wait_window "Palovire Demo" 60 >/dev/null
dismiss_sound_box
wait_exit 180
grep -E '^(loading_ms|first_frame_ms|slot) ' "$DEMO_LOG" | tr -d '\r' >"$out/windows.txt"

(cd "$APP" && "$LINUX_DEMO" --windowed --stats) 2>/dev/null | grep -E '^(loading_ms|first_frame_ms|slot) ' >"$out/linux.txt"

echo "Windows build under $(wine --version), Linux build, each --windowed --stats:"
paste -d'|' "$out/windows.txt" "$out/linux.txt" | awk -F'|' '{ printf "%-55s | %s\n", $1, $2 }'
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
