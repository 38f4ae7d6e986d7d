# shellcheck shell=bash
# What the capture benchmarks (capture_speed.sh, capture_steps.sh) do first,
# sourced with no arguments so that it reads and shifts the benchmark's own:
# BUILD_DIR, the first (from the folder the benchmark was started in;
# default: build/ of this repository), is taken off, and the demo is built
# there when missing or stale. Sets root (the repository, now the current
# folder), build, and work: a folder in /tmp named for $bench_name, removed
# when the benchmark exits.
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m -- "${1:-$root/build}")
shift || true
cd "$root" || exit 1
scripts/deps.sh capture
scripts/build.sh "$build" palovire
work=$(mktemp -d "/tmp/palovire-${bench_name:?set by the benchmark}.XXXXXX")
trap 'rm -rf "$work"' EXIT
