#!/usr/bin/env bash
# A capture on a Slurm cluster: its parts as one job array, the join as a
# job that waits for every part to succeed.
#
#   scripts/farm/slurm-capture.sh N DIR [CAPTURE OPTIONS...]
#
# submits, from the repository root (where Data/ is, on a folder every node
# shares), `palovire --capture DIR --part K/N OPTIONS` as array tasks 1 to N
# (K is SLURM_ARRAY_TASK_ID) and `palovire --capture DIR --join OPTIONS`
# with --dependency=afterok on the array, and prints the two job ids. DIR
# must be shared too. PALOVIRE names the program (default build/palovire);
# SBATCH_* variables and sbatch's own options in SLURM_CAPTURE_SBATCH (a
# partition, a time limit) reach both submissions. A part that fails can be
# run again with the same command: finished parts are left as they are, and
# the join refuses, naming the part, until every part is complete.
#
# Slurm runs this same file as each job (its first argument says which).
#SBATCH --job-name=palovire-capture
#SBATCH --cpus-per-task=1
set -euo pipefail

program=${PALOVIRE:-build/palovire}

case "${1:-}" in
  part)
    shift
    n=$1 dir=$2
    shift 2
    exec "$program" --capture "$dir" --part "${SLURM_ARRAY_TASK_ID:?not an array task}/$n" "$@"
    ;;
  join)
    shift
    dir=$1
    shift
    exec "$program" --capture "$dir" --join "$@"
    ;;
esac

if [[ $# -lt 2 || ! $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 N DIR [CAPTURE OPTIONS...]   (N parts, N from 1)" >&2
  exit 2
fi
n=$1 dir=$2
shift 2
[[ -x $program ]] || { echo "$0: no program at $program (set PALOVIRE)" >&2; exit 2; }
[[ -d Data ]] || { echo "$0: run it from the folder that holds Data/" >&2; exit 2; }
program=$(realpath "$program")
mkdir -p "$dir"
dir=$(realpath "$dir")
read -r -a extra <<<"${SLURM_CAPTURE_SBATCH:-}"
export PALOVIRE=$program
# Each task's output beside the parts: slurm-JOB_TASK.out.
parts=$(sbatch --parsable "${extra[@]}" --chdir="$PWD" --array="1-$n" \
  --output="$dir/slurm-%A_%a.out" "$0" part "$n" "$dir" "$@")
parts=${parts%%;*}
join=$(sbatch --parsable "${extra[@]}" --chdir="$PWD" --dependency="afterok:$parts" \
  --kill-on-invalid-dep=yes --output="$dir/slurm-%j.out" "$0" join "$dir" "$@")
echo "parts: job $parts (array 1-$n); join: job ${join%%;*}"
