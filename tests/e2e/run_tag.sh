#!/usr/bin/env bash
# The suite's run tag, so that the suite can check what its own run left in
# /tmp while other runs on the same machine leave theirs.
#   run_tag.sh begin FILE   writes a new tag into FILE (before the e2e tests)
#   run_tag.sh check FILE   fails when a /tmp/palovire-e2e.TAG.* folder is left
#                           (after them), and removes what it names
set -euo pipefail
action=${1:?usage: $0 begin|check FILE}
file=${2:?usage: $0 begin|check FILE}
case $action in
  begin)
    echo "run$(date +%s)-$$" >"$file"
    ;;
  check)
    tag=$(cat "$file")
    shopt -s nullglob
    left=(/tmp/palovire-e2e."$tag".*)
    rm -f "$file"
    if [[ ${#left[@]} -gt 0 ]]; then
      echo "FAIL: the end-to-end tests left ${left[*]}" >&2
      rm -rf "${left[@]}"
      exit 1
    fi
    echo "nothing left in /tmp by run $tag" >&2
    ;;
  *)
    echo "usage: $0 begin|check FILE" >&2
    exit 2
    ;;
esac
