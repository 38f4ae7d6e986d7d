#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
scripts/build.sh build
# The Windows zip and test programs that the Wine tests run; made again only
# when missing or out of date.
scripts/build-windows.sh --quiet
# The browser page that the web tests open; made again only when out of date.
scripts/build-web.sh --quiet
cd build && ctest --output-on-failure -j2 "$@"
