#!/usr/bin/env bash
# flashcheck --whole-frame against IRIS (Electronic Arts' photosensitivity
# analyser, BSD licence) on IRIS's own test videos: frame by frame, the
# transitions in the last second, the frames of extended flashing counted
# and the result of each frame, for general and red flashes, as IRIS's
# expected logs have them. IRIS's files are not part of this repository;
# they are read from, in this order:
#   $PALOVIRE_IRIS_DATA (a folder holding TestVideos/ and
#     ExpectedVideoLogFiles/, or a checkout of IRIS),
#   ../shared/iris/ beside the repository (the same),
#   a bare git repository of IRIS at /work/.mirror/electronicarts+IRIS/repo,
# and the test is skipped (77) when none of them is there.
source "$(dirname "$0")/lib.sh"
source_dir=${PALOVIRE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
mirror=/work/.mirror/electronicarts+IRIS/repo
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed (scripts/deps.sh test)"; exit 77; }

# data_in DIR: DIR's folder of IRIS's test data, if it holds one.
data_in() {
  local dir
  for dir in "$1" "$1/test/Iris.Tests/data"; do
    [[ -d $dir/TestVideos && -d $dir/ExpectedVideoLogFiles ]] && { echo "$dir"; return 0; }
  done
  return 1
}

data=""
looked=()
for dir in ${PALOVIRE_IRIS_DATA:+"$PALOVIRE_IRIS_DATA"} "$source_dir/../shared/iris"; do
  looked+=("$dir")
  data=$(data_in "$dir") && break
done
if [[ -z $data ]]; then
  looked+=("$mirror")
  if git --git-dir="$mirror" rev-parse -q --verify HEAD >/dev/null 2>&1; then
    git --git-dir="$mirror" archive HEAD test/Iris.Tests/data/TestVideos \
      test/Iris.Tests/data/ExpectedVideoLogFiles | tar -x -C "$WORK"
    data=$WORK/test/Iris.Tests/data
  fi
fi
if [[ -z $data ]]; then
  echo "IRIS's test data not found (looked in: ${looked[*]}); skipped"
  exit 77
fi
echo "IRIS's test data: $data"
python3 "$(dirname "$0")/compare_iris.py" "$FLASHCHECK" "$data" "$WORK"
