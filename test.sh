#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Each long step says
# what it does and where its log is; on a new machine with 2 cores the whole
# run takes about a quarter of an hour, the Windows build the most of it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/steps.sh
scripts/deps.sh test
scripts/build.sh build
# The Windows zip and test programs that the Wine tests run; made again only
# when missing or out of date.
long_step "Building the Windows zip and its tests in build-windows/ (minutes the first time)" \
  build-windows/build.log scripts/build-windows.sh --quiet
# The browser page that the web tests open; made again only when out of date.
long_step "Building the browser page in build-web/ (minutes the first time)" \
  build-web/build.log scripts/build-web.sh --quiet
# The drivers label (minutes on three GL drivers) runs in scripts/sanitize.sh;
# the page in Firefox and WebKit (labels web_firefox, web_webkit: minutes
# more) in CI's second stage, or by hand: cd build && ctest -L 'web_firefox|web_webkit';
# the release built twice (label release) in CI after scripts/release.sh.
echo "Running the tests in build/ (each failure's output is shown; full log: build/Testing/Temporary/LastTest.log)" >&2
cd build && ctest --output-on-failure -j2 -LE '^(drivers|web_firefox|web_webkit|release)$' "$@"
