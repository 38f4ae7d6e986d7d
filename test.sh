#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
scripts/build.sh build
# The Windows zip and test programs that the Wine tests run; made again only
# when missing or out of date.
scripts/build-windows.sh --quiet
# The drivers label (minutes on three GL drivers) runs in scripts/sanitize.sh.
cd build && ctest --output-on-failure -j2 -LE drivers "$@"
