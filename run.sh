#!/usr/bin/env bash
# Installs what is missing, builds a release build and plays the demo.
# Arguments go to the demo; a folder given to --capture is taken from the
# folder you are in. The demo runs from the repository root, where Data/ is.
# With no display, it captures the whole demo to ../palovire-capture instead.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

# The demo's arguments, with --capture's folder made absolute, since the
# demo itself runs from the repository root.
args=()
capturing=false
expectFolder=false
for arg in "$@"; do
  if [[ $expectFolder == true ]]; then
    [[ -n $arg && $arg != /* ]] && arg=$PWD/$arg
    expectFolder=false
  elif [[ $arg == --c* && --capture == "${arg%%=*}"* ]]; then
    # --capture DIR, --capture=DIR, or a shortening such as --cap DIR
    capturing=true
    if [[ $arg == *=* ]]; then
      folder=${arg#*=}
      [[ -n $folder && $folder != /* ]] && folder=$PWD/$folder
      arg=${arg%%=*}=$folder
    else
      expectFolder=true
    fi
  fi
  args+=("$arg")
done

headless=false
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && $capturing == false && " $* " != *" --help "* ]]; then
  headless=true
fi

cd "$root"
scripts/deps.sh run
# The video of a capture needs ffmpeg; playing does not.
if [[ $capturing == true || $headless == true ]]; then scripts/deps.sh capture; fi
scripts/build.sh build palovire

if [[ $headless == false ]]; then
  exec build/palovire "${args[@]}"
fi

# Nothing to play on: record the whole demo instead, beside the repository.
out=$(cd .. && pwd)/palovire-capture
echo "palovire: no display here (DISPLAY is not set), so the demo is captured to $out" >&2
status=0
build/palovire --capture "$out" "${args[@]}" || status=$?
if [[ $status -eq 2 ]]; then
  exit 2 # a bad command line, already told with the usage; nothing was written
elif [[ $status -ne 0 ]]; then
  echo "palovire: the capture did not finish (exit $status); what was written is in $out" >&2
  exit "$status"
fi
if [[ -f $out/demo.mp4 ]]; then
  echo "The video is $out/demo.mp4"
else
  echo "The frames and audio.wav are in $out"
fi
