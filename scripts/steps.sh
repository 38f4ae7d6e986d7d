# shellcheck shell=bash
# Shared by the top-level scripts: a long step says what it does and where its
# log is before it starts, and how long it took when it ends, so that minutes
# of a quiet build never look like a hang. Source it.

# long_step WHAT LOG COMMAND...: runs COMMAND, which writes its own log LOG,
# between a line "WHAT (log: LOG)" and a line with its duration; on failure
# the line says so and the step's exit code is returned.
long_step() {
  local what=$1 log=$2 started status=0
  shift 2
  started=$(date +%s)
  echo "$what (log: $log)" >&2
  "$@" || status=$?
  local took=$(($(date +%s) - started))
  if [[ $status -eq 0 ]]; then
    echo "  done in $((took / 60)) min $((took % 60)) s" >&2
  else
    echo "  failed after $((took / 60)) min $((took % 60)) s (exit $status; log: $log)" >&2
  fi
  return "$status"
}
