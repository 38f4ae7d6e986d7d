#!/usr/bin/env bash
# A release rebuilt elsewhere is the same bytes: the commit of REPO (default:
# this checkout) is cloned into a new folder under a different path, and
# scripts/release.sh runs there in another time zone, locale and umask, later
# than the first, with no build folder or compiler cache of the first; its
# SHA256SUMS must equal REPO's release/SHA256SUMS (scripts/release.sh makes
# it first; without it the test is skipped, 77). On a difference, diffoscope
# says what differs in each file, in the output. The clone is removed when
# the sums agree and kept for a look when they do not.
# Usage: tests/release/test_rebuild.sh [REPO]
set -euo pipefail
repo=$(realpath "${1:-$(dirname "$0")/../..}")
first=$repo/release
if [[ ! -f $first/SHA256SUMS ]]; then
  echo "SKIP: no $first/SHA256SUMS (scripts/release.sh makes it)"
  exit 77
fi
commit=$(git -C "$repo" rev-parse HEAD)
# The name of the folder differs in length too, which shifts any path that
# slipped into a file.
second=$(mktemp -d /tmp/palovire-release-rebuild.XXXXXXXX)
git clone -q --no-hardlinks "$repo" "$second/checkout-elsewhere"
git -C "$second/checkout-elsewhere" checkout -q --detach "$commit"

started=$(date +%s)
status=0
# UTC+14 beside the first build's zone, a UTF-8 locale beside C, umask 0002
# beside 0022 (or whatever the first had).
(cd "$second/checkout-elsewhere" &&
  umask 0002 &&
  env -u SOURCE_DATE_EPOCH TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8 \
    scripts/release.sh) >"$second/release.log" 2>&1 || status=$?
took=$(($(date +%s) - started))
if [[ $status -ne 0 ]]; then
  tail -40 "$second/release.log"
  echo "FAIL: the second release failed ($status) after ${took} s; kept in $second"
  exit 1
fi
echo "the second release took $((took / 60)) min $((took % 60)) s (log: $second/release.log)"

again=$second/checkout-elsewhere/release
if cmp -s "$first/SHA256SUMS" "$again/SHA256SUMS"; then
  echo "the same SHA256SUMS from $first and $again:"
  cat "$first/SHA256SUMS"
  rm -rf "$second"
  exit 0
fi

echo "FAIL: the two releases differ:"
diff "$first/SHA256SUMS" "$again/SHA256SUMS" || true
while read -r _ name; do
  if ! cmp -s "$first/$name" "$again/$name"; then
    echo "--- diffoscope $name"
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$first/$name" "$again/$name" | head -400 || true
    else
      echo "(no diffoscope: scripts/deps.sh release installs it)"
    fi
  fi
done <"$first/SHA256SUMS"
echo "the second release is kept in $second"
exit 1
