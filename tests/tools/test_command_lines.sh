#!/usr/bin/env bash
# The content tools' command lines: --help lists what each takes and exits 0;
# a misspelt parameter or option is an error (exit 2) that names the known
# ones, and nothing is written.
# Usage: test_command_lines.sh MESHGEN OBJ2EBR IMAGEGEN SOUNDGEN
set -euo pipefail
declare -A tool=([meshgen]=$1 [obj2ebr]=$2 [imagegen]=$3 [soundgen]=$4)
work=$(mktemp -d /tmp/palovire-tools.XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
failures=0

# Each case: tool | arguments (OUT stands for a file in the work folder) | exit code | text expected in the output.
cases=(
  "meshgen|--help|0|torus   major=46 minor=22 rings=72 sides=32"
  "meshgen|sphere OUT radiuss=50|2|sphere has no parameter 'radiuss'; it has radius=100 frequency=16"
  "meshgen|disc OUT radius=66 lobes|2|'lobes' is not name=value"
  "meshgen|torus OUT rings=many|2|rings needs a number, not 'many'"
  "meshgen|torus OUT radius=10|2|it has major=46 minor=22 rings=72 sides=32"
  "meshgen|cube OUT|2|usage: meshgen sphere|torus|disc"
  "meshgen|sphere OUT frequency=2|0|OUT: 42 vertices, 80 triangles"
  "obj2ebr|--help|0|--scale S"
  "obj2ebr|--no-uvs in.obj OUT|2|unknown option '--no-uvs'"
  "obj2ebr|--scale x in.obj OUT|2|--scale needs a number other than 0, not 'x'"
  "imagegen|--help|0|usage: imagegen DIR"
  "imagegen|--out|2|unknown option '--out'"
  "soundgen|--help|0|trace   prints element 0"
  "soundgen|redner OUT|2|unknown command 'redner'"
  "soundgen|trace in.wav 1 x|2|usage: soundgen"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name args code expected <<<"$case"
  # The expected text may itself hold '|': the fields after the third are its rest.
  expected=${case#*|*|*|}
  rm -f "$work/OUT"
  set +e
  # shellcheck disable=SC2086 # the arguments are words
  output=$(cd "$work" && "${tool[$name]}" $args 2>&1)
  status=$?
  set -e
  problem=""
  [[ $status -eq $code ]] || problem="exit $status, not $code"
  [[ $output == *"$expected"* ]] || problem="${problem:+$problem; }no \"$expected\" in the output"
  [[ $code -eq 0 || ! -e $work/OUT ]] || problem="${problem:+$problem; }a refused command wrote OUT"
  if [[ -n $problem ]]; then
    echo "FAIL: $name $args: $problem" >&2
    echo "$output" | sed 's/^/    /' >&2
    failures=$((failures + 1))
  fi
done
[[ $failures -eq 0 ]] || exit 1
echo "tools: ${#cases[@]} command lines as expected" >&2
