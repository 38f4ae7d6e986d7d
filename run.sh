#!/usr/bin/env bash
# Installs what is missing, builds a release build and plays the demo.
# Arguments go to the demo; a folder given to --capture is taken from the
# folder you are in. The demo runs from the repository root, where Data/ is.
# With no display and nothing asked that means playing, it captures the
# whole demo to ../palovire-capture instead (PALOVIRE_CAPTURE_DIR names
# another folder); --windowed, --fit, --loop or --mute with no display get
# the demo's own line about the display. --help and --version only print.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

# The demo's long options and what each is for: play (a window and sound),
# capture, both, or info (prints and exits). Those marked = take a value.
options=(windowed:play fit:play loop:play mute:play capture=:capture fps=:capture to=:capture
         frames:capture size=:capture lossless:capture from=:both stats:both gl-check:both
         version:info help:info)

# option_of NAME: the entry NAME stands for, as getopt_long reads it (the
# whole name, or the start of exactly one); nothing when none or several.
option_of() {
  local name=$1 entry found=
  for entry in "${options[@]}"; do
    local full=${entry%%:*}
    full=${full%=}
    [[ $full == "$name" ]] && { echo "$entry"; return; }
    if [[ $full == "$name"* ]]; then
      [[ -n $found ]] && return # ambiguous: the demo says so
      found=$entry
    fi
  done
  echo "$found"
}

# The demo's arguments, with --capture's folder made absolute, since the
# demo itself runs from the repository root; and what they ask for.
args=()
capturing=false playing=false info=false
# Something the demo itself must judge (an unknown option, a stray word).
unknown=false
expectValue=
for arg in "$@"; do
  if [[ -n $expectValue ]]; then
    [[ $expectValue == capture && -n $arg && $arg != /* ]] && arg=$PWD/$arg
    expectValue=
    args+=("$arg")
    continue
  fi
  if [[ $arg == -h ]]; then
    info=true
  elif [[ $arg == --?* ]]; then
    name=${arg#--}
    name=${name%%=*}
    entry=$(option_of "$name")
    full=${entry%%:*}
    case ${entry##*:} in
      play) playing=true ;;
      capture) [[ $full == capture= ]] && capturing=true ;;
      info) info=true ;;
      both) ;;
      *) unknown=true ;;
    esac
    if [[ $full == *= ]]; then
      if [[ $arg == *=* ]]; then
        if [[ $full == capture= ]]; then
          folder=${arg#*=}
          [[ -n $folder && $folder != /* ]] && folder=$PWD/$folder
          arg=${arg%%=*}=$folder
        fi
      else
        expectValue=${full%=}
      fi
    fi
  else
    unknown=true
  fi
  args+=("$arg")
done

# Only with no display, nothing to print, no capture asked for and nothing
# that means playing: then the demo is recorded instead.
headless=false
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && $capturing == false && $playing == false &&
      $info == false && $unknown == false ]]; then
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
out=${PALOVIRE_CAPTURE_DIR:-$(cd .. && pwd)/palovire-capture}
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
