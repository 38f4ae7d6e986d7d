#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour
# sanitizers) in build-fuzz and runs each for SECONDS from its seed corpus
# (fuzz_seeds' small files of every kind, and the shipped files of Data/),
# one after another, at low priority. Any report fails it (.ci/run's fuzz
# stage runs it so).
# Usage: fuzz/run.sh SECONDS [fuzz_ebr|fuzz_jpeg|fuzz_png ...]
# Found inputs stay in build-fuzz/fuzz/corpus/TARGET; crashes go to
# build-fuzz/fuzz/artifacts/TARGET; each run's log to build-fuzz/fuzz/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [target ...]}
shift
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(fuzz_ebr fuzz_jpeg fuzz_png)

scripts/deps.sh fuzz
build=build-fuzz
out=$build/fuzz
CC=clang CXX=clang++ cmake -S . -B $build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALOVIRE_FUZZ=ON \
  -DPALOVIRE_TESTS=OFF -DPALOVIRE_BENCH=OFF -DPALOVIRE_TOOLS=OFF >/dev/null
cmake --build $build -j2 --target fuzz_seeds "${targets[@]}" >/dev/null
$out/fuzz_seeds $out/seeds
# The content the demo ships, as it is.
declare -A shipped=([fuzz_ebr]='*.ebr' [fuzz_jpeg]='*.jpg' [fuzz_png]='*.png')
for target in "${!shipped[@]}"; do
  rm -rf "$out/data/$target" && mkdir -p "$out/data/$target"
  # shellcheck disable=SC2086 # the pattern is meant to expand
  cp Data/${shipped[$target]} "$out/data/$target/"
done

failed=()
for target in "${targets[@]}"; do
  mkdir -p "$out/corpus/$target" "$out/artifacts/$target"
  echo "== $target: $seconds s" >&2
  # -close_fd_mask=2 silences the decoders' own messages; libFuzzer and the
  # sanitizers still report on a copy of standard error.
  if nice -n 10 "$out/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$out/artifacts/$target/" \
      "$out/corpus/$target" "$out/seeds/$target" "$out/data/$target" >"$out/$target.log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed+=("$target")
  fi
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$out/$target.log" | grep -o '[0-9]*$' || true)
  corpus=$(ls "$out/corpus/$target" | wc -l)
  crashes=$(ls "$out/artifacts/$target" | wc -l)
  echo "$target: $status, ${runs:-?} executions, corpus $corpus files, artifacts $crashes" >&2
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "failed: ${failed[*]} (see $out/*.log)" >&2
  exit 1
fi
