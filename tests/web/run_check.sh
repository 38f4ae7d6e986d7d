#!/usr/bin/env bash
# Runs one check of test_page.py; skipped (77) without the page or Chromium.
set -euo pipefail
page=$2
if [[ ! -f $page/palovire.wasm ]]; then
  echo "no browser build at $page (scripts/build-web.sh): skipped"
  exit 77
fi
if ! command -v chromium >/dev/null || ! /usr/bin/python3 -c 'import websocket, PIL, numpy' 2>/dev/null; then
  echo "no chromium or python3-websocket, -pil, -numpy (scripts/deps.sh web): skipped"
  exit 77
fi
# Temporary files (the browser's profile, copies of the page) beside the
# results, not in /tmp, where the end-to-end tests count what is left.
export TMPDIR=$4/tmp
mkdir -p "$TMPDIR"
# Debian's Python, which has the packages scripts/deps.sh installs.
exec /usr/bin/python3 "$(dirname "$0")/test_page.py" "$@"
