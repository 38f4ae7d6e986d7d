#!/usr/bin/env bash
# The capture's speed goals in one run: the whole demo captured at each size
# (800x600 first, the floor), each capture's wall time as a ratio to the
# demo's own 54.5 s and to the 800x600 capture of the same run, the CPU time
# of the capture and of ffmpeg together, the video's size, and its PSNR
# against the PNG frames of the twisting torus (frames 24 s to 25 s, the
# hardest to encode), made by a second, short capture with --frames. The
# machine is often shared: the CPU time, and its ratio to the 800x600
# capture's, move less with other work than the wall time does. With a
# second build (BASE_BUILD, e.g. a build of the main branch) each size of
# BASE_SIZES (default: all) is captured by it too, right after, and the
# ratios of the two are printed.
# Usage: bench/capture_goals.sh [BUILD_DIR [SIZES]]
#   SIZES default "800x600 1920x1080"; e.g. "800x600 1920x1080 3840x2160".
#   BASE_BUILD=/work/main/build BASE_SIZES="800x600 1920x1080" \
#     bench/capture_goals.sh build "800x600 1920x1080 3840x2160"
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m -- "${1:-$root/build}")
sizes=${2:-"800x600 1920x1080"}
base=${BASE_BUILD:+$(realpath -m -- "$BASE_BUILD")}
baseSizes=${BASE_SIZES:-$sizes}
cd "$root"
scripts/deps.sh capture
scripts/build.sh "$build" palovire
work=$(mktemp -d /tmp/palovire-capture-goals.XXXXXX)
trap 'rm -rf "$work"' EXIT
demoSeconds=54.5
fps=60
psnrFrom=24
psnrTo=25

# capture BUILD NAME SIZE: the whole demo; prints "wall cpu bytes".
capture() {
  /usr/bin/time -f '%e %U %S' -o "$work/$2.time" env -u DISPLAY -u WAYLAND_DISPLAY \
    "$1/palovire" --capture "$work/$2" --size "$3" >/dev/null 2>"$work/$2.err" ||
    { echo "capture $2 failed: $(tail -3 "$work/$2.err")" >&2; exit 1; }
  read -r wall user system <"$work/$2.time"
  echo "$wall $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }') $(stat -c %s "$work/$2/demo.mp4")"
}

# psnr NAME SIZE BUILD: the video's mean PSNR against PNG frames of the torus.
psnr() {
  env -u DISPLAY -u WAYLAND_DISPLAY PATH=/nonexistent "$3/palovire" --capture "$work/$1-frames" \
    --size "$2" --from $psnrFrom --to $psnrTo >/dev/null 2>&1
  local first=$((psnrFrom * fps)) end=$((psnrTo * fps))
  ffmpeg -hide_banner -nostdin -i "$work/$1/demo.mp4" -framerate $fps -start_number $first \
    -i "$work/$1-frames/frame%06d.png" \
    -lavfi "[0:v]trim=start_frame=$first:end_frame=$end,setpts=PTS-STARTPTS[a];[a][1:v]psnr" \
    -f null - 2>&1 | grep -o 'average:[0-9.inf]*' | tail -1 | cut -d: -f2
  rm -rf "$work/$1-frames"
}

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
printf '%-10s %-5s %7s %7s %10s %7s %10s %8s %7s %s\n' size build wall_s x_demo wall_x_800 cpu_s cpu_x_800 MB psnr_dB load
declare -A floorWall floorCpu
for size in $sizes; do
  for which in this base; do
    [[ $which == base && ( -z $base || " $baseSizes " != *" $size "* ) ]] && continue
    dir=$build
    [[ $which == base ]] && dir=$base
    name=$which-$size
    load=$(cut -d' ' -f1 /proc/loadavg)
    read -r wall cpu bytes < <(capture "$dir" "$name" "$size")
    # The floor: the first size's capture by the same build (800x600 first).
    [[ -n ${floorWall[$which]:-} ]] || { floorWall[$which]=$wall; floorCpu[$which]=$cpu; }
    quality=$(psnr "$name" "$size" "$dir")
    printf '%-10s %-5s %7.1f %7.2f %10.2f %7.1f %10.2f %8.1f %7.2f %s\n' "$size" "$which" "$wall" \
      "$(awk -v w="$wall" -v d=$demoSeconds 'BEGIN { print w / d }')" \
      "$(awk -v w="$wall" -v f="${floorWall[$which]}" 'BEGIN { print w / f }')" "$cpu" \
      "$(awk -v c="$cpu" -v f="${floorCpu[$which]}" 'BEGIN { print c / f }')" \
      "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$quality" "$load-$(cut -d' ' -f1 /proc/loadavg)"
    [[ $which == this ]] && { thisWall=$wall; thisCpu=$cpu; }
    [[ $which == base ]] && echo "  $size: this build's wall time $(awk -v t="$thisWall" -v b="$wall" 'BEGIN { printf "%.2f", t / b }') x the base build's, CPU time $(awk -v t="$thisCpu" -v b="$cpu" 'BEGIN { printf "%.2f", t / b }') x"
    rm -rf "${work:?}/$name"
  done
done
echo "x_demo: wall time / ${demoSeconds} s; wall_x_800, cpu_x_800: / the same build's first size (the floor) in this run;"
echo "cpu_s: user + system of the capture and ffmpeg; load: the 1-minute load average before-after"
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
