#!/usr/bin/env bash
# Runs one check of test_page.py in one engine (chromium when none is
# given); skipped (77) without the page or what that engine needs.
# Usage: run_check.sh CHECK PAGE_DIR REFERENCE_DIR OUT_DIR [ENGINE]
set -euo pipefail
page=$2
engine=${5:-chromium}
if [[ ! -f $page/palovire.js ]]; then
  echo "no browser build at $page (scripts/build-web.sh): skipped"
  exit 77
fi
case $engine in
  chromium) needed=(chromium) ;;
  firefox) needed=(firefox-esr Xvfb pulseaudio pactl parec) ;;
  webkit) needed=(WebKitWebDriver Xvfb /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser) ;;
  *) echo "unknown engine $engine" >&2; exit 2 ;;
esac
for program in "${needed[@]}"; do
  if ! command -v "$program" >/dev/null; then
    echo "no $program (scripts/deps.sh web): skipped"
    exit 77
  fi
done
if ! /usr/bin/python3 -c 'import websocket, PIL, numpy' 2>/dev/null; then
  echo "no python3-websocket, -pil, -numpy (scripts/deps.sh web): skipped"
  exit 77
fi
# Temporary files (the browser's profile, copies of the page) beside the
# results, not in /tmp, where the end-to-end tests count what is left.
export TMPDIR=$4/tmp
mkdir -p "$TMPDIR"
# Debian's Python, which has the packages scripts/deps.sh installs.
exec /usr/bin/python3 "$(dirname "$0")/test_page.py" "$@"
